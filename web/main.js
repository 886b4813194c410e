// The page around the game: loads the game and the assets, waits for a tap
// (so sound may start), then runs the game at 60 frames a second of game
// time, has it draw itself on the canvas (WebGL, from the module), plays its
// sound and hands it the finger, the back key and the page's lifecycle. It also offers tests a small interface,
// `window.surgery`, and every trace event as `window.surgeryTrace`.

import { WebAudioPlayer } from './audio.js';
import { Loader } from './loader.js';
import { installed } from './install.js';

const KEY_BACK = 6;
const TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;
const STEP_SECONDS = 1 / 60;
// After a stall (a busy tab, a slow machine) the game skips ahead rather than
// racing through the backlog.
const MAX_STEPS_PER_FRAME = 4;
const MAX_LAG_SECONDS = 0.25;
const DESIGN_HEIGHT = 1024;
// The widest shape the game is shown at: the tablet's 3:4.
const WIDEST = 3 / 4;

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('game');
const overlay = document.getElementById('start');
const loader = new Loader(overlay);

const trace = [];
window.surgeryTrace = trace;
const audio = new WebAudioPlayer();
window.surgeryAudio = audio;

let game = null;
let started = false;
let clockRunning = params.get('clock') !== 'manual';
let hidden = document.hidden;
let frames = 0;
let last = null;
let behind = 0;
// Pointer ids of the page to the game's touch ids: the mouse is 0, fingers count up.
const pointers = new Map();
let nextFinger = 1;

function onTrace(line) {
  let event;
  try {
    event = JSON.parse(line);
  } catch (e) {
    console.warn('surgery: unreadable trace line', line);
    return;
  }
  trace.push(event);
  if (event.ev === 'asset_missing') console.warn('surgery: asset missing:', event.file);
  // The title screen hands its back key to the host; here the page simply
  // stays where it is.
  if (event.ev === 'host_call' && event.method === 'BackButtonClicked') {
    console.info('surgery: back on the title screen; the page stays');
  }
}

// The game's screen in device pixels: the window's height, and its width up
// to the tablet's shape, so a phone shows 576 design units and a desktop
// window no more than the 768 the art is drawn for.
function gameSize() {
  const forced = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  if (forced) return { width: +forced[1], height: +forced[2] };
  // Twice the CSS pixels is as sharp as a child can see; more only costs frames.
  const dpr = Math.min(window.devicePixelRatio || 1, 2);
  const cssHeight = window.innerHeight;
  const cssWidth = Math.min(window.innerWidth, cssHeight * WIDEST);
  return {
    width: Math.max(1, Math.round(cssWidth * dpr)),
    height: Math.max(1, Math.round(cssHeight * dpr)),
  };
}

// The canvas keeps the size the game started with; the window only scales it.
function layout() {
  const k = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
  canvas.style.width = `${canvas.width * k}px`;
  canvas.style.height = `${canvas.height * k}px`;
}

function toCanvas(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
}

function draw() {
  if (!started) return;
  game._surgery_draw();
}

function step(count) {
  for (let i = 0; i < count; ++i) {
    game._surgery_frame();
    ++frames;
  }
}

function tick(now) {
  requestAnimationFrame(tick);
  if (!started) return;
  const elapsed = last === null ? 0 : (now - last) / 1000;
  last = now;
  if (clockRunning && !hidden) {
    behind += Math.min(elapsed, MAX_LAG_SECONDS);
    let steps = Math.floor(behind / STEP_SECONDS);
    if (steps > MAX_STEPS_PER_FRAME) {
      steps = MAX_STEPS_PER_FRAME;
      behind = 0;
    } else {
      behind -= steps * STEP_SECONDS;
    }
    step(steps);
  }
  draw();
}

function touch(phase, id, e) {
  const [x, y] = toCanvas(e);
  game._surgery_touch(phase, id, x, y);
}

function backKey() {
  game._surgery_key(KEY_BACK, 1);
  game._surgery_key(KEY_BACK, 0);
}

