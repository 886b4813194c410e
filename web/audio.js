// The game's sound in the browser, with WebAudio: one background track and
// effects with the ids the game gave them, each of which can be stopped, and
// all of which pause and resume together when the page is hidden and shown.
// Files are fetched by URL and decoded once. Nothing plays until unlock() has
// run inside a user gesture; calls made before that only keep their state.

/** The URL of an asset file: the packed copy the loader published, else the server's, each part escaped. */
export function assetUrl(name) {
  const packed = globalThis.surgeryAssetUrls && globalThis.surgeryAssetUrls.get(name);
  if (packed) return packed;
  return 'assets/' + name.split('/').map(encodeURIComponent).join('/');
}

// A sound that could not be fetched is tried again this often (seconds,
// doubling each time up to the last); until then the game plays on silently.
const RETRY_SECONDS = [1, 2, 4, 8, 16, 30];

// The game's audio calls, numbered as the module sends them.
export const PLAY_MUSIC = 0, PAUSE_MUSIC = 1, RESUME_MUSIC = 2, PLAY = 3, STOP = 4,
  PAUSE_ALL = 5, RESUME_ALL = 6;
const OP_NAMES = ['play_music', 'pause_music', 'resume_music', 'play', 'stop', 'pause_all', 'resume_all'];

// One sound that can be paused and resumed where it was.
class Voice {
  constructor(player, file, loop) {
    this.player = player;
    this.file = file;
    this.loop = loop;
    this.state = 'playing';  // playing, paused or stopped
    this.offset = 0;         // seconds into the buffer when not playing
    this.source = null;
    this.startedAt = 0;
    this.onEnded = null;
    player.buffer(file).then((buffer) => {
      this.buffer = buffer;
      if (buffer) {
        if (this.state === 'playing') this.begin();
      } else if (!loop && this.state !== 'stopped') {
        // A missing sound is silence: a one-shot is over at once.
        this.state = 'stopped';
        if (this.onEnded) this.onEnded();
      }
    });
  }

  begin() {
    const ctx = this.player.ctx;
    if (!ctx || !this.buffer || this.source) return;
    const source = ctx.createBufferSource();
    source.buffer = this.buffer;
    source.loop = this.loop;
    source.connect(ctx.destination);
    source.onended = () => {
      if (this.source !== source) return;  // stopped or paused by us
      this.source = null;
      this.state = 'stopped';
      if (this.onEnded) this.onEnded();
    };
    const at = this.loop ? this.offset % this.buffer.duration : this.offset;
    if (!this.loop && at >= this.buffer.duration) {
      this.state = 'stopped';
      if (this.onEnded) this.onEnded();
      return;
    }
    source.start(0, at);
    this.source = source;
    this.startedAt = ctx.currentTime - at;
    this.player.started.push(this.file);
  }

  halt() {
    const source = this.source;
    if (!source) return;
    this.source = null;
    this.offset = this.player.ctx.currentTime - this.startedAt;
    try { source.stop(); } catch (e) { /* never started */ }
  }

  pause() {
    if (this.state !== 'playing') return false;
    this.halt();
    this.state = 'paused';
    return true;
  }

  resume() {
    if (this.state !== 'paused') return;
    this.state = 'playing';
    this.begin();
  }

  stop() {
    this.halt();
    this.state = 'stopped';
  }
}

export class WebAudioPlayer {
  constructor() {
    this.ctx = null;
    this.raw = new Map();      // file -> Promise<ArrayBuffer|null>
    this.decoded = new Map();  // file -> Promise<AudioBuffer|null>
    this.music = null;
    this.effects = new Map();  // id -> Voice
    this.pausedByAll = new Set();
    this.log = [];             // every call, as {op, file, loop, id}
    this.started = [];         // the file of every sound that really started
    // Settles with the context once unlock() has made one (null: no audio here).
    this.contextMade = new Promise((resolve) => { this.contextResolve = resolve; });
  }

  /** Fetches files ahead of their first use. */
  prefetch(files) {
    for (const file of files) this.fetchRaw(file);
  }

