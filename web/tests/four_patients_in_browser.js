// The whole game in real Chromium: from the title to the patient list, then
// every patient treated from the list back to it, with the same touches the
// simulator's end-to-end scripts make (tests/scenarios/endtoend/*.scn), given
// to the page as real pointer input while the game clock runs frame by frame
// as the script says. Every event the scripts expect must show in the page's
// trace in order; every screen is photographed; every frame drew its whole
// draw list with no WebGL error; the console stays clean.
//
//   node web/tests/four_patients_in_browser.js
//
// SURGERY_WEB_DIST names the built page (default build-web/dist),
// SURGERY_WEB_SHOTS the folder for the screenshots.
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
const SCRIPTS = path.join(ROOT, 'tests', 'scenarios', 'endtoend');
// The tablet the design is drawn for: design points are page pixels.
const VIEWPORT = { width: 768, height: 1024 };

let server = null;
let browser = null;
let page = null;
const problems = [];

// An event has every field the script expects of it, inside objects too.
function fits(event, expected) {
  if (expected && typeof expected === 'object' && !Array.isArray(expected)) {
    return event !== null && typeof event === 'object' &&
      Object.entries(expected).every(([k, v]) => fits(event[k], v));
  }
  return JSON.stringify(event) === JSON.stringify(expected);
}

// The script's commands, each with the events expected right after it.
function parse(file) {
  const steps = [];
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#') || line.startsWith('@')) continue;
    if (line.startsWith('>')) {
      assert.ok(steps.length, `${path.basename(file)}: an expectation before any command`);
      steps[steps.length - 1].expect.push(JSON.parse(line.slice(1)));
    } else {
      steps.push({ words: line.split(/\s+/), expect: [] });
    }
  }
  return steps;
}

const traceLength = () => page.evaluate(() => window.surgeryTrace.length);
const traceFrom = (from) => page.evaluate((i) => window.surgeryTrace.slice(i), from);
const toPage = (x, y) => page.evaluate(([px, py]) => window.surgery.toPage(px, py), [Number(x), Number(y)]);

async function shotOf(screen) {
  const name = `${String(++shotOf.count).padStart(2, '0')}-${screen}`;
  fs.writeFileSync(path.join(SHOTS, `all-${name}.png`), await page.screenshot());
}
shotOf.count = 0;

// The frame just drawn drew its whole draw list, and WebGL reports no error.
async function checkFrame(after) {
  const seen = await page.evaluate(() => {
    const canvas = document.getElementById('game');
    const gl = canvas.getContext('webgl') || canvas.getContext('webgl2');
    return { skipped: window.surgery.drawn().skipped, error: gl ? gl.getError() : -1 };
  });
  if (seen.skipped !== 0 || seen.error !== 0) frameFaults.push(`after '${after}': ${JSON.stringify(seen)}`);
}
const frameFaults = [];

// Runs one command as the page's input; returns nothing, the trace tells.
async function run(words) {
  const [op, ...a] = words;
  switch (op) {
    case 'down': {
      // The scripts may touch anew with the last touch still down; a mouse
      // (like a finger) lifts first, where it is.
      if (run.pressed) await page.mouse.up();
      const p = await toPage(a[0], a[1]);
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      run.pressed = true;
      break;
    }
    case 'move':
    case 'up': {
      const p = await toPage(a[0], a[1]);
      await page.mouse.move(p.x, p.y);
      if (op === 'up') {
        await page.mouse.up();
        run.pressed = false;
      }
      break;
    }
    case 'moves': {
      const [x1, y1, x2, y2, n] = a.map(Number);
      for (let i = 1; i <= n; ++i) {
        const p = await toPage(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
        await page.mouse.move(p.x, p.y);
      }
      break;
    }
    case 'wait':
    case 'frames':
      await page.evaluate((n) => window.surgery.step(n), op === 'wait' ? Math.round(Number(a[0]) * 60) : Number(a[0]));
      await checkFrame(words.join(' '));
      break;
    case 'key':
      assert.equal(a[0], 'back', 'only the back key is played here');
      await page.keyboard.press('Escape');
      break;
    case 'state':
    case 'get':
    case 'tree':
    case 'tasks':
      await page.evaluate((line) => window.surgery.command(line), words.join(' '));
      break;
    default:
      assert.fail(`a command this test does not play: ${words.join(' ')}`);
  }
}

run.pressed = false;

// Plays a script; every expected event must follow the ones before it in the trace.
async function play(file) {
  const from = await traceLength();
  let cursor = 0;
  for (const step of parse(file)) {
    await run(step.words);
    if (!step.expect.length) continue;
    const events = await traceFrom(from);
    for (const expected of step.expect) {
      const at = events.findIndex((e, i) => i >= cursor && fits(e, expected));
      assert.ok(at >= 0, `${path.basename(file)}: after '${step.words.join(' ')}' the trace has ${JSON.stringify(expected)}`);
      cursor = at + 1;
      if (expected.ev === 'running') await shotOf(expected.screen);
    }
  }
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
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.goto(`${server.url}?clock=manual&fullscreen=0`);
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.child.removeAllListeners('exit');
    server.child.kill();
  }
});

test('the title leads to the patient list', async () => {
  await page.waitForFunction(() => window.surgery && window.surgery.ready, null, { timeout: 60000 });
  await page.mouse.click(VIEWPORT.width / 2, VIEWPORT.height / 2);
  await page.evaluate(() => window.surgery.step(150));
  await shotOf('HelloWorld');
  const [button] = await page.evaluate(() => window.surgery.command('get play_button'));
  const { box } = button;
  const from = await traceLength();
  await run(['down', (box[0] + box[2]) / 2, (box[1] + box[3]) / 2]);
  await run(['up', (box[0] + box[2]) / 2, (box[1] + box[3]) / 2]);
  await run(['wait', '1']);
  assert.ok((await traceFrom(from)).some((e) => fits(e, { ev: 'running', screen: 'Level_Screen' })));
  await shotOf('Level_Screen');
});

for (const n of [1, 2, 3, 4]) {
  test(`patient ${n} is treated from the patient list back to it`, async () => {
    await play(path.join(SCRIPTS, `patient${n}.scn`));
    const [state] = await page.evaluate(() => window.surgery.command('state'));
    assert.equal(state.screen, 'Level_Screen', 'back on the patient list');
  });
}

test('no console errors or warnings, no failed requests, all the way through', () => {
  assert.deepEqual(problems, []);
});

test('every frame drew its whole draw list, and WebGL never reported an error', () => {
  assert.deepEqual(frameFaults, []);
});
