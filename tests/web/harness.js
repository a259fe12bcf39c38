// What the browser tests and the bench share: a local server for the site, headless Chromium
// with SwiftShader, touch through CDP, and the page's probe (Module.siren_ui()) to find widgets.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.css': 'text/css',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.ico': 'image/x-icon',
};

// Serves `root` on 127.0.0.1 at a free port; a `.gz` copy beside a file goes to a client that
// takes gzip. Resolves to {url, close, bytes()} where bytes() is what went over the wire so far.
function serve(dir) {
  const root = path.resolve(dir);
  let sent = 0;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    }
    const data = fs.readFileSync(body);
    headers['Content-Length'] = data.length;
    res.writeHead(200, headers);
    res.end(data);
    sent += data.length;
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, bytes: () => sent, close: () => new Promise(r => server.close(r)) });
    });
  });
}

function chromiumPath() {
  if (process.env.SIREN_CHROMIUM) return process.env.SIREN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  return null;
}

const CHROMIUM_FLAGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--autoplay-policy=no-user-gesture-required'];

async function launchChromium() {
  const exe = chromiumPath();
  if (!exe) throw new Error('no Chromium: install Debian\'s chromium (scripts/install-web-deps) or set SIREN_CHROMIUM');
  const { chromium } = require('playwright-core');
  const args = [...CHROMIUM_FLAGS];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: exe, headless: true, args });
}

// Every uncaught error of any page opened here: a run must end with none.
const pageErrors = [];

// A page of its own context, touch only (no mouse is ever moved), with the game's console kept.
async function openPage(browser, { width = 1280, height = 720, dpr = 1, context = null } = {}) {
  const ctx = context || await browser.newContext({ viewport: { width, height }, deviceScaleFactor: dpr, hasTouch: true, isMobile: false });
  const page = await ctx.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => { log.push('page error: ' + e.message); pageErrors.push(e.message); });
  const cdp = await ctx.newCDPSession(page);
  return { ctx, page, log, cdp, fingers: new Map() };
}

function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

// Polls fn() until it returns something truthy; throws with `what` after `seconds`.
async function until(what, fn, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last && !(last.reachable)) return last;
    } catch (e) { last = e.message; }
    await sleep(100);
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}` + (last ? ` (last: ${JSON.stringify(last).slice(0, 300)})` : ''));
}

// The probe's JSON, with a `box` on each widget: its rect in the page's CSS pixels. Runs in the
// page (any browser's), so it is plain script.
function pageUi() {
  if (typeof Module === 'undefined' || typeof Module.siren_ui !== 'function') return null;
  const u = Module.siren_ui();
  const c = document.querySelector('canvas').getBoundingClientRect();
  const map = r => {
    const sx = c.width / u.canvas[0], sy = c.height / u.canvas[1];
    return [c.left + r[0] * sx, c.top + r[1] * sy, c.left + r[2] * sx, c.top + r[3] * sy];
  };
  for (const w of u.widgets || []) w.box = map(w.rect);
  if (u.ad_close) u.ad_close_box = map(u.ad_close);
  u.css = [c.left, c.top, c.width, c.height];
  return u;
}

async function ui(t) { return t.page.evaluate(pageUi); }

function widget(u, name) { return u && (u.widgets || []).find(w => w.name === name && !w.covered); }
function centre(box) { return [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2]; }

// Fingers by id: every event carries all the fingers down, as a touch screen reports them.
async function touchSend(t, type) {
  const touchPoints = [...t.fingers.entries()].map(([id, [x, y]]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 }));
  await t.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}
async function down(t, id, x, y) { t.fingers.set(id, [x, y]); await touchSend(t, 'touchStart'); }
async function move(t, id, x, y) { t.fingers.set(id, [x, y]); await touchSend(t, 'touchMove'); }
// A finger that lifts while others stay: the others' next report leaves it out.
async function up(t, id) {
  t.fingers.delete(id);
  await touchSend(t, t.fingers.size ? 'touchMove' : 'touchEnd');
}

// Waits for the widget to be on screen and reachable, then taps its centre with one finger.
async function tap(t, name, seconds = 30) {
  const w = await until(`${name} to be interactable`, async () => {
    const u = await ui(t);
    const x = widget(u, name);
    if (!x || !x.interactable || u.full_screen_ad) return { reachable: (u && u.widgets || []).filter(w => w.interactable && !w.covered).map(w => w.name), ad: u && u.full_screen_ad };
    return x;
  }, seconds);
  const [x, y] = centre(w.box);
  await down(t, 0, x, y);
  await sleep(80);
  await up(t, 0);
  await sleep(150);
  return w;
}

// Waits for a full-screen ad and taps its close button.
async function closeAd(t, seconds = 30) {
  const u = await until('a full-screen ad', async () => { const x = await ui(t); return x && x.ad_close_box ? x : null; }, seconds);
  const [x, y] = centre(u.ad_close_box);
  await down(t, 0, x, y);
  await sleep(80);
  await up(t, 0);
  await until('the ad to close', async () => { const x = await ui(t); return x && !x.full_screen_ad; }, 10);
}

async function waitScene(t, name, seconds = 60) {
  return until(`scene ${name}`, async () => { const u = await ui(t); return u && u.scene === name ? u : null; }, seconds);
}

function text(u, name) { const w = (u.widgets || []).find(x => x.name === name); return w ? w.text : undefined; }

// Size, number of distinct colours and share of lit samples (on a grid of samples) of an 8-bit RGB(A) PNG, so a test
// can tell a drawn picture from a blank or flat one.
function pngStats(file) {
  const zlib = require('zlib');
  const buf = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6)) throw new Error(`${file}: not an 8-bit RGB(A) PNG`);
      type = data[9];
    } else if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = v & 255;
    }
  }
  const seen = new Set();
  let lit = 0;
  for (let gy = 0; gy < 48; gy++) for (let gx = 0; gx < 64; gx++) {
    const o = Math.floor((gy + 0.5) * height / 48) * stride + Math.floor((gx + 0.5) * width / 64) * bpp;
    seen.add((px[o] >> 3) << 10 | (px[o + 1] >> 3) << 5 | px[o + 2] >> 3);
    if (Math.max(px[o], px[o + 1], px[o + 2]) > 24) lit++;
  }
  // lit: the share of samples brighter than the page's black background.
  return { width, height, colours: seen.size, lit: lit / (64 * 48) };
}

module.exports = { serve, chromiumPath, launchChromium, openPage, until, sleep, ui, widget, centre,
  down, move, up, tap, closeAd, waitScene, text, pngStats, pageUi, pageErrors, CHROMIUM_FLAGS };
