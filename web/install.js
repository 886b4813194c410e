// What makes the page behave like an app on a tablet: the offline copy (the
// service worker), fullscreen on the first tap where the browser allows it,
// and sound that keeps trying to start on every tap until it runs (a blocked
// first try must not leave the game silent for good).

export function installed(audio) {
  const params = new URLSearchParams(location.search);
  let askedFullscreen = params.get('fullscreen') === '0';
  const tap = () => {
    audio.unlock();
    if (askedFullscreen) return;
    askedFullscreen = true;
    const root = document.documentElement;
    const standalone = window.matchMedia && window.matchMedia('(display-mode: standalone)').matches;
    if (!standalone && !document.fullscreenElement && root.requestFullscreen) {
      // Refused outside a gesture or by the browser's settings: the page plays on as it is.
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  };
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown']) {
    window.addEventListener(type, tap, { capture: true, passive: true });
  }

  if ('serviceWorker' in navigator && params.get('offline') !== '0') {
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.info('surgery: no offline copy:', e && e.message);
    });
  }
}
