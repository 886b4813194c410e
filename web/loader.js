// Loading the game, so a person can follow it: the module's script, its
// WebAssembly and the packed asset file are fetched once each, with a bar
// that fills as the bytes come in. Whatever fails is named on the console, and
// the page shows a short message with a button that tries again.
//
// build.json (written by the build) lists the page's files with their sizes,
// so the bar knows the whole download even when the server compresses it.

const CORE_FILES = ['surgery.wasm', 'surgery.data'];
// The last part of the bar: decoding the pictures and the font.
const DECODE_SHARE = 0.1;

const TYPES = {
  png: 'image/png', ttf: 'font/ttf', mp3: 'audio/mpeg', plist: 'application/xml',
};

export class LoadError extends Error {
  constructor(file, why) {
    super(`${file}: ${why}`);
    this.file = file;
  }
}

export class Loader {
  constructor(overlay) {
    this.overlay = overlay;
    this.bar = overlay.querySelector('.fill');
    this.urls = new Map();
    this.fraction = 0;
  }

  show(fraction) {
    this.fraction = Math.max(this.fraction, Math.min(1, fraction));
    this.bar.style.width = `${(this.fraction * 100).toFixed(1)}%`;
    this.overlay.dataset.progress = this.fraction.toFixed(3);
  }

  /** The sizes build.json gives; an empty map when it cannot be had. */
  async sizes() {
    try {
      const r = await fetch('build.json', { cache: 'no-cache' });
      if (!r.ok) return new Map();
      const info = await r.json();
      this.version = info.version;
      return new Map(info.files.map((f) => [f.name, f.size]));
    } catch (e) {
      return new Map();
    }
  }

  /** The module's script, run once; rejects with the file named. */
  script(file) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = file;
      s.onload = () => (window.createSurgeryModule ? resolve() : reject(new LoadError(file, 'no module in it')));
      s.onerror = () => reject(new LoadError(file, 'could not be fetched'));
      document.head.appendChild(s);
    });
  }

  /** The module's script, WebAssembly and asset package, fetched side by side. */
  async fetchCore(shareOfBar = 1 - DECODE_SHARE) {
    // The list of sizes only scales the bar: the downloads do not wait for it.
    let sizes = new Map();
    const listed = this.sizes().then((m) => { sizes = m; });
    const got = new Map();
    const expected = (f) => sizes.get(f) || 0;
    const update = () => {
      const whole = CORE_FILES.reduce((sum, f) => sum + expected(f), 0);
      let n = 0;
      for (const v of got.values()) n += v;
      if (whole > 0) this.show(shareOfBar * Math.min(1, n / whole));
    };
    const one = async (file) => {
      let response;
      try {
        response = await fetch(file);
      } catch (e) {
        throw new LoadError(file, 'could not be fetched');
      }
      if (!response.ok) throw new LoadError(file, `the server said ${response.status}`);
      const parts = [];
      let n = 0;
      try {
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          parts.push(value);
          n += value.length;
          got.set(file, n);
          update();
        }
      } catch (e) {
        throw new LoadError(file, 'the download broke off');
      }
      await listed;
      const length = expected(file);
      if (length && n !== length) throw new LoadError(file, `got ${n} of ${length} bytes`);
      const bytes = new Uint8Array(n);
      let at = 0;
      for (const p of parts) {
        bytes.set(p, at);
        at += p.length;
      }
      return bytes.buffer;
    };
    const [, , wasm, data] = await Promise.all([listed, this.script('surgery.js'), ...CORE_FILES.map(one)]);
    return { wasm, data };
  }

  /** Object URLs for the module's asset files, so the page draws and plays them without a second download. */
  publish(fs, folder = '/assets') {
    let names = [];
    try {
      names = fs.readdir(folder).filter((f) => f !== '.' && f !== '..');
    } catch (e) {
      return names;
    }
    for (const name of names) {
      const type = TYPES[name.split('.').pop().toLowerCase()];
      if (!type) continue;
      try {
        const bytes = fs.readFile(`${folder}/${name}`);
        this.urls.set(name, URL.createObjectURL(new Blob([bytes], { type })));
      } catch (e) {
        console.warn('surgery: cannot read', name, e);
      }
    }
    globalThis.surgeryAssetUrls = this.urls;
    return names;
  }

  /** Decodes every picture and font once, filling the rest of the bar; the first that fails, or null. */
  async check(files) {
    const failed = [];
    const one = async (name) => {
      const url = this.urls.get(name);
      try {
        if (!url) throw new Error('not in the packed data');
        const blob = await (await fetch(url)).blob();
        if (name.endsWith('.ttf')) {
          await new FontFace('surgery-check', await blob.arrayBuffer()).load();
        } else {
          (await createImageBitmap(blob)).close();
        }
      } catch (e) {
        failed.push(name);
      }
    };
    await this.settle(files.map(one));
    return failed.length ? failed.sort()[0] : null;
  }

  /** Fills the rest of the bar as the pictures and the font decode. */
  async settle(loads) {
    let done = 0;
    const start = this.fraction;
    await Promise.all(loads.map((p) => p.then(() => {
      ++done;
      this.show(start + (1 - start) * done / loads.length);
    })));
    this.show(1);
  }

  /** The friendly message and its button; the console has the file's name. */
  fail(error, retry) {
    console.error('surgery: loading failed:', error && error.file ? error.file : '', error);
    this.overlay.classList.add('failed');
    this.overlay.dataset.failed = error && error.file ? error.file : 'unknown';
    const button = this.overlay.querySelector('#retry');
    button.hidden = false;
    button.onclick = (e) => {
      e.stopPropagation();
      retry();
    };
  }
}
