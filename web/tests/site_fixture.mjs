// What the site's tests share: the site served on the loopback address, one
// headless Chromium, pages opened on it, and the native capture tool to
// compare with. Set by the environment (defaults for a checkout built with
// scripts/build-web.sh):
//   PERMAFROST_SITE     the built site             (build-web/site)
//   PERMAFROST_CAPTURE  the native capture tool    (build/tools/capture/permafrost-capture)
//   PERMAFROST_DATA     the data the site packs    (build/data)
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from './browser.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = resolve(process.env.PERMAFROST_SITE ?? join(root, 'build-web/site'));
export const captureTool = resolve(
  process.env.PERMAFROST_CAPTURE ?? join(root, 'build/tools/capture/permafrost-capture'));
export const dataFolder = resolve(process.env.PERMAFROST_DATA ?? join(root, 'build/data'));

// Bounds against a hang only: the conditions waited for come much sooner.
export const patience = { short: 60_000, long: 600_000 };

export async function startSite() {
  const { server, url } = await serve(site);
  let chromium;
  try {
    chromium = await launchBrowser();
  } catch (error) {
    server.close();
    throw error;
  }
  return {
    url,
    browser: chromium.browser,
    async close() {
      await chromium.close();
      server.close();
    },
  };
}

// A fresh page (its own browser context: no state carried between tests),
// with page errors collected.
export async function openPage(session, query = '', { width = 1024, height = 800, before } = {}) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport({ width, height });
  if (before) await before(page);
  await page.goto(`${session.url}index.html${query}`);
  return { page, errors, close: () => context.close() };
}

// The checking mode to its end: its exit status, frame log and output.
export async function checkInPage(session, query) {
  const { page, errors, close } = await openPage(session, query);
  try {
    await page.waitForFunction(() => document.title.startsWith('done'),
      { timeout: patience.long, polling: 100 });
    const result = await page.evaluate(() => ({
      title: document.title, frameLog: window.frameLog, stderrText: window.stderrText,
      soundTrack: window.soundTrack, runMs: window.runMs,
    }));
    return { ...result, errors };
  } finally {
    await close();
  }
}

// zlib's CRC-32.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The samples of a WAV file (its data chunk) as { frames, crc } of a
// 16-bit stereo track.
function soundTrackOf(wav) {
  for (let at = 12; at + 8 <= wav.length;) {
    const size = wav.readUInt32LE(at + 4);
    if (wav.toString('latin1', at, at + 4) === 'data') {
      const data = wav.subarray(at + 8, at + 8 + size);
      return { frames: data.length / 4, crc: crc32(data) };
    }
    at += 8 + size + (size & 1);
  }
  return null;
}

// The native capture with the same options: exit status, frame log, sound track.
export function captureNatively(args) {
  const folder = mkdtempSync(join(tmpdir(), 'permafrost-web-test-'));
  const log = join(folder, 'frames.log');
  const wav = join(folder, 'sound.wav');
  return new Promise((done) => {
    execFile(captureTool, ['--data', dataFolder, '--log', log, '--wav', wav, ...args],
      { maxBuffer: 1 << 26 }, (error, stdout, stderr) => {
        const status = error ? error.code : 0;
        let frameLog = '';
        let soundTrack = null;
        try {
          frameLog = readFileSync(log, 'utf8');
          soundTrack = soundTrackOf(readFileSync(wav));
        } catch {
          // no log or track: the status and output say why
        }
        rmSync(folder, { recursive: true, force: true });
        done({ status, frameLog, soundTrack, output: stdout + stderr });
      });
  });
}

// The share of the screen's pixels near each named colour ([r, g, b]), from
// a screenshot of the canvas's box (what the screen shows, not the DOM).
export async function colourShares(page, colours, tolerance = 40) {
  const canvas = await page.$('#screen');
  const png = await canvas.screenshot({ encoding: 'base64' });
  return page.evaluate(async (base64, colours, tolerance) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, c.width, c.height);
    const shares = {};
    for (const [name, [r, g2, b]] of Object.entries(colours)) {
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - g2) + Math.abs(data[i + 2] - b) <= tolerance) n++;
      }
      shares[name] = n / (data.length / 4);
    }
    return shares;
  }, png, colours, tolerance);
}
