// The page's offline copy: on install every file the build lists in
// build.json is put in a cache named after the build, and from then on the
// page is served from it, network or not. A new build has a new name here, so
// the browser installs it beside the old one, which goes when it takes over.
'use strict';

const BUILD = '@BUILD@';
const CACHE = `surgery-${BUILD}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const info = await (await fetch('build.json', { cache: 'no-cache' })).json();
    const names = ['./', 'build.json', ...info.files.map((f) => f.name)];
    await cache.addAll(names.map((n) => new Request(n.split('/').map(encodeURIComponent).join('/'), { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('surgery-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
