// Loading the web build in real Chromium when things go wrong, and with no
// network at all: each file the game cannot draw without (the module, the
// packed data, one picture in it, the font in it) fails in turn, and the page
// must say so, name the file on the console, offer nothing half loaded, and
// come up whole after "try again". Then a first visit leaves an offline copy
// that a reload with the network off starts and plays.
//
//   node web/tests/loading_in_browser.js
//
// SURGERY_WEB_DIST names the built page (default build-web/dist).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { findChromium, startServer } = require('./browser_common');

const ROOT = path.resolve(__dirname, '..', '..');
const DIST = path.resolve(process.env.SURGERY_WEB_DIST || path.join(ROOT, 'build-web', 'dist'));
const VIEWPORT = { width: 576, height: 1024 };
const WAIT_MS = 60000;

let server = null;
let browser = null;

// Where one asset sits inside the packed data file, from the module's own table.
function packedRange(file) {
  const script = fs.readFileSync(path.join(DIST, 'surgery.js'), 'utf8');
  const escaped = file.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const m = new RegExp(`"filename":"/assets/${escaped}","start":(\\d+),"end":(\\d+)`).exec(script);
  assert.ok(m, `${file} is in the packed data`);
  return [Number(m[1]), Number(m[2])];
}

// The packed data with one file's bytes spoiled (its PNG or font signature gone).
function spoiledData(file) {
  const data = Buffer.from(fs.readFileSync(path.join(DIST, 'surgery.data')));
  const [start, end] = packedRange(file);
  data.fill(0x5a, start, end);
  return data;
}

async function freshPage(options = {}) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  const console_ = [];
  page.on('console', (m) => console_.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => console_.push({ type: 'pageerror', text: e.message }));
  return { context, page, console: console_ };
}

// Polls a check that runs in the page until it holds (the check may be async).
async function until(page, check, what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    if (await page.evaluate(check)) return;
    await new Promise((r) => setTimeout(r, 250));
  }
  assert.fail(`timed out waiting for ${what}`);
}

const ready = (page) => page.waitForFunction(() => window.surgery && window.surgery.ready, null, { timeout: WAIT_MS });

before(async () => {
  assert.ok(fs.existsSync(path.join(DIST, 'index.html')), `a built page in ${DIST}`);
  server = await startServer(DIST);
  browser = await chromium.launch({ executablePath: findChromium(), headless: true });
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.child.removeAllListeners('exit');
    server.child.kill();
  }
});

// Each way a file can fail, the file the page must name, and how the route fails it.
const FAULTS = [
  { what: 'the module aborted', file: 'surgery.wasm', url: '**/surgery.wasm', fail: (route) => route.abort() },
  { what: 'the data file missing', file: 'surgery.data', url: '**/surgery.data',
    fail: (route) => route.fulfill({ status: 404, body: 'not found' }) },
  { what: 'the data file aborted', file: 'surgery.data', url: '**/surgery.data', fail: (route) => route.abort() },
  { what: 'one picture broken', file: 'mainscreen_play.png', url: '**/surgery.data',
    fail: (route) => route.fulfill({ status: 200, body: spoiledData('mainscreen_play.png'),
                                     headers: { 'Content-Type': 'application/octet-stream' } }) },
  { what: 'the font broken', file: 'arial.ttf', url: '**/surgery.data',
    fail: (route) => route.fulfill({ status: 200, body: spoiledData('arial.ttf'),
                                     headers: { 'Content-Type': 'application/octet-stream' } }) },
];

