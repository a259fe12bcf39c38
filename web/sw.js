// The page's service worker: it keeps every file of the page for offline play. The build writes
// the list and the cache's name, a hash of the files (web/service_worker.js), so a new build is a
// new worker: it fills a cache of its own, takes over at once and drops the older caches.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;
const PREFIX = 'siren-city-';

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: the files of this build, not what an older one left there.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    // A file that could not be fetched leaves no half-filled cache behind; the older one stays.
    .catch((err) => caches.delete(CACHE).then(() => { throw err; }))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page's address with any parameters is index.html);
// everything else from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name).then((hit) => {
    if (hit) return hit;
    // Dropped by the browser since: fetched again and kept.
    return fetch(name).then((response) => {
      if (response.ok) cache.put(name, response.clone());
      return response;
    });
  })));
});
