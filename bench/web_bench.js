// The page's figures in headless Chromium on SwiftShader, median of 3 runs each:
//   node bench/web_bench.js [--quick] [--full] [SITE_DIR]    (default build-web/site)
// (node modules from tests/web: `npm ci` there first). Time to first frame, bytes sent (as
// transferred, compressed where the server had a .gz copy) and the game's own frames a second
// (window.sirenPage.frames: the frames it drew, not the browser's animation frames) at
// 1280x720 in the menu, on foot and driving, and driving on the 844x390 page at device pixel
// ratio 3.
//   The menu twice: as played (the game paces menus at 30 a second, 15 when idle: the figure
// is its pacing) and with that pacing off (?no-menu-pace&frame-cap=0: what it can draw, bound
// by the browser's 60 animation frames a second), which is the one the 60 fps goal reads.
//   Default: the tier the page picks, at 1280x720 and at 844x390 DPR 3 (what the goals read).
// --quick: 1280x720 only. --full: also both tiers forced (?quality=high, ?quality=low) at
// 1280x720. A run goes through the first run's screens into Free Roam (about a minute on a busy
// machine): the default is 9 runs, --quick 6, --full 21.
// Fails when a run's work did not happen: no frames drawn, no policeman, a car that did not move.
'use strict';
const path = require('path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'harness.js'));

const args = process.argv.slice(2);
const quick = args.includes('--quick'), full = args.includes('--full');
const site = path.resolve(args.find(a => !a.startsWith('--')) || path.join(__dirname, '..', 'build-web', 'site'));
// The menu's window ends before it turns idle (3 s without a touch).
const RUNS = 3, SECONDS = 2.5, MENU_SECONDS = 2;

function median(xs) { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }
function dist(a, b) { return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The game's frames over `seconds` of the page's clock.
async function gameFps(t, what, seconds = SECONDS) {
  const count = () => t.page.evaluate(() => [window.sirenPage.frames, performance.now()]);
  const [f0, t0] = await count();
  await h.sleep(seconds * 1000);
  const [f1, t1] = await count();
  if (f1 - f0 < 3) throw new Error(`${what}: the game drew ${f1 - f0} frames in ${seconds} s`);
  return (f1 - f0) * 1000 / (t1 - t0);
}

// Through the first run's menus into Free Roam, closing the ads on the way; returns the probe.
async function toPlay(t) {
  await h.tap(t, 'PCFlagNextButton');
  await h.tap(t, 'daily_reward_claim', 30);
  await h.tap(t, 'daily_reward_popup_ok');
  await h.tap(t, 'daily_reward_close');
  await h.tap(t, 'Menu Play', 30);
  await h.tap(t, 'select');
  await h.closeAd(t, 30);
  await h.tap(t, 'Mode Free Roam');
  await h.closeAd(t, 30);
  await h.waitScene(t, 'PCGamePlay', 60);
  const u = await h.until('the briefing or an ad', async () => {
    const x = await h.ui(t); const ok = h.widget(x, 'PCOkButton');
    return x && (x.full_screen_ad || (ok && ok.interactable)) ? x : null;
  }, 30);
  if (u.full_screen_ad) await h.closeAd(t, 5);
  await h.tap(t, 'PCOkButton', 30);
}

// One run in a fresh context. kind 'play': first frame, bytes, the paced menu, on foot and
// driving; kind 'menu': the menu with its pacing off.
async function run(browser, server, { quality, width = 1280, height = 720, dpr = 1, kind }) {
  const t = await h.openPage(browser, { width, height, dpr });
  const query = [];
  if (quality) query.push(`quality=${quality}`);
  if (width !== 1280) query.push(`window=${width}x${height}`);
  if (kind === 'menu') query.push('no-menu-pace', 'frame-cap=0');
  const before = server.bytes();
  await t.page.goto(server.url + (query.length ? '?' + query.join('&') : ''));
  const first = await h.until('the first frame', () => t.page.evaluate(() =>
    (window.Module && Module.sirenFirstFrame) || (window.sirenPage && window.sirenPage.firstFrameMs) || null), 60);
  const out = { first, bytes: server.bytes() - before };
  await h.waitScene(t, 'PCMainMenu', 60);
  await h.closeAd(t, 30);
  // A flag chosen just now: the menu is not idle for the next 3 s.
  await h.tap(t, 'Flag Italy');
  out.menu = await gameFps(t, 'the menu', MENU_SECONDS);
  if (kind === 'play') {
    await toPlay(t);
    const u = await h.ui(t);
    if (!u.policeman) throw new Error('on foot: no policeman');
    out.foot = await gameFps(t, 'on foot');
    const [wx, wy] = h.centre(h.widget(await h.ui(t), 'personButton[1]').box);
    await h.down(t, 0, wx, wy);
    await h.until('the car', async () => { const x = await h.ui(t); return x && !x.policeman && h.widget(x, 'vehicleButton[0]'); }, 30);
    await h.up(t, 0);
    const [gx, gy] = h.centre(h.widget(await h.ui(t), 'vehicleButton[0]').box);
    await h.down(t, 0, gx, gy);
    await h.sleep(1000);
    const from = (await h.ui(t)).vehicle;
    out.car = await gameFps(t, 'driving');
    const to = (await h.ui(t)).vehicle;
    await h.up(t, 0);
    const moved = from && to ? dist(from.position, to.position) : 0;
    if (!(moved > 2)) throw new Error(`driving: the car moved ${moved.toFixed(2)} m with the gas held`);
  }
  out.tier = await t.page.evaluate(() => window.sirenPage.quality);
  await t.ctx.close();
  if (!(out.first > 0)) throw new Error(`no first frame (${JSON.stringify(out)})`);
  return out;
}

(async () => {
  const server = await h.serve(site);
  const browser = await h.launchChromium();
  const pages = [{ name: '1280x720 picked tier' }];
  if (full) pages.push({ name: '1280x720 high', quality: 'high' }, { name: '1280x720 low', quality: 'low' });
  if (!quick) pages.push({ name: '844x390 DPR 3 picked tier', width: 844, height: 390, dpr: 3 });
  const rows = [];
  const started = Date.now();
  for (const p of pages) {
    const play = [], menu = [];
    for (let k = 0; k < RUNS; k++) play.push(await run(browser, server, { ...p, kind: 'play' }));
    if (!p.width) for (let k = 0; k < RUNS; k++) menu.push(await run(browser, server, { ...p, kind: 'menu' }));
    const m = f => median(play.map(f));
    rows.push([p.name, [...new Set(play.map(r => r.tier))].join('/'), m(r => r.first).toFixed(0), (m(r => r.bytes) / 1e6).toFixed(2),
      m(r => r.menu).toFixed(1), menu.length ? median(menu.map(r => r.menu)).toFixed(1) : '-',
      m(r => r.foot).toFixed(1), m(r => r.car).toFixed(1)]);
    process.stderr.write(`${p.name} done (${((Date.now() - started) / 1000).toFixed(0)} s)\n`);
  }
  await browser.close();
  await server.close();
  const head = ['page', 'tier drawn', 'first frame ms', 'MB sent', 'menu fps paced', 'menu fps unpaced', 'on foot fps', 'driving fps'];
  const widths = head.map((_, i) => Math.max(head[i].length, ...rows.map(r => r[i].length)));
  const line = r => r.map((x, i) => i === 0 ? x.padEnd(widths[i]) : x.padStart(widths[i])).join('  ');
  console.log(line(head));
  for (const r of rows) console.log(line(r));
  console.log('fps: the game\'s own frames. menu paced: as played, the game\'s 30 a second for menus; ' +
    'unpaced: ?no-menu-pace&frame-cap=0, bound by the browser\'s 60 animation frames a second.');
})().catch(e => { console.error(e); process.exit(1); });