for (const fault of FAULTS) {
  test(`${fault.what}: a message, the file on the console, and a retry that works`, async () => {
    // Routing sees only what no service worker answers.
    const { context, page, console: seen } = await freshPage({ serviceWorkers: 'block' });
    try {
      await page.route(fault.url, fault.fail);
      await page.goto(`${server.url}?fullscreen=0`);
      await page.locator('#start.failed').waitFor({ timeout: WAIT_MS });
      assert.ok(await page.locator('.problem').isVisible(), 'the message shows');
      assert.ok(await page.locator('#retry').isVisible(), 'the retry button shows');
      assert.equal(await page.locator('#start').getAttribute('data-failed'), fault.file);
      assert.equal(await page.evaluate(() => window.surgery.ready), false, 'nothing half loaded is offered');
      // A tap on the page does not start what is not there.
      await page.mouse.click(40, 40);
      assert.equal(await page.evaluate(() => window.surgery.started), false);
      assert.ok(seen.some((m) => m.type === 'error' && m.text.includes(fault.file)),
        `the console names ${fault.file}: ${JSON.stringify(seen)}`);

      await page.unroute(fault.url);
      await page.locator('#retry').click();
      await ready(page);
      assert.equal(await page.locator('#start.failed').count(), 0, 'the message has gone');
      await page.mouse.click(VIEWPORT.width / 2, VIEWPORT.height / 2);
      await page.waitForFunction(() => window.surgeryTrace.some((e) => e.ev === 'running' && e.screen === 'HelloWorld'),
        null, { timeout: WAIT_MS });
    } finally {
      await context.close();
    }
  });
}

test('the loading bar fills as the bytes come in, and only then is the play picture shown', async () => {
  const { context, page } = await freshPage({ serviceWorkers: 'block' });
  try {
    // Hold the data file back until the bar has been looked at.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/surgery.data', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(`${server.url}?fullscreen=0`);
    await page.waitForFunction(() => window.createSurgeryModule !== undefined, null, { timeout: WAIT_MS });
    assert.ok(await page.locator('#start .bar').isVisible(), 'the bar shows while loading');
    assert.ok(!(await page.locator('#start .play').isVisible()), 'no play picture yet');
    const early = Number(await page.locator('#start').getAttribute('data-progress') || 0);
    assert.ok(early < 0.9, `not full while the data is held back: ${early}`);
    release();
    await ready(page);
    assert.equal(await page.locator('#start').getAttribute('data-progress'), '1.000');
    assert.ok(await page.locator('#start .play').isVisible());
  } finally {
    await context.close();
  }
});

test('after a first visit the game starts and plays with the network off', async () => {
  const { context, page, console: seen } = await freshPage();
  try {
    await page.goto(`${server.url}?fullscreen=0`);
    await ready(page);
    // The offline copy is complete once the worker controls the page and its cache holds every file.
    await until(page, async () => {
      if (!navigator.serviceWorker.controller) return false;
      const info = await (await fetch('build.json')).json();
      const names = (await caches.keys()).filter((n) => n.startsWith('surgery-'));
      if (names.length !== 1) return false;
      const cache = await caches.open(names[0]);
      for (const f of info.files) {
        if (!(await cache.match(f.name.split('/').map(encodeURIComponent).join('/')))) return false;
      }
      return true;
    }, 'the offline copy');

    await context.setOffline(true);
    await page.reload();
    await ready(page);
    await page.mouse.click(VIEWPORT.width / 2, VIEWPORT.height / 2);
    await page.waitForFunction(() => window.surgeryTrace.some((e) => e.ev === 'running' && e.screen === 'HelloWorld'),
      null, { timeout: WAIT_MS });
    // The title plays on: its play button comes up and takes a tap to the patient list.
    await page.evaluate(() => window.surgery.step(150));
    const [button] = await page.evaluate(() => window.surgery.command('get play_button'));
    assert.equal(button.ev, 'node', 'the play button is there');
    const { box } = button;
    const at = await page.evaluate(([x, y]) => window.surgery.toPage(x, y), [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2]);
    await page.mouse.click(at.x, at.y);
    await page.evaluate(() => window.surgery.step(60));
    await page.waitForFunction(() => window.surgeryTrace.some((e) => e.ev === 'running' && e.screen === 'Level_Screen'),
      null, { timeout: WAIT_MS });
    // The music too came from the offline copy: no sound is missing.
    await page.waitForFunction(() => window.surgeryAudio.started.includes('bg 02.mp3'), null, { timeout: WAIT_MS });
    const problems = seen.filter((m) => ['error', 'warning', 'pageerror'].includes(m.type));
    assert.deepEqual(problems, [], 'no errors or warnings offline');
  } finally {
    await context.close();
  }
});

