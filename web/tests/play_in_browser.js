// The web build played in real Chromium, the way a child plays it: a tap to
// start, the play button, patient 1, and the blood-pressure cuff dragged onto
// the arm with the mouse, each checked in the game's trace and in the pixels
// of a screenshot. Then the back key, the browser's own back, and hiding the
// page.
//
//   node web/tests/play_in_browser.js
//
// SURGERY_WEB_DIST names the built page (default build-web/dist) and
// SURGERY_WEB_SHOTS the folder the screenshots are kept in (default shots/
// beside the page's folder).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { findChromium, startServer } = require('./browser_common');

const ROOT = path.resolve(__dirname, '..', '..');
const DIST = path.resolve(process.env.SURGERY_WEB_DIST || path.join(ROOT, 'build-web', 'dist'));
const SHOTS = path.resolve(process.env.SURGERY_WEB_SHOTS || path.join(DIST, '..', 'shots'));
// A 9:16 phone held upright: the game shows 576 design units of width.
const VIEWPORT = { width: 576, height: 1024 };
const WAIT_MS = 20000;

let server = null;
let browser = null;
let page = null;
const problems = [];

// Trace events from index `from` on that have every field of `match`.
function matching(events, match) {
  return events.filter((e) => Object.entries(match).every(([k, v]) => e[k] === v));
}

async function traceFrom(from) {
  return page.evaluate((i) => window.surgeryTrace.slice(i), from);
}

async function traceLength() {
  return page.evaluate(() => window.surgeryTrace.length);
}

async function waitForEvent(match, from) {
  await page.waitForFunction(([m, i]) => window.surgeryTrace.slice(i).some(
    (e) => Object.entries(m).every(([k, v]) => e[k] === v)), [match, from], { timeout: WAIT_MS });
}

// Lets the game run `seconds` of its own time on the page's clock.
async function runFor(seconds) {
  const target = (await page.evaluate(() => window.surgery.frames)) + Math.round(seconds * 60);
  await page.waitForFunction((f) => window.surgery.frames >= f, target, { timeout: WAIT_MS });
}

async function command(line) {
  return page.evaluate((l) => window.surgery.command(l), line);
}

// A node of the current screen, as the simulator's `get` reports it.
async function node(name) {
  const [event] = await command(`get ${name}`);
  assert.equal(event.ev, 'node', `the screen has a node ${name}`);
  return event;
}

// The centre of a node's box on the page.
async function centreOf(name) {
  const { box } = await node(name);
  return page.evaluate(([x, y]) => window.surgery.toPage(x, y), [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2]);
}

async function tap(point) {
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await page.mouse.up();
}

async function drag(from, to, steps = 24) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
}

async function shot(name) {
  await page.waitForFunction(() => window.surgery.pending() === 0, null, { timeout: WAIT_MS });
  // One more frame drawn with everything loaded.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const file = path.join(SHOTS, `${name}.png`);
  const png = await page.screenshot({ path: file });
  return png;
}

// The colours of a screenshot at page points, read by the page's own decoder.
async function pixels(png, points) {
  return page.evaluate(async ([b64, pts]) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
  }, [png.toString('base64'), points]);
}

