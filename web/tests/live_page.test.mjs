// The live page in headless Chromium: the set-up menu on the screen, the
// show started with keys or taps (loading screen, then the first run, with
// the sound scheduled), the keys reaching the menu, pause and the hidden
// page, full screen, and files dropped into the page.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  captureTool, colourShares, dataFolder, openPage, patience, startSite,
} from './site_fixture.mjs';
import { execFileSync } from 'node:child_process';

let session;
before(async () => { session = await startSite(); });
after(async () => { await session?.close(); });

// The text mode's colours as the page draws them.
const textColours = {
  blue: [0, 0, 170], cyan: [0, 170, 170], grey: [170, 170, 170], black: [0, 0, 0],
};

// Every frame the page draws, as its size and how grey the loading screen's
// dialog area is (the cells of columns 26-56, rows 5-11 of a text page).
async function recordFrames(page) {
  await page.evaluateOnNewDocument(() => {
    window.drawnFrames = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      // The loading dialog's grey box covers this area. The page shows only
      // the newest picture at each display refresh, and the box stays at its
      // full grey for a retrace or two before it fades, so any one grey level
      // counts: the share of the area's most common grey.
      let dialogGrey = 0;
      if (image.width === 720 && image.height === 400) {
        const greys = new Map();
        let all = 0;
        for (let y = 5 * 16; y < 12 * 16; y += 4) {
          for (let x = 26 * 9; x < 57 * 9; x += 3) {
            const i = (y * 720 + x) * 4;
            const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
            all++;
            if (r === g && g === b && r > 0) greys.set(r, (greys.get(r) ?? 0) + 1);
          }
        }
        dialogGrey = Math.max(0, ...greys.values()) / all;
      }
      window.drawnFrames.push({ width: image.width, height: image.height, dialogGrey });
      return put.call(this, image, ...rest);
    };
  });
}

// Counts the page's requests for full screen (and lets them through).
async function recordFullscreen(page) {
  await page.evaluateOnNewDocument(() => {
    window.fullscreenRequests = 0;
    const request = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) {
      window.fullscreenRequests++;
      return request.apply(this, args);
    };
  });
}

// Polls an async condition until it holds (bounded against a hang only).
async function eventually(condition, message) {
  const end = Date.now() + patience.short;
  while (!(await condition())) {
    if (Date.now() > end) assert.fail(message);
    await new Promise((done) => setTimeout(done, 200));
  }
}

const waitFor = (page, condition, ...args) =>
  page.waitForFunction(condition, { timeout: patience.short, polling: 50 }, ...args);

async function openMenu(options = {}) {
  const opened = await openPage(session, '', options);
  await waitFor(opened.page, () => window.textScreen().some((l) => l.includes('Sound Device')));
  await waitFor(opened.page, () => window.pageFrames > 0);
  return opened;
}

