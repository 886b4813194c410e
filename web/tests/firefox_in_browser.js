// The web build in a second browser, Firefox, driven through WebDriver BiDi:
// the page loads, a tap starts the title, the play button leads to the
// patient list and patient 1 opens the examination, each seen in the game's
// trace. Firefox runs on the X display it is given (Xvfb), with WebGL forced
// on so it draws even without a GPU.
//
//   xvfb-run -a node --experimental-websocket web/tests/firefox_in_browser.js
//
// SURGERY_WEB_DIST names the built page (default build-web/dist),
// SURGERY_WEB_SHOTS the folder for the screenshots.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('./browser_common');

const ROOT = path.resolve(__dirname, '..', '..');
const DIST = path.resolve(process.env.SURGERY_WEB_DIST || path.join(ROOT, 'build-web', 'dist'));
const SHOTS = path.resolve(process.env.SURGERY_WEB_SHOTS || path.join(DIST, '..', 'shots'));
const WAIT_MS = 60000;

let server = null;
let firefox = null;
let profile = null;
let socket = null;
let context = null;
let nextId = 1;
const waiting = new Map();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function send(method, params) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject, method });
  });
}

// Runs an expression in the page and returns its JSON value.
async function evaluate(expression) {
  const r = await send('script.evaluate', {
    expression: `(async () => JSON.stringify(await (${expression})))()`,
    target: { context }, awaitPromise: true,
  });
  if (r.type === 'exception') throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
  return r.result.value === undefined ? undefined : JSON.parse(r.result.value);
}

async function until(expression, what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    if (await evaluate(expression)) return;
    await sleep(100);
  }
  assert.fail(`timed out waiting for ${what}`);
}

async function tapAt(point) {
  const x = Math.round(point.x), y = Math.round(point.y);
  await send('input.performActions', {
    context,
    actions: [{
      type: 'pointer', id: 'finger', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', x, y },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    }],
  });
}

async function centreOf(name) {
  return evaluate(`(() => {
    const [n] = window.surgery.command('get ${name}');
    return window.surgery.toPage((n.box[0] + n.box[2]) / 2, (n.box[1] + n.box[3]) / 2);
  })()`);
}

const ran = (screen) => `window.surgeryTrace.some((e) => e.ev === 'running' && e.screen === '${screen}')`;

async function shot(name) {
  const r = await send('browsingContext.captureScreenshot', { context });
  fs.writeFileSync(path.join(SHOTS, `firefox-${name}.png`), Buffer.from(r.data, 'base64'));
}

async function connect(port) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    try {
      const ws = new WebSocket(`ws://127.0.0.1:${port}/session`);
      await new Promise((resolve, reject) => {
        ws.onopen = resolve;
        ws.onerror = reject;
      });
      return ws;
    } catch (e) {
      if (Date.now() > end) throw new Error('firefox never opened its remote port');
      await sleep(250);
    }
  }
}

before(async () => {
  assert.ok(fs.existsSync(path.join(DIST, 'index.html')), `a built page in ${DIST}`);
  fs.mkdirSync(SHOTS, { recursive: true });
  server = await startServer(DIST);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'surgery-firefox-'));
  fs.writeFileSync(path.join(profile, 'user.js'), [
    'user_pref("webgl.force-enabled", true);',
    'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("browser.startup.homepage_override.mstone", "ignore");',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
    'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
    'user_pref("media.autoplay.default", 0);',
  ].join('\n'));
  const port = 9300 + Math.floor(Math.random() * 500);
  firefox = spawn('firefox-esr', ['--no-remote', '--profile', profile, '--remote-debugging-port', String(port),
    '--width', '768', '--height', '1024', 'about:blank'], { stdio: 'ignore' });
  socket = await connect(port);
  socket.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    const entry = msg.id !== undefined && waiting.get(msg.id);
    if (!entry) return;
    waiting.delete(msg.id);
    if (msg.type === 'error') entry.reject(new Error(`${entry.method}: ${msg.error} ${msg.message}`));
    else entry.resolve(msg.result);
  };
  await send('session.new', { capabilities: {} });
  const tree = await send('browsingContext.getTree', {});
  context = tree.contexts[0].context;
  await send('browsingContext.setViewport', { context, viewport: { width: 576, height: 1024 } }).catch(() => {});
  await send('browsingContext.navigate', { context, url: `${server.url}?fullscreen=0`, wait: 'complete' });
});

after(async () => {
  if (socket) {
    await send('session.end', {}).catch(() => {});
    socket.close();
  }
  if (firefox) firefox.kill();
  if (server) server.child.kill();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('the page loads and a tap starts the title', async () => {
  await until('window.surgery && window.surgery.ready', 'the page to be ready');
  await tapAt({ x: 288, y: 512 });
  await until(ran('HelloWorld'), 'the title');
  await sleep(2500);
  await shot('1-title');
});

test('the play button leads to the patient list, and patient 1 into the examination', async () => {
  await tapAt(await centreOf('play_button'));
  await until(ran('Level_Screen'), 'the patient list');
  await sleep(800);
  await shot('2-patient-list');
  await tapAt(await centreOf('patient_button_1'));
  await until(ran('Level_Screen_1'), 'the examination');
  await sleep(800);
  await shot('3-examination');
  const state = await evaluate("window.surgery.command('state')[0]");
  assert.equal(state.screen, 'Level_Screen_1');
  // Firefox drew it with WebGL: sprites, none of the draw list skipped.
  const drawn = await evaluate('window.surgery.drawn()');
  assert.ok(drawn.sprites > 0, `sprites drawn: ${JSON.stringify(drawn)}`);
  assert.equal(drawn.skipped, 0);
});