// The colours the screen's background picture has at page points, drawn
// into the box the game gives it.
async function backgroundPixels(image, box, points) {
  const topLeft = await page.evaluate(([x, y]) => window.surgery.toPage(x, y), [box[0], box[3]]);
  const bottomRight = await page.evaluate(([x, y]) => window.surgery.toPage(x, y), [box[2], box[1]]);
  return page.evaluate(async ([file, tl, br, pts, size]) => {
    const img = new Image();
    img.src = globalThis.surgeryAssetUrls.get(file);
    await img.decode();
    const c = document.createElement('canvas');
    c.width = size.width;
    c.height = size.height;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(img, tl.x, tl.y, br.x - tl.x, br.y - tl.y);
    return pts.map(([x, y]) => Array.from(ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
  }, [image, topLeft, bottomRight, points, VIEWPORT]);
}

function distance(a, b) {
  return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}

// Page points where only the background shows: outside every other node's
// box (with a margin for the hint pulses), on a grid over the screen.
async function uncoveredPoints(count) {
  const tree = (await command('tree')).filter((e) => e.ev === 'node');
  const background = tree.find((e) => e.name === 'background');
  assert.ok(background, 'the screen has a background');
  const covers = tree.filter((e) => e !== background && e.kind !== 'layer' && e.visible &&
    e.box[2] > e.box[0] && e.box[3] > e.box[1]);
  const margin = 24;
  const points = [];
  for (let gy = 1; gy < 16 && points.length < count; ++gy) {
    for (let gx = 1; gx < 12 && points.length < count; ++gx) {
      const x = (VIEWPORT.width * gx) / 12;
      const y = (1024 * gy) / 16;
      const hit = covers.some((e) => x >= e.box[0] - margin && x <= e.box[2] + margin &&
        y >= e.box[1] - margin && y <= e.box[3] + margin);
      // Every other grid point, spread over the screen.
      if (!hit && (gx + gy) % 3 === 0) points.push([x, y]);
    }
  }
  const onPage = [];
  for (const [x, y] of points) {
    const p = await page.evaluate(([a, b]) => window.surgery.toPage(a, b), [x, y]);
    onPage.push([p.x, p.y]);
  }
  return { background, points: onPage };
}

// The screenshot shows the screen's background picture wherever nothing covers it.
async function assertBackgroundShows(png, screen) {
  const { background, points } = await uncoveredPoints(6);
  assert.ok(points.length >= 3, `${screen}: enough uncovered places to look at`);
  const seen = await pixels(png, points);
  const expected = await backgroundPixels(background.image, background.box, points);
  points.forEach((p, i) => {
    assert.ok(distance(seen[i], expected[i]) <= 10,
      `${screen}: at (${p.map(Math.round)}) the page shows ${seen[i]} but ${background.image} has ${expected[i]}`);
  });
}

// The screenshot shows something else than the background in the middle of a node.
async function assertDrawnOver(png, name) {
  const n = await node(name);
  const { background } = await uncoveredPoints(0);
  const centre = await centreOf(name);
  const [seen] = await pixels(png, [[centre.x, centre.y]]);
  const [under] = await backgroundPixels(background.image, background.box, [[centre.x, centre.y]]);
  assert.ok(distance(seen, under) > 30, `${name} (${n.image}) is drawn over the background: ${seen} vs ${under}`);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(DIST, 'index.html')), `a built page in ${DIST}`);
  fs.mkdirSync(SHOTS, { recursive: true });
  server = await startServer(DIST);
  browser = await chromium.launch({ executablePath: findChromium(), headless: true });
  page = await browser.newPage({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    // Chromium's notes on its own GL driver's speed (a screenshot reads the
    // canvas back) say nothing about the page.
    if (/GL Driver Message \(OpenGL, Performance/.test(m.text())) return;
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('response', (r) => {
    if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.goto(server.url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.child.removeAllListeners('exit');
    server.child.kill();
  }
});

test('the page waits for a tap before the game starts', async () => {
  await page.waitForFunction(() => window.surgery && window.surgery.ready, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.surgery.started), false);
  assert.equal(await traceLength(), 0, 'nothing of the game has run yet');
  assert.ok(await page.locator('#start .play').isVisible(), 'the play picture invites the tap');
  assert.ok(!(await page.locator('#start .bar').isVisible()), 'the loading bar has gone');
  assert.equal(await page.locator('#start').getAttribute('data-progress'), '1.000');
  await shot('0-tap-to-start');
});

test('a tap starts the title screen and its music', async () => {
  await page.mouse.click(VIEWPORT.width / 2, VIEWPORT.height / 2);
  await waitForEvent({ ev: 'running', screen: 'HelloWorld' }, 0);
  const events = await traceFrom(0);
  assert.equal(matching(events, { ev: 'android_log', tag: 'main', text: 'native_start' }).length, 1);
  assert.equal(matching(events, { ev: 'music', op: 'play', file: 'bg 02.mp3', loop: true }).length, 1);
  assert.equal(matching(events, { ev: 'construct', screen: 'HelloWorld' }).length, 1);
  assert.deepEqual(await page.evaluate(() => window.surgery.size()), VIEWPORT, 'the game sees the canvas in device pixels');
  const audio = await page.evaluate(() => window.surgeryAudio.log);
  assert.deepEqual(audio[0], { op: 'play_music', file: 'bg 02.mp3', loop: true, id: 0 }, 'the page was asked to play the music');
  const [state] = await command('state');
  assert.equal(state.screen, 'HelloWorld');
});

test('the music decodes to exactly its listed length, so its loop has no gap', async () => {
  // The MP3 carries its encoder delay and padding; the browser must drop them, or every
  // round of the loop would open with a short silence.
  const row = fs.readFileSync(path.join(ROOT, 'assets', 'sounds.tsv'), 'utf8')
    .split('\n').find((line) => line.startsWith('bg 02.mp3\t'));
  const listed = Number(row.split('\t')[1]);
  const got = await page.evaluate(async () => {
    const data = await (await fetch('assets/' + encodeURIComponent('bg 02.mp3'))).arrayBuffer();
    const buffer = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(data);
    const d = buffer.getChannelData(0);
    const quiet = (x) => Math.abs(x) < 0.00316;  // -50 dBFS
    let lead = 0;
    while (lead < d.length && quiet(d[lead])) lead++;
    let tail = 0;
    while (tail < d.length && quiet(d[d.length - 1 - tail])) tail++;
    return { seconds: buffer.duration, silence: (lead + tail) / buffer.sampleRate };
  });
  assert.ok(Math.abs(got.seconds - listed) < 0.001, `decoded ${got.seconds} s, listed ${listed} s`);
  assert.ok(got.silence <= 0.010, `${(got.silence * 1000).toFixed(1)} ms of silence round the seam`);
});

test('the title screen is drawn: its background, title and play button', async () => {
  // The title has slid in and the play button has come up from below.
  await runFor(2.5);
  const png = await shot('1-title');
  await assertBackgroundShows(png, 'HelloWorld');
  await assertDrawnOver(png, 'title');
  await assertDrawnOver(png, 'play_button');
});

test('the play button plays its sound and fades to the patient list through black', async () => {
  await page.evaluate(() => window.surgery.pauseClock());
  const from = await traceLength();
  await tap(await centreOf('play_button'));
  const events = await traceFrom(from);
  assert.equal(matching(events, { ev: 'sound', op: 'play', file: 'Pimple Burst.mp3' }).length, 1);
  assert.equal(matching(events, { ev: 'host_call', method: 'showInterstitial' }).length, 1);
  assert.equal(matching(events, { ev: 'construct', screen: 'Level_Screen' }).length, 1);
  assert.equal(matching(events, { ev: 'fade', to: 'Level_Screen' }).length, 1);
  // Halfway through the 0.5 s fade the black covers everything.
  await page.evaluate(() => window.surgery.step(15));
  const png = await shot('2-fade-black');
  assert.ok(await page.evaluate(() => window.surgery.drawn().fade) > 0.95);
  const seen = await pixels(png, [[288, 512], [20, 20], [556, 1004]]);
  for (const colour of seen) assert.ok(Math.max(...colour) <= 12, `black in the middle of the fade, not ${colour}`);
  await page.evaluate(() => window.surgery.step(16));
  const after = await traceFrom(from);
  assert.equal(matching(after, { ev: 'running', screen: 'Level_Screen' }).length, 1);
  assert.equal(matching(after, { ev: 'release', screen: 'HelloWorld' }).length, 1);
  await page.evaluate(() => window.surgery.resumeClock());
});

test('the patient list is drawn with its four patients', async () => {
  await runFor(0.6);
  const png = await shot('3-patient-list');
  await assertBackgroundShows(png, 'Level_Screen');
  for (const button of ['patient_button_1', 'patient_button_2', 'patient_button_3', 'patient_button_4']) {
    await assertDrawnOver(png, button);
  }
});

test('patient 1 plays the button sound and opens the examination', async () => {
  const from = await traceLength();
  await tap(await centreOf('patient_button_1'));
  await waitForEvent({ ev: 'running', screen: 'Level_Screen_1' }, from);
  const events = await traceFrom(from);
  assert.equal(matching(events, { ev: 'sound', op: 'play', file: 'Button.mp3' }).length, 1);
  assert.equal(matching(events, { ev: 'fade', to: 'Level_Screen_1' }).length, 1);
  await runFor(0.5);
  const [state] = await command('state');
  assert.equal(state.screen, 'Level_Screen_1');
  assert.equal(state.ints.step, 1);
  const png = await shot('4-examination');
  await assertBackgroundShows(png, 'Level_Screen_1');
  await assertDrawnOver(png, 'bp_tool');
});

test('the cuff dragged onto the arm touches the patient and shows the red button', async () => {
  const from = await traceLength();
  const cuff = await centreOf('bp_tool');
  const spot = await centreOf('target_zone_1');
  await drag(cuff, spot);
  const events = await traceFrom(from);
  assert.ok(matching(events, { ev: 'sound', op: 'play', file: 'MakeUp_Items.mp3' }).length >= 1,
    'the cuff on the arm plays "MakeUp_Items.mp3"');
  assert.equal(matching(events, { ev: 'log' }).filter((e) => e.text.startsWith('x==>')).length, 1,
    'the touch up wrote its debug line');
  const button = await node('bp_button');
  assert.ok(button.box[2] > 0 && button.box[0] < VIEWPORT.width && button.box[3] > 0 && button.box[1] < 1024,
    `the red button is on the screen: ${button.box}`);
  const calls = await page.evaluate(() => window.surgeryAudio.log.filter((c) => c.file === 'MakeUp_Items.mp3'));
  assert.ok(calls.length >= 1 && calls[0].op === 'play', 'the page was asked to play the contact sound');
  await runFor(0.3);
  const png = await shot('5-cuff-on-arm');
  await assertDrawnOver(png, 'bp_cuff');
});

// Runs frames on the stopped clock until an event arrives; false if it never does.
async function stepUntil(match, from, maxFrames) {
  for (let run = 0; run < maxFrames; run += 10) {
    await page.evaluate(() => window.surgery.step(10));
    if (matching(await traceFrom(from), match).length > 0) return true;
  }
  return false;
}

test('the reading ends in a burst of stars, and the thermometer shows its count', async () => {
  await page.evaluate(() => window.surgery.pauseClock());
  let from = await traceLength();
  await tap(await centreOf('bp_button'));
  assert.ok(await stepUntil({ ev: 'sound', op: 'play', file: 'level omplete sound.mp3' }, from, 600),
    'the completion stars play their sound after the reading');
  await page.evaluate(() => window.surgery.step(20));
  const stars = await page.evaluate(() => window.surgery.drawn());
  assert.ok(stars.particles > 0, 'the stars are drawn');
  await shot('6-stars');

  // The thermometer held at the lips counts up on its label.
  from = await traceLength();
  const thermometer = await centreOf('thermometer_tool');
  const lips = await centreOf('target_zone_2');
  await page.mouse.move(thermometer.x, thermometer.y);
  await page.mouse.down();
  await page.mouse.move(lips.x, lips.y, { steps: 12 });
  await page.evaluate(() => window.surgery.step(60));
  const label = await node('temperature_label');
  assert.equal(label.kind, 'label');
  assert.notEqual(label.text, '0', 'the count has gone up');
  assert.ok((await page.evaluate(() => window.surgery.drawn())).labels >= 1, 'the count is drawn');
  await shot('7-temperature');
  await page.mouse.up();
  // The rest of the reading, input paused, before the screen listens again.
  await page.evaluate(() => window.surgery.step(300));
  const [state] = await command('state');
  assert.equal(state.input_paused, false);
  await page.evaluate(() => window.surgery.resumeClock());
});

test('the back key and the browser back each lead one screen back', async () => {
  let from = await traceLength();
  await page.keyboard.press('Escape');
  await waitForEvent({ ev: 'running', screen: 'Level_Screen' }, from);
  assert.equal(matching(await traceFrom(from), { ev: 'fade', to: 'Level_Screen' }).length, 1);

  from = await traceLength();
  const url = page.url();
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await waitForEvent({ ev: 'running', screen: 'HelloWorld' }, from);
  assert.equal(page.url(), url, 'the page stays');

  // On the title screen the back key goes to the host, and the page stays too.
  from = await traceLength();
  await runFor(0.2);
  await page.keyboard.press('Backspace');
  await waitForEvent({ ev: 'host_call', method: 'BackButtonClicked' }, from);
  await runFor(0.2);
  assert.equal(await page.evaluate(() => window.surgery.started), true);
  assert.equal(matching(await traceFrom(from), { ev: 'fade' }).length, 0);
});

test('hiding the page stops the game and its sound until it is shown again', async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  let from = await traceLength();
  await setHidden(true);
  let events = await traceFrom(from);
  assert.equal(matching(events, { ev: 'music', op: 'pause' }).length, 1);
  assert.equal(matching(events, { ev: 'sound', op: 'pause_all' }).length, 1);
  const frames = await page.evaluate(() => window.surgery.frames);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.surgery.frames), frames, 'no frames while hidden');
  assert.equal((await page.evaluate(() => window.surgeryAudio.snapshot())).music.state, 'paused');

  from = await traceLength();
  await setHidden(false);
  events = await traceFrom(from);
  assert.equal(matching(events, { ev: 'music', op: 'resume' }).length, 1);
  assert.equal(matching(events, { ev: 'sound', op: 'resume_all' }).length, 1);
  await runFor(0.2);
  assert.equal((await page.evaluate(() => window.surgeryAudio.snapshot())).music.state, 'playing');
});

test('the page ran without errors', () => {
  assert.deepEqual(problems, []);
});
