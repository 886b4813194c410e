// The same script frames drawn by the desktop player (OpenGL ES 2 over Mesa)
// and by the page (WebGL over Chromium's SwiftShader), compared pixel by
// pixel: patient 1's stomach with the laser's stars flying, the same screen
// mid-fade after the back key, the patient list the fade ends on, and the
// examination's thermometer counting on its label. Both
// run the one renderer; what may differ is only how two rasterisers round,
// so the pictures must agree to a PSNR of at least 35 dB.
//
//   SURGERY_PLAYER=build/bin/surgery node web/tests/same_as_desktop.js
//
// SURGERY_WEB_DIST names the built page (default build-web/dist) and
// SURGERY_WEB_SHOTS the folder the desktop's shots go to.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { findChromium, startServer } = require('./browser_common');

const ROOT = path.resolve(__dirname, '..', '..');
const DIST = path.resolve(process.env.SURGERY_WEB_DIST || path.join(ROOT, 'build-web', 'dist'));
const SHOTS = path.resolve(process.env.SURGERY_WEB_SHOTS || path.join(DIST, '..', 'shots'));
const PLAYER = process.env.SURGERY_PLAYER;
const MIN_PSNR = 35;

// The busy moment of the stomach (the stars are out), then the back key and
// two points of the fade to the patient list.
const busy = fs.readFileSync(path.join(ROOT, 'tests', 'bench', 'busy', 'Level_Screen_3.sim'), 'utf8')
  .split('\n').filter((l) => l.trim() && !l.startsWith('#'));
const STOMACH = {
  screen: 'Level_Screen_3',
  size: { width: 576, height: 1024 },
  frames: [
    { name: 'stars', lines: busy },
    { name: 'mid-fade', lines: ['up 426 533', 'key back', 'frames 8'] },
    { name: 'after-fade', lines: ['frames 40'] },
  ],
};
// The blood pressure read, then the thermometer held at the lips for a second.
const THERMOMETER = {
  screen: 'Level_Screen_1',
  size: { width: 768, height: 1024 },
  frames: [{
    name: 'temperature',
    lines: ['wait 0.5', 'down 114 75', 'move 539.74 423.15', 'up 539.74 423.15', 'wait 0.5',
      'down 660.55 223.47', 'up 660.55 223.47', 'wait 4.1', 'down 260 75', 'move 396.98 616.83',
      'up 396.98 616.83', 'wait 1'],
  }],
};

let server = null;
let browser = null;
let page = null;

// The desktop player's shots of a run's frames, offscreen.
function desktopShots(run) {
  fs.mkdirSync(SHOTS, { recursive: true });
  const script = [];
  for (const f of run.frames) {
    script.push(...f.lines, `shot ${path.join(SHOTS, `desktop-${f.name}.png`)}`);
  }
  script.push('quit');
  const file = path.join(SHOTS, `desktop-${run.screen}.sim`);
  fs.writeFileSync(file, script.join('\n') + '\n');
  const { width, height } = run.size;
  execFileSync(PLAYER, ['--screen', `${width}x${height}`, '--start', run.screen, '--fast', '--mute',
    '--script', file], { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'ignore', 'inherit'] });
  return run.frames.map((f) => path.join(SHOTS, `desktop-${f.name}.png`));
}

// The page opened on the run's screen at its size, started, its clock stopped.
async function openPage(run) {
  if (page) await page.close();
  page = await browser.newPage({ viewport: run.size, deviceScaleFactor: 1 });
  const { width, height } = run.size;
  await page.goto(`${server.url}?size=${width}x${height}&clock=manual&start=${run.screen}`);
  await page.waitForFunction(() => window.surgery && window.surgery.ready, null, { timeout: 60000 });
  await page.mouse.click(width / 2, height / 2);
  await page.waitForFunction(() => window.surgery.started, null, { timeout: 20000 });
}

// Each frame of the run on both, compared.
async function compare(run) {
  const shots = desktopShots(run);
  await openPage(run);
  const results = [];
  for (let i = 0; i < run.frames.length; ++i) {
    const frame = run.frames[i];
    for (const line of frame.lines) await page.evaluate((l) => window.surgery.command(l), line);
    const web = await page.evaluate(() => window.surgery.pixels());
    const desktop = await decode(shots[i]);
    assert.equal(desktop.width, run.size.width);
    assert.equal(desktop.height, run.size.height);
    assert.equal(web.length, desktop.rgba.length);
    const drawn = await page.evaluate(() => window.surgery.drawn());
    results.push({ frame: frame.name, psnr: psnr(web, desktop.rgba), drawn });
    // A picture, not an empty screen both agree on.
    assert.ok(mean(web) > 20, `${frame.name}: something is drawn on the page`);
  }
  console.log(JSON.stringify(results));
  for (const r of results) assert.ok(r.psnr >= MIN_PSNR, `${r.frame}: PSNR ${r.psnr.toFixed(1)} dB`);
  return results;
}

// A PNG's pixels, decoded by the page.
async function decode(file) {
  const b64 = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, rgba: Array.from(ctx.getImageData(0, 0, c.width, c.height).data) };
  }, b64);
}

// Peak signal to noise over the colour channels, in dB.
function psnr(a, b) {
  let sum = 0, n = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let c = 0; c < 3; ++c) {
      const d = a[i + c] - b[i + c];
      sum += d * d;
      ++n;
    }
  }
  const mse = sum / n;
  return mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse);
}

function mean(rgba) {
  let sum = 0;
  for (let i = 0; i < rgba.length; i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum / (rgba.length / 4) / 3;
}

before(async () => {
  assert.ok(PLAYER && fs.existsSync(PLAYER), 'SURGERY_PLAYER names the desktop player');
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

test('particles, a fade and its end look the same on the desktop and the page', async () => {
  const results = await compare(STOMACH);
  assert.ok(results[0].drawn.particles > 0, 'the stars are out in the first frame');
  assert.ok(results[1].drawn.fade > 0.2 && results[1].drawn.fade < 0.9, 'the second frame is mid-fade');
});

test('a label looks the same on the desktop and the page', async () => {
  const [result] = await compare(THERMOMETER);
  assert.ok(result.drawn.labels > 0, 'the temperature is drawn');
});
