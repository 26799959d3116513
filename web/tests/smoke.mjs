// The web toolchain's smoke test: serves the built smoke page on 127.0.0.1,
// opens it in headless Chromium and checks that the WebAssembly program
// rendered the module with the expected checksum, refused garbage cleanly,
// and slept through Asyncify without blocking the page.
//   node web/tests/smoke.mjs --site build-web/smoke --expect CRC [--seconds N] [--screenshot FILE]
import { parseArgs } from 'node:util';

import { launchBrowser } from './browser.mjs';
import { serve } from './serve.mjs';

const kSleeps = 20;

function usage(message) {
  console.error(`${message}\nusage: node smoke.mjs --site FOLDER --expect CRC32 [--seconds N] [--screenshot FILE]`);
  process.exit(64);
}

function options() {
  try {
    const { values } = parseArgs({
      options: {
        site: { type: 'string' },
        expect: { type: 'string' },
        seconds: { type: 'string', default: '1' },
        screenshot: { type: 'string' },
      },
    });
    if (!values.site || !/^[0-9a-f]{8}$/.test(values.expect ?? '')) usage('--site and --expect are needed');
    if (!/^[1-9][0-9]{0,3}$/.test(values.seconds)) usage('--seconds takes 1 to 9999');
    return values;
  } catch (error) {
    usage(error.message);
  }
}

// Opens the page and waits for its result; the time limit only guards against a hang.
async function runPage(browser, url, screenshot) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.smokeResult !== undefined, { timeout: 120000 });
  const result = await page.evaluate(() => window.smokeResult);
  if (screenshot) await page.screenshot({ path: screenshot });
  return { result, messages };
}

function check(result, expected) {
  if (result.error) return [`the page failed: ${result.error}`];
  const faults = [];
  if (result.crc !== expected) faults.push(`checksum ${result.crc}, expected ${expected}`);
  if (result.garbage !== 0) faults.push(`garbage input gave ${result.garbage}, expected 0`);
  if (result.sleeps !== kSleeps) faults.push(`${result.sleeps} sleeps, expected ${kSleeps}`);
  if (!(result.ticks > 0)) faults.push('the page\'s timers did not run while the program slept');
  return faults;
}

const { site, expect, seconds, screenshot } = options();
const started = performance.now();
const { server, url } = await serve(site);
const chromium = await launchBrowser();
let outcome;
try {
  outcome = await runPage(chromium.browser, `${url}?seconds=${seconds}`, screenshot);
} finally {
  await chromium.close();
  server.close();
}
for (const line of outcome.messages) console.log(`  page: ${line}`);
console.log(`page result: ${JSON.stringify(outcome.result)}`);
const faults = check(outcome.result, expect);
for (const fault of faults) console.error(`FAIL: ${fault}`);
console.log(`smoke run ${Math.round(performance.now() - started)} ms`);
console.log(faults.length === 0 ? '1 passed, 0 failed' : '0 passed, 1 failed');
process.exit(faults.length === 0 ? 0 : 1);
