// Runs the show-log page (the whole show headless in WebAssembly) in headless
// Chromium and writes what it printed: the log to --out, its closing line
// (status and sound track) to standard output.
//   node web/tests/show_log.mjs --site build-web/show --out FILE
import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { launchBrowser } from './browser.mjs';
import { serve } from './serve.mjs';

let values;
try {
  ({ values } = parseArgs({ options: { site: { type: 'string' }, out: { type: 'string' } } }));
} catch (error) {
  values = { error: error.message };
}
if (!values.site || !values.out) {
  console.error(`${values.error ?? ''}\nusage: node show_log.mjs --site FOLDER --out FILE`);
  process.exit(64);
}

const { server, url } = await serve(values.site);
const chromium = await launchBrowser();
let result;
try {
  const page = await chromium.browser.newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.goto(url + 'show.html');
  // The limit only guards against a hang: the show takes seconds.
  await page.waitForFunction(() => window.showResult !== undefined, { timeout: 280000, polling: 200 });
  result = await page.evaluate(() => window.showResult);
} finally {
  await chromium.close();
  server.close();
}
if (result.error) {
  console.error(`The page failed: ${result.error}\n${result.errors.join('\n')}`);
  process.exit(1);
}
writeFileSync(values.out, result.log);
for (const line of result.errors) console.log(line);
console.error(`the show ran ${result.ms} ms in the page`);
process.exit(result.status);