test('the page opens on the set-up menu, drawn on the screen', async () => {
  const { page, errors, close } = await openMenu();
  try {
    const text = (await page.evaluate(() => window.textScreen())).join('\n');
    assert.match(text, /Browser audio/);
    assert.match(text, /No Sound/);
    const shares = await colourShares(page, textColours);
    assert.ok(shares.blue > 0.4, `the menu's blue covers ${shares.blue}`);
    assert.ok(shares.cyan > 0.005, `the selection bar covers ${shares.cyan}`);
    assert.ok(shares.grey > 0.03, `the title and key bars cover ${shares.grey}`);
    // The 4:3 box, letter-boxed in the page's stage.
    const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, JSON.stringify(box));
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('Enter, Enter starts the show: the loading screen, then the first run with sound', async () => {
  const { page, errors, close } = await openMenu({ before: recordFrames });
  try {
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.textScreen().some((l) => l.includes('Mixing Rate')));
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.drawnFrames.some((f) => f.dialogGrey > 0.5));
    await waitFor(page, () => window.pageImage.width === 320 && window.pageImage.height === 200);
    const frames = await page.evaluate(() => window.drawnFrames);
    const loading = frames.findIndex((f) => f.dialogGrey > 0.5);
    const firstRun = frames.findIndex((f) => f.width === 320);
    assert.ok(loading >= 0 && loading < firstRun, 'the loading screen comes before the run');
    // The sound: the context runs and the show's music is handed to it.
    await waitFor(page, () => window.pageAudio().state === 'running'
      && window.pageAudio().scheduledSeconds > 1 && window.pageAudio().peak > 1000);
    // The run fades in from black: its picture shows on the screen soon.
    await eventually(async () => (await colourShares(page, { black: [0, 0, 0] })).black < 0.5,
      "the first run's picture never showed");
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a tap starts the show too, and the arrow keys reach the menu', async () => {
  const { page, errors, close } = await openMenu();
  try {
    await page.keyboard.press('ArrowDown');  // No Sound, which asks for no mixing rate
    await page.click('#screen');
    await waitFor(page, () => window.pageImage.width === 320);
    const audio = await page.evaluate(() => window.pageAudio());
    assert.equal(audio.open, false, 'No Sound opens no output');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('P and a hidden page pause the show and its sound; they go on together', async () => {
  const { page, close } = await openMenu();
  try {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.pageImage.width === 320 && window.pageAudio().state === 'running');
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    for (const [pause, resume] of [[() => page.keyboard.press('KeyP'), () => page.keyboard.press('KeyP')],
      [() => setHidden(true), () => setHidden(false)]]) {
      await pause();
      await waitFor(page, () => window.pageAudio().state === 'suspended');
      // A retrace already under way when the key came may still be drawn.
      let frames = await page.evaluate(() => window.pageFrames);
      await eventually(async () => {
        await new Promise((done) => setTimeout(done, 100));
        const now = await page.evaluate(() => window.pageFrames);
        const settled = now === frames;
        frames = now;
        return settled;
      }, 'the frames never stopped');
      const sound = await page.evaluate(() => window.pageAudio().scheduledSeconds);
      // Paused, nothing moves: wait a while for something that must not come.
      await new Promise((done) => setTimeout(done, 700));
      assert.equal(await page.evaluate(() => window.pageFrames), frames, 'a frame while paused');
      assert.equal(await page.evaluate(() => window.pageAudio().scheduledSeconds), sound);
      await resume();
      await waitFor(page, (n) => window.pageFrames > n + 10, frames);
      await waitFor(page, (s) => window.pageAudio().state === 'running'
        && window.pageAudio().scheduledSeconds > s, sound);
    }
    await page.keyboard.press('KeyM');
    assert.equal((await page.evaluate(() => window.pageAudio())).muted, true);
  } finally {
    await close();
  }
});

test('Alt+Enter and a double click ask for full screen', async () => {
  for (const ask of [(page) => page.keyboard.down('Alt').then(() => page.keyboard.press('Enter'))
    .then(() => page.keyboard.up('Alt')),
  (page) => page.click('#screen', { count: 2 })]) {
    const { page, close } = await openMenu({ before: recordFullscreen });
    try {
      await ask(page);
      await waitFor(page, () => window.fullscreenRequests === 1);
    } finally {
      await close();
    }
  }
});

// The message the native program gives for the data in `folder`, with the
// folder's name as the page's own (/data).
function nativeMessage(folder) {
  let output;
  try {
    output = execFileSync(captureTool, ['--data', folder], { encoding: 'utf8' });
  } catch (error) {
    output = error.stdout;
  }
  return output.trim().split('\n').pop().replace(folder, '/data');
}

// The file button, as a person picks a file.
async function pickFile(page, path) {
  const input = await page.$('#pick');
  await input.uploadFile(path);
}

// A file dropped onto the screen.
async function dropFile(page, path, name) {
  const bytes = Array.from(readFileSync(path));
  await page.evaluate((bytes, name) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    const stage = document.getElementById('stage');
    stage.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true }));
    stage.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, bytes, name);
}

// The library with one entry's name changed: that entry is missing.
function withoutEntry(lib, name) {
  const copy = Buffer.from(lib);
  const at = copy.indexOf(Buffer.from(name, 'latin1'));
  assert.ok(at > 0, `no ${name} in the library`);
  copy[at] = 'Q'.charCodeAt(0);
  return copy;
}

const damages = [
  { name: 'a library without the sample picked', file: 'DEMO.LIB',
    bytes: (lib) => withoutEntry(lib, 'NY-HLOP.SMP'), give: pickFile },
  { name: 'a damaged library picked', file: 'DEMO.LIB', bytes: (lib) => lib.subarray(0, 100),
    give: pickFile },
  { name: 'a bad module dropped', file: 'mine.s3m', role: 'TUNDRA-1.S3M',
    bytes: () => Buffer.from('garbage'), give: dropFile },
];

for (const damage of damages) {
  test(`${damage.name} while the menu shows gives the native message on the screen`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'permafrost-web-drop-'));
    try {
      for (const file of ['DEMO.LIB', 'TUNDRA-1.S3M']) copyFileSync(join(dataFolder, file), join(folder, file));
      const bytes = damage.bytes(readFileSync(join(dataFolder, 'DEMO.LIB')));
      writeFileSync(join(folder, damage.role ?? damage.file), bytes);
      const expected = nativeMessage(folder);
      const upload = join(folder, damage.file);
      writeFileSync(upload, bytes);

      const { page, close } = await openMenu();
      try {
        await damage.give(page, upload, damage.file);
        await waitFor(page, () => /Using /.test(document.getElementById('notice').textContent));
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        await waitFor(page, (line) => window.textScreen().some((l) => l.includes(line)), expected);
        await waitFor(page, () => window.pageImage.width === 720);
        const shares = await colourShares(page, textColours);
        assert.ok(shares.black > 0.8 && shares.grey > 0.001, JSON.stringify(shares));
      } finally {
        await close();
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}
