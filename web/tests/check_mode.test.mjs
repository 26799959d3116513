// The page's checking mode against the native capture: the same frame log,
// byte for byte, the same sound track and the same exit status, for the whole show and with keys;
// page addresses it cannot take end with status 64 and say why.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { captureNatively, checkInPage, startSite } from './site_fixture.mjs';

let session;
before(async () => { session = await startSite(); });
after(async () => { await session?.close(); });

// The page's parameters and the capture's options, meaning the same.
const runs = [
  { name: 'the whole show', query: '?capture', args: [] },
  {
    name: 'Esc and the camera keys',
    query: '?capture&keys=300:up,340:up,380:left,420:pgup,460:pgdn,500:right,1200:esc,'
      + '2300:esc,9400:esc',
    args: ['--keys', '300:up,340:up,380:left,420:pgup,460:pgdn,500:right,1200:esc,2300:esc,9400:esc'],
  },
  { name: 'No Sound from the menu', query: '?capture&menu=down,enter,enter&until=3000',
    args: ['--menu', 'down,enter,enter', '--until', '3000'] },
  { name: 'Esc in the menu', query: '?capture&menu=esc', args: ['--menu', 'esc'] },
  { name: 'a pause', query: '?capture&keys=200:pause,400:pause&until=1500',
    args: ['--keys', '200:pause,400:pause', '--until', '1500'] },
];

for (const run of runs) {
  test(`checking mode: ${run.name} logs what the capture logs`, async () => {
    const [web, native] = await Promise.all([checkInPage(session, run.query),
      captureNatively(run.args)]);
    assert.deepEqual(web.errors, []);
    assert.ok(native.frameLog.length > 0, `the native capture wrote no log: ${native.output}`);
    assert.equal(web.title, `done ${native.status}`);
    // Line counts first: a short log says more than a long diff.
    assert.equal(web.frameLog.split('\n').length, native.frameLog.split('\n').length);
    assert.ok(web.frameLog === native.frameLog, 'the frame logs differ');
    assert.deepEqual(web.soundTrack, native.soundTrack);
  });
}

const refusals = [
  { query: '?capture&bogus=1', reason: "unknown page parameter 'bogus'" },
  { query: '?capture&keys=12', reason: "keys wants RETRACE:KEY items, not '12'" },
  { query: '?capture&menu=enter,return', reason: "unknown key name 'return'" },
  { query: '?capture&until=soon', reason: "until wants a number, not 'soon'" },
  { query: '?until=10', reason: 'menu, keys and until work only with capture' },
];

test('page addresses the page cannot take end with 64 and the reason', async () => {
  for (const { query, reason } of refusals) {
    const web = await checkInPage(session, query);
    assert.equal(web.title, 'done 64', query);
    assert.match(web.stderrText, new RegExp(reason.replace(/[()[\]]/g, '\\$&')), query);
    assert.equal(web.frameLog, '', query);
  }
});