function listen() {
  canvas.addEventListener('pointerdown', (e) => {
    if (!started || pointers.has(e.pointerId)) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    const id = e.pointerType === 'mouse' ? 0 : nextFinger++;
    pointers.set(e.pointerId, id);
    touch(TOUCH_DOWN, id, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    const id = pointers.get(e.pointerId);
    if (id === undefined) return;
    // Every move the device saw, as a finger on the phone reports them.
    const moves = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const m of moves.length ? moves : [e]) touch(TOUCH_MOVE, id, m);
  });
  const end = (phase) => (e) => {
    const id = pointers.get(e.pointerId);
    if (id === undefined) return;
    pointers.delete(e.pointerId);
    touch(phase, id, e);
  };
  canvas.addEventListener('pointerup', end(TOUCH_UP));
  canvas.addEventListener('pointercancel', end(TOUCH_CANCEL));
  // A drag that loses the page is not a drop.
  canvas.addEventListener('lostpointercapture', end(TOUCH_CANCEL));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  const isBack = (e) => e.key === 'Escape' || e.key === 'Backspace';
  window.addEventListener('keydown', (e) => {
    if (!isBack(e)) return;
    e.preventDefault();
    if (started && !e.repeat) game._surgery_key(KEY_BACK, 1);
  });
  window.addEventListener('keyup', (e) => {
    if (!isBack(e)) return;
    e.preventDefault();
    if (started) game._surgery_key(KEY_BACK, 0);
  });
  // The browser's or the phone's own back: one screen back, and the page
  // stays, ready for the next one.
  window.addEventListener('popstate', () => {
    if (!started) return;
    backKey();
    history.pushState({ surgery: true }, '');
  });

  document.addEventListener('visibilitychange', () => {
    hidden = document.hidden;
    if (!started) return;
    if (hidden) {
      game._surgery_background();
    } else {
      game._surgery_foreground();
      last = null;
    }
  });
  window.addEventListener('resize', layout);
  // A lost WebGL context comes back if the page says it wants it back.
  canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
  canvas.addEventListener('webglcontextrestored', () => {
    if (started) game._surgery_context_restored();
  });
}

function start() {
  if (started || !game || !window.surgery.ready) return;
  audio.unlock();
  const size = gameSize();
  canvas.width = size.width;
  canvas.height = size.height;
  layout();
  if (params.get('start')) game.ccall('surgery_first_screen', null, ['string'], [params.get('start')]);
  if (!game._surgery_start(size.width, size.height)) {
    loader.fail({ file: 'surgery.wasm' }, () => location.reload());
    return;
  }
  started = true;
  overlay.hidden = true;
  history.pushState({ surgery: true }, '');
  last = null;
  draw();
}

async function boot() {
  const size = gameSize();
  canvas.width = size.width;
  canvas.height = size.height;
  layout();
  listen();
  installed(audio);
  const retry = () => location.reload();
  try {
    const core = await loader.fetchCore();
    game = await window.createSurgeryModule({
      wasmBinary: core.wasm,
      getPreloadedPackage: () => core.data,
      onTrace,
      onAudio: (op, file, loop, id) => audio.call(op, file, loop, id),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
  } catch (e) {
    loader.fail(e.file ? e : { file: 'surgery.wasm', message: String(e) }, retry);
    return;
  }
  // Every picture and the font up front, checked whole, so nothing half
  // loaded is offered for play; the game decodes each screen's own later.
  const files = loader.publish(game.FS);
  const pictures = files.filter((f) => f.endsWith('.png') || f.endsWith('.ttf'));
  const broken = await loader.check(pictures);
  if (broken) {
    loader.fail({ file: broken }, retry);
    return;
  }
  audio.prefetch(files.filter((f) => f.endsWith('.mp3')));
  // The music comes after: the title does not wait for it.
  audio.prefetch(['bg 02.mp3']);
  overlay.classList.add('ready');
  overlay.addEventListener('click', start);
  requestAnimationFrame(tick);
}

// For tests and for poking at the game from the console.
window.surgery = {
  get ready() { return overlay.classList.contains('ready'); },
  get started() { return started; },
  /** Frames run since the start. */
  get frames() { return frames; },
  /** Pictures and fonts still loading: none, they come with the module. */
  pending() { return game ? 0 : -1; },
  /** What the last frame drew: sprites, labels, particles and the fade's alpha. */
  drawn() {
    if (!started) return null;
    return {
      sprites: game._surgery_drawn(0),
      labels: game._surgery_drawn(1),
      particles: game._surgery_drawn(2),
      skipped: game._surgery_drawn(3),
      fade: game._surgery_drawn_fade(),
    };
  },
  /** Draws now and returns the canvas's pixels, RGBA rows top to bottom. */
  pixels() {
    if (!started) return null;
    const at = game._surgery_read_pixels();
    // Taken afresh: memory growth replaces the heap's views.
    return Array.from(game.HEAPU8.subarray(at, at + canvas.width * canvas.height * 4));
  },
  /** Stops the game clock; the game then runs only by step(). */
  pauseClock() { clockRunning = false; },
  resumeClock() { clockRunning = true; last = null; behind = 0; },
  /** Runs `count` frames at once and draws the result. */
  step(count = 1) {
    if (!started) return;
    step(count);
    draw();
  },
  /** Runs a simulator command (`state`, `get NAME`, `tree`) and returns its events. */
  command(line) {
    if (!started) return [];
    const from = trace.length;
    game.ccall('surgery_command', 'number', ['string'], [line]);
    return trace.slice(from);
  },
  /** Where a point of the screen's coordinates (y up) is on the page, in CSS pixels. */
  toPage(x, y) {
    const r = canvas.getBoundingClientRect();
    const scale = canvas.height / DESIGN_HEIGHT;
    return {
      x: r.left + x * scale * r.width / canvas.width,
      y: r.top + (canvas.height - y * scale) * r.height / canvas.height,
    };
  },
  size() { return { width: canvas.width, height: canvas.height }; },
};

boot();
