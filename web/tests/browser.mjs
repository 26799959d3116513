// Headless Chromium for the browser tests: the system's own browser (found on
// the PATH, or named by PERMAFROST_CHROMIUM), driven by puppeteer-core from the
// build folder's npm install (PERMAFROST_NODE_MODULES, default
// build-web/npm/node_modules). No browser is ever downloaded.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function loadPuppeteer() {
  const modules =
    process.env.PERMAFROST_NODE_MODULES ?? resolve(here, '../../build-web/npm/node_modules');
  const require = createRequire(join(modules, '..', 'package.json'));
  try {
    return require('puppeteer-core');
  } catch {
    throw new Error(`puppeteer-core is not installed in ${modules}: run npm ci there`);
  }
}

function isExecutable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export function findChromium() {
  const named = process.env.PERMAFROST_CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (folder && isExecutable(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error('No chromium on the PATH: install it, or set PERMAFROST_CHROMIUM');
}

// Starts a fresh headless browser; close() ends it and removes its profile.
export async function launchBrowser() {
  const puppeteer = loadPuppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'permafrost-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