  /** Makes the audio context; call it from a user gesture. Never waits for it. */
  unlock() {
    if (!this.ctx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        this.ctx = Context ? new Context() : null;
      } catch (e) {
        console.info('surgery: no audio here', e);
      }
      // No context yet is not the last word: the next tap tries again.
      if (!this.ctx) {
        if (!Context) this.contextResolve(null);
        return;
      }
      this.contextResolve(this.ctx);
    }
    // A blocked resume may never settle: it is not awaited.
    if (this.ctx.state === 'suspended') this.ctx.resume().catch(() => {});
    // Sounds asked for before there was a context start now.
    if (this.music && this.music.state === 'playing') this.music.begin();
    for (const voice of this.effects.values()) if (voice.state === 'playing') voice.begin();
  }

  fetchRaw(file) {
    let raw = this.raw.get(file);
    if (!raw) {
      raw = this.fetchOnce(file, 0);
      this.raw.set(file, raw);
    }
    return raw;
  }

  // One try; a failed one schedules the next in the background, and a later
  // success replaces the file's entry so its next play (and a loop still
  // waiting for it) has sound.
  fetchOnce(file, attempt) {
    const raw = fetch(assetUrl(file))
      .then((r) => (r.ok ? r.arrayBuffer() : null))
      .catch(() => null);
    raw.then((bytes) => {
      if (bytes) {
        if (attempt > 0) this.arrived(file, raw);
        return;
      }
      if (attempt >= RETRY_SECONDS.length) return;
      setTimeout(() => this.fetchOnce(file, attempt + 1), RETRY_SECONDS[attempt] * 1000);
    });
    return raw;
  }

  arrived(file, raw) {
    this.raw.set(file, raw);
    this.decoded.delete(file);
    const waiting = [this.music, ...this.effects.values()].filter(
      (v) => v && v.file === file && v.loop && !v.buffer && v.state !== 'stopped');
    if (!waiting.length) return;
    this.buffer(file).then((buffer) => {
      for (const voice of waiting) {
        voice.buffer = buffer;
        if (buffer && voice.state === 'playing') voice.begin();
      }
    });
  }

  /** The decoded file, or null when it is missing or cannot be decoded. */
  buffer(file) {
    let decoded = this.decoded.get(file);
    if (!decoded) {
      decoded = this.fetchRaw(file).then((bytes) => this.decode(file, bytes));
      this.decoded.set(file, decoded);
    }
    return decoded;
  }

  async decode(file, bytes) {
    if (!bytes) {
      console.warn('surgery: sound not found:', file);
      return null;
    }
    // Decoding needs a context; wait for the tap that makes one.
    const ctx = await this.contextMade;
    if (!ctx) return null;
    try {
      return await ctx.decodeAudioData(bytes.slice(0));
    } catch (e) {
      console.warn('surgery: cannot decode', file, e);
      return null;
    }
  }

  /** One audio call of the game. */
  call(op, file, loop, id) {
    this.log.push({ op: OP_NAMES[op] || String(op), file, loop, id });
    switch (op) {
      case PLAY_MUSIC:
        if (this.music) this.music.stop();
        this.music = new Voice(this, file, loop);
        break;
      case PAUSE_MUSIC:
        if (this.music) this.music.pause();
        break;
      case RESUME_MUSIC:
        if (this.music) this.music.resume();
        break;
      case PLAY: {
        const voice = new Voice(this, file, loop);
        voice.onEnded = () => {
          if (this.effects.get(id) === voice) this.effects.delete(id);
        };
        this.effects.set(id, voice);
        break;
      }
      case STOP: {
        const voice = this.effects.get(id);
        if (voice) voice.stop();
        this.effects.delete(id);
        this.pausedByAll.delete(id);
        break;
      }
      case PAUSE_ALL:
        for (const [key, voice] of this.effects) if (voice.pause()) this.pausedByAll.add(key);
        break;
      case RESUME_ALL:
        for (const key of this.pausedByAll) {
          const voice = this.effects.get(key);
          if (voice) voice.resume();
        }
        this.pausedByAll.clear();
        break;
      default:
        break;
    }
  }

  /** What is sounding now, for tests: the music's state and the live effects. */
  snapshot() {
    return {
      context: this.ctx ? this.ctx.state : 'none',
      music: this.music ? { file: this.music.file, state: this.music.state } : null,
      effects: [...this.effects].map(([id, v]) => ({ id, file: v.file, loop: v.loop, state: v.state })),
    };
  }
}
