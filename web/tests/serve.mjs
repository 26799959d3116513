// A small static file server for the web build and its tests: serves one
// folder on the loopback address, with the MIME types a browser insists on
// (application/wasm for streaming compilation), nothing outside the folder.
//   node web/tests/serve.mjs FOLDER [PORT]
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

function contentType(path) {
  return mimeTypes[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

// The file a request names, or null when it would leave the folder.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(join(root, path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

function reply(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text + '\n');
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    reply(response, 405, 'Only GET and HEAD');
    return;
  }
  const file = fileFor(root, request.url);
  if (file === null) {
    reply(response, 400, 'Bad path');
    return;
  }
  const info = await stat(file).catch(() => null);
  if (info === null || !info.isFile()) {
    reply(response, 404, 'Not found');
    return;
  }
  response.writeHead(200, {
    'Content-Type': contentType(file),
    'Content-Length': info.size,
    'Cache-Control': 'no-store',
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).on('error', () => response.destroy()).pipe(response);
}

// Starts serving `folder` on 127.0.0.1 (port 0: any free one); resolves to
// { server, url } once it listens.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    handle(root, request, response).catch(() => reply(response, 500, 'Server error'));
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (folder === undefined) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(64);
  }
  try {
    const { url } = await serve(folder, Number(port ?? 8000));
    console.log(`Serving ${url}`);
    console.log(`(the folder ${resolve(folder)}; Ctrl+C ends)`);
  } catch (error) {
    console.error(error.code === 'EADDRINUSE'
      ? `Port ${port ?? 8000} is taken: choose another (--port N)`
      : `Cannot serve on port ${port ?? 8000}: ${error.message}`);
    process.exit(73);
  }
}
