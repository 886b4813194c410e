// Draws the game's draw list on a 2D canvas: sprites with their transforms
// and opacity, labels in the game's font, particle effects tinted and blended
// as their files say, and the fade's black on top. The module fills the list
// (see web/draw_list.h for its records); this file only reads and draws.

const SPRITE = 1, LABEL = 2, PARTICLES = 3, FADE = 4;
const BLENDS = ['source-over', 'lighter', 'multiply'];
// Particle tints are cached per texture at this many steps a channel.
const TINT_STEPS = 15;

/** The URL of an asset file: the packed copy the loader published, else the server's, each part escaped. */
export function assetUrl(name) {
  const packed = globalThis.surgeryAssetUrls && globalThis.surgeryAssetUrls.get(name);
  if (packed) return packed;
  return 'assets/' + name.split('/').map(encodeURIComponent).join('/');
}

/** The CSS family a font file is known by on this page. */
export function fontFamily(file) {
  return 'surgery-' + file.replace(/[^A-Za-z0-9]/g, '-');
}

export class CanvasView {
  /**
   * `names(i)` gives the string behind a draw-list name index; `held(file)`
   * gives {width, height, data} (RGBA8) of an image the module holds that is
   * no file on the server (an embedded particle texture), or null.
   */
  constructor(canvas, names, held = () => null) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.names = names;
    this.held = held;
    this.nameCache = [];
    this.images = new Map();   // file -> {img, ready}
    this.fonts = new Map();    // font file -> {family, ready, ascent, descent} (per px)
    this.tints = new Map();    // "file|r|g|b" -> canvas
    this.drawn = { sprites: 0, labels: 0, particles: 0, fade: 0 };
  }

  name(index) {
    let s = this.nameCache[index];
    if (s === undefined) {
      s = this.names(index);
      this.nameCache[index] = s;
    }
    return s;
  }

  /** Starts loading an image; resolves when it is ready (or has failed). */
  loadImage(file) {
    let entry = this.images.get(file);
    if (!entry) {
      const pixels = this.held(file);
      if (pixels) {
        const img = document.createElement('canvas');
        img.width = pixels.width;
        img.height = pixels.height;
        img.getContext('2d').putImageData(new ImageData(pixels.data, pixels.width, pixels.height), 0, 0);
        entry = { img, key: file, ready: true, failed: false, loaded: Promise.resolve() };
        this.images.set(file, entry);
        return entry.loaded;
      }
      const img = new Image();
      entry = { img, ready: false, failed: false };
      entry.loaded = new Promise((resolve) => {
        img.onload = () => { entry.ready = true; resolve(); };
        img.onerror = () => { entry.failed = true; resolve(); };
      });
      img.src = assetUrl(file);
      this.images.set(file, entry);
    }
    return entry.loaded;
  }

  /** Starts loading a font file as a web font; resolves when it can be drawn with. */
  loadFont(file) {
    let entry = this.fonts.get(file);
    if (!entry) {
      entry = { family: fontFamily(file), ready: false, ascent: 0.8, descent: 0.2 };
      this.fonts.set(file, entry);
      const face = new FontFace(entry.family, `url("${assetUrl(file)}")`);
      entry.loaded = face.load().then(
        (loaded) => {
          document.fonts.add(loaded);
          this.measureFont(entry);
          entry.ready = true;
        },
        () => { entry.failed = true; });
    }
    return entry.loaded;
  }

  // The font's ascent and descent per pixel of CSS size, the way the engine
  // sizes a label: its height is the ascent plus the descent.
  measureFont(entry) {
    const ctx = this.ctx;
    ctx.save();
    ctx.font = `100px "${entry.family}"`;
    const m = ctx.measureText('Hg');
    ctx.restore();
    if (m.fontBoundingBoxAscent > 0) {
      entry.ascent = m.fontBoundingBoxAscent / 100;
      entry.descent = m.fontBoundingBoxDescent / 100;
    }
  }

  /** Images not yet loaded. */
  pending() {
    let n = 0;
    for (const e of this.images.values()) if (!e.ready && !e.failed) ++n;
    for (const e of this.fonts.values()) if (!e.ready && !e.failed) ++n;
    return n;
  }

  /** Draws one frame from the list of floats. */
  draw(list) {
    const ctx = this.ctx;
    const drawn = { sprites: 0, labels: 0, particles: 0, fade: 0 };
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    let i = 0;
    while (i < list.length) {
      const kind = list[i];
      if (kind === SPRITE) {
        const entry = this.image(this.name(list[i + 1]));
        if (entry.ready) {
          ctx.globalAlpha = list[i + 10];
          ctx.setTransform(list[i + 2], list[i + 3], list[i + 4], list[i + 5], list[i + 6], list[i + 7]);
          ctx.drawImage(entry.img, 0, 0, list[i + 8], list[i + 9]);
          ++drawn.sprites;
        }
        i += 11;
      } else if (kind === LABEL) {
        if (this.drawLabel(list, i)) ++drawn.labels;
        i += 16;
      } else if (kind === PARTICLES) {
        const texture = list[i + 1] >= 0 ? this.image(this.name(list[i + 1])) : null;
        const count = list[i + 3];
        ctx.globalCompositeOperation = BLENDS[list[i + 2]] || 'source-over';
        let p = i + 4;
        for (let k = 0; k < count; ++k, p += 10) {
          ctx.globalAlpha = list[p + 9];
          ctx.setTransform(list[p], list[p + 1], list[p + 2], list[p + 3], list[p + 4], list[p + 5]);
          if (texture && texture.ready) {
            ctx.drawImage(this.tinted(texture, list[p + 6], list[p + 7], list[p + 8]), 0, 0, 1, 1);
          } else if (!texture) {
            ctx.fillStyle = rgb(list[p + 6], list[p + 7], list[p + 8]);
            ctx.fillRect(0, 0, 1, 1);
          }
        }
        drawn.particles += count;
        ctx.globalCompositeOperation = 'source-over';
        i = p;
      } else if (kind === FADE) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = list[i + 1];
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
        drawn.fade = list[i + 1];
        i += 2;
      } else {
        console.warn('surgery: unknown draw-list record', kind, 'at', i);
        break;
      }
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    this.drawn = drawn;
  }

  image(file) {
    let entry = this.images.get(file);
    if (!entry) {
      this.loadImage(file);
      entry = this.images.get(file);
    }
    return entry;
  }

  drawLabel(list, i) {
    const file = this.name(list[i + 1]);
    if (!this.fonts.has(file)) this.loadFont(file);
    const font = this.fonts.get(file);
    if (!font.ready) return false;
    const ctx = this.ctx;
    const height = list[i + 10];
    // The label's box is the font's ascent plus descent tall; the text sits on
    // its baseline, the descent above the box's bottom.
    const px = height / (font.ascent + font.descent);
    ctx.setTransform(list[i + 3], list[i + 4], list[i + 5], list[i + 6], list[i + 7], list[i + 8]);
    ctx.globalAlpha = list[i + 11];
    ctx.fillStyle = rgb(list[i + 12], list[i + 13], list[i + 14]);
    ctx.font = `${px}px "${font.family}"`;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillText(this.name(list[i + 2]), 0, font.ascent * px);
    return true;
  }

  // The texture multiplied by a colour, its alpha kept: canvas 2D has no
  // vertex colours, so each tint is drawn once and kept.
  tinted(entry, r, g, b) {
    const q = (v) => Math.round(Math.min(1, Math.max(0, v)) * TINT_STEPS);
    const key = `${entry.key || entry.img.src}|${q(r)}|${q(g)}|${q(b)}`;
    let tint = this.tints.get(key);
    if (!tint) {
      const w = entry.img.naturalWidth || entry.img.width || 1;
      const h = entry.img.naturalHeight || entry.img.height || 1;
      tint = document.createElement('canvas');
      tint.width = w;
      tint.height = h;
      const t = tint.getContext('2d');
      t.drawImage(entry.img, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = rgb(q(r) / TINT_STEPS, q(g) / TINT_STEPS, q(b) / TINT_STEPS);
      t.fillRect(0, 0, w, h);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(entry.img, 0, 0);
      this.tints.set(key, tint);
    }
    return tint;
  }
}

function rgb(r, g, b) {
  const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  return `rgb(${c(r)},${c(g)},${c(b)})`;
}
