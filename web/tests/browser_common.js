// What every browser test starts with: Debian's Chromium on the PATH, and the
// built page served on a free port by tools/serve-web.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
    }
  }
  throw new Error('no chromium on the PATH');
}

// Resolves to { child, url } once the server says where it listens.
function startServer(dist) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(ROOT, 'tools', 'serve-web'), '--port', '0', '--root', dist],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`serve-web exited with ${code}`)));
    child.stdout.once('data', (d) => resolve({ child, url: String(d).trim().split('\n')[0] }));
  });
}

module.exports = { findChromium, startServer };