test('a tablet held sideways keeps the game upright between side bars and shows the turn picture', async () => {
  const { context, page } = await freshPage({
    viewport: { width: 1024, height: 768 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    serviceWorkers: 'block',
  });
  try {
    await page.goto(`${server.url}?fullscreen=0`);
    await ready(page);
    await page.touchscreen.tap(512, 384);
    await page.waitForFunction(() => window.surgery.started, null, { timeout: WAIT_MS });
    assert.ok(await page.locator('#turn').isVisible(), 'the turn-the-tablet picture shows');
    const box = await page.locator('#game').boundingBox();
    assert.ok(box.width <= 768 * 0.75 + 1 && box.x > 100, `side bars on both sides: ${JSON.stringify(box)}`);
    // Three device pixels a CSS pixel, but the game draws at no more than two.
    const size = await page.evaluate(() => window.surgery.size());
    assert.ok(size.height <= 2 * 768 && size.height >= 2 * 768 - 2, `the canvas at twice the CSS pixels: ${JSON.stringify(size)}`);
  } finally {
    await context.close();
  }
});

test('held upright the turn picture stays away', async () => {
  const { context, page } = await freshPage({
    viewport: { width: 768, height: 1024 }, hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  try {
    await page.goto(`${server.url}?fullscreen=0`);
    await ready(page);
    assert.equal(await page.locator('#turn').isVisible(), false);
  } finally {
    await context.close();
  }
});

// A copy of the built page this test may change, as a server would get a new build.
function copyOfDist() {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'surgery-dist-'));
  fs.cpSync(DIST, dir, { recursive: true });
  return dir;
}

test('a new build served replaces the offline copy', async () => {
  const dir = copyOfDist();
  const own = await startServer(dir);
  const { context, page } = await freshPage();
  try {
    await page.goto(`${own.url}?fullscreen=0`);
    await ready(page);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: WAIT_MS });
    const first = await page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('surgery-')));
    assert.equal(first.length, 1);

    // The new build: a changed page, a new file list and worker version.
    const html = path.join(dir, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<body>', '<body data-build="next">'));
    for (const f of ['index.html.br', 'index.html.gz', 'sw.js.br', 'sw.js.gz', 'build.json.br', 'build.json.gz']) {
      fs.rmSync(path.join(dir, f), { force: true });
    }
    const info = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8'));
    const version = info.version;
    info.version = 'next';
    info.files.find((f) => f.name === 'index.html').size = fs.statSync(html).size;
    fs.writeFileSync(path.join(dir, 'build.json'), JSON.stringify(info));
    const sw = path.join(dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(version, 'next'));

    await page.reload();
    // The new worker fills its cache beside the old one, then takes over and drops it.
    await until(page, async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('surgery-'));
      return names.length === 1 && names[0] === 'surgery-next';
    }, 'the new offline copy');
    await page.reload();
    await ready(page);
    assert.equal(await page.evaluate(() => document.body.dataset.build), 'next', 'the new page is shown');
  } finally {
    await context.close();
    own.child.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('music that fails to come plays once a background retry brings it, the game going on meanwhile', async () => {
  const { context, page } = await freshPage({ serviceWorkers: 'block' });
  try {
    let refused = 0;
    await page.route('**/assets/bg%2002.mp3', (route) => {
      if (refused < 2) {
        ++refused;
        return route.abort();
      }
      return route.continue();
    });
    await page.goto(`${server.url}?fullscreen=0`);
    await ready(page);
    await page.mouse.click(VIEWPORT.width / 2, VIEWPORT.height / 2);
    await page.waitForFunction(() => window.surgeryTrace.some((e) => e.ev === 'running' && e.screen === 'HelloWorld'),
      null, { timeout: WAIT_MS });
    await page.waitForFunction(() => window.surgeryAudio.started.includes('bg 02.mp3'), null, { timeout: WAIT_MS });
    assert.equal(refused, 2, 'the music was refused twice before it came');
    assert.equal(await page.evaluate(() => window.surgeryAudio.snapshot().music.state), 'playing');
  } finally {
    await context.close();
  }
});
