// Figures of the web page, measured in headless Chromium: the site's size
// (gzip), the time from navigation to the set-up menu on the screen, the
// checking mode's speed against real time and against the native capture
// (run now, on the same machine), and the main thread's busy time over 30 s
// of live show. Optionally saves a screenshot of the page during the show.
//   node web/figures.mjs [--screenshot FILE]    (after scripts/build-web.sh)
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { captureTool, checkInPage, dataFolder, openPage, site, startSite } from './tests/site_fixture.mjs';

const { values } = parseArgs({ options: { screenshot: { type: 'string' } } });
const retraceSeconds = 1796 / 125875;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function siteSize() {
  let raw = 0, packed = 0;
  for (const name of readdirSync(site)) {
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, packed };
}

async function menuTime(session) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const { page, close } = await openPage(session);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, { timeout: 60000 });
    times.push(await page.evaluate(() => window.firstFrameMs));
    await close();
  }
  return times.sort((a, b) => a - b)[2];
}

function nativeCaptureSeconds() {
  const start = process.hrtime.bigint();
  execFileSync(captureTool, ['--data', dataFolder], { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function liveLoad(session) {
  const { page, close } = await openPage(session);
  await page.waitForFunction(() => window.pageFrames > 0, { timeout: 60000 });
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.pageImage.width === 320, { timeout: 60000 });
  const before = await page.metrics();
  await sleep(30000);
  const after = await page.metrics();
  if (values.screenshot) {
    await page.keyboard.press('KeyP');
    await sleep(200);
    await page.screenshot({ path: values.screenshot });
  }
  await close();
  const span = after.Timestamp - before.Timestamp;
  return {
    task: (after.TaskDuration - before.TaskDuration) / span,
    script: (after.ScriptDuration - before.ScriptDuration) / span,
  };
}

const session = await startSite();
try {
  const size = siteSize();
  console.log(`site: ${(size.raw / 1e6).toFixed(2)} MB, ${(size.packed / 1e6).toFixed(2)} MB gzipped`);
  console.log(`navigation to the set-up menu drawn: ${(await menuTime(session)).toFixed(0)} ms (median of 5)`);
  const check = await checkInPage(session, '?capture');
  const retraces = Number(check.frameLog.trim().split('\n').pop().match(/retrace=(\d+)/)[1]);
  const showSeconds = retraces * retraceSeconds;
  const native = nativeCaptureSeconds();
  console.log(`checking mode: ${showSeconds.toFixed(1)} s of show in ${(check.runMs / 1000).toFixed(2)} s`
    + ` = ${(showSeconds / (check.runMs / 1000)).toFixed(0)}x real time; native capture`
    + ` ${native.toFixed(2)} s = ${(showSeconds / native).toFixed(0)}x (the page takes`
    + ` ${(check.runMs / 1000 / native).toFixed(1)}x the native time)`);
  const load = await liveLoad(session);
  console.log(`live show, 30 s: main thread busy ${(load.task * 100).toFixed(1)} %`
    + ` (script ${(load.script * 100).toFixed(1)} %)`);
} finally {
  await session.close();
}
