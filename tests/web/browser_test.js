// The page in headless Chromium, played with touch events only, as a player's fingers would.
//   node browser_test.js FLOW SITE_DIR OUT_DIR
// FLOW: first_run | reload_keeps_progress | phone_dpr3. Screenshots go to OUT_DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const [flow, site, out] = process.argv.slice(2);
if (!flow || !site || !out) {
  console.error('usage: node browser_test.js FLOW SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

function check(ok, what) {
  if (!ok) throw new Error('check failed: ' + what);
  console.log('ok: ' + what);
}

async function shot(t, name) {
  const file = path.join(out, `${flow}-${name}.png`);
  await t.page.screenshot({ path: file });
  const s = h.pngStats(file);
  console.log(`screenshot ${file} (${s.width}x${s.height}, ${s.colours} colours sampled)`);
  check(s.colours >= 8, `${name}: the page drew a picture, not a flat screen`);
  return file;
}

function dist(a, b) { return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The first run up to the mode selection: the app-open ad's close button, a flag, Next, the
// daily reward's Claim, its OK and Close, Play, Select and the interstitial's close.
async function firstRunToModes(t, flag) {
  await h.waitScene(t, 'PCMainMenu', 60);
  await h.closeAd(t, 30);
  await h.tap(t, flag);
  await shot(t, 'flags');
  await h.tap(t, 'PCFlagNextButton');
  const claim = await h.tap(t, 'daily_reward_claim', 30);
  const popup = await h.until('the reward pop-up', async () => h.text(await h.ui(t), 'daily_reward_popup_text'), 10);
  check(/100 Coins/.test(popup), `the daily reward gives 100 coins ("${popup}")`);
  await shot(t, 'daily-reward');
  await h.tap(t, 'daily_reward_popup_ok');
  await h.tap(t, 'daily_reward_close');
  await h.tap(t, 'Menu Play', 30);
  const coins = h.text(await h.ui(t), 'cashBarText');
  await shot(t, 'garage');
  await h.tap(t, 'select');
  await h.closeAd(t, 30);
  return { claim, coins };
}

// Two fingers on foot: one holds Walk, the other drags the look pad; the policeman moves.
async function walk(t) {
  const u = await h.ui(t);
  const pad = h.widget(u, 'personButton[0]'), walkBtn = h.widget(u, 'personButton[1]');
  check(walkBtn && pad && u.policeman, 'on foot: the walk button, the look pad and the policeman are there');
  const from = u.policeman.position;
  const [wx, wy] = h.centre(walkBtn.box);
  const [lx, ly] = h.centre(pad.box);
  await h.down(t, 0, wx, wy);
  await h.down(t, 1, lx, ly);
  // Sampled as it goes: the walk may bring him to the car, which he then gets into.
  let last = from;
  let trace = [];
  // The look finger drags right and back, so he still faces where he started to.
  for (let k = 1; k <= 20; k++) {
    await h.move(t, 1, lx + (10 - Math.abs(10 - k)) * 6, ly);
    const x = await h.ui(t);
    if (!x.policeman) { trace.push('in the car'); break; }
    last = x.policeman.position;
    trace.push(dist(from, last).toFixed(1));
    await h.sleep(60);
  }
  console.log('walked: ' + trace.join(' '));
  const moved = dist(from, last);
  check(moved > 1.5, `the policeman walked ${moved.toFixed(2)} m with two fingers down`);
  await shot(t, 'walking');
  // On to the car: the game seats him once he is beside it.
  await h.until('the policeman to get into the car', async () => {
    const x = await h.ui(t);
    return x && !x.policeman && h.widget(x, 'vehicleButton[0]');
  }, 20);
  await h.up(t, 1);
  await h.up(t, 0);
  console.log('ok: the policeman got into the car');
}

// Two fingers in the car: the gas pedal and the right steer button held together.
async function drive(t) {
  const u = await h.until('the car and its pedals', async () => {
    const x = await h.ui(t);
    return x && x.vehicle && h.widget(x, 'vehicleButton[0]') ? x : null;
  }, 20);
  const from = u.vehicle.position;
  const [gx, gy] = h.centre(h.widget(u, 'vehicleButton[0]').box);
  const [sx, sy] = h.centre(h.widget(u, 'vehicleButton[3]').box);
  await h.down(t, 0, gx, gy);
  await h.down(t, 1, sx, sy);
  // Held until the car is going (it may still be seating him when the fingers go down).
  let mid = u;
  const trace = [];
  for (let k = 0; k < 40 && !(mid.vehicle.speed_kmh > 15 && dist(from, mid.vehicle.position) > 3); k++) {
    await h.sleep(250);
    mid = await h.ui(t);
    trace.push(mid.vehicle.speed_kmh.toFixed(0));
  }
  console.log('km/h: ' + trace.join(' '));
  await shot(t, 'driving');
  await h.up(t, 1);
  await h.up(t, 0);
  const moved = dist(from, mid.vehicle.position);
  check(mid.vehicle.speed_kmh > 10, `the car sped up to ${mid.vehicle.speed_kmh.toFixed(1)} km/h with two fingers down`);
  check(moved > 3, `the car moved ${moved.toFixed(1)} m`);
}

// Into a level: the briefing's OK once the play scene is there (and the ad over it closed).
async function play(t) {
  await h.waitScene(t, 'PCGamePlay', 60);
  const u = await h.until('the briefing or an ad', async () => {
    const x = await h.ui(t);
    const ok = h.widget(x, 'PCOkButton');
    return x && (x.full_screen_ad || (ok && ok.interactable)) ? x : null;
  }, 30);
  if (u.full_screen_ad) await h.closeAd(t, 5);
  await h.tap(t, 'PCOkButton', 30);
}

const FLOWS = {
  // The whole first run at 1280x720, then career level 1 on foot.
  async first_run(browser, url) {
    const t = await h.openPage(browser);
    await t.page.goto(url);
    await firstRunToModes(t, 'Flag Italy');
    await h.tap(t, 'Mode Career');
    await shot(t, 'levels');
    await h.tap(t, 'Level1Button');
    await play(t);
    await shot(t, 'level-1');
    await walk(t);
    await drive(t);
  },

  // Coins and country survive a reload (saved through the browser's store); then a drive.
  async reload_keeps_progress(browser, url) {
    const t = await h.openPage(browser);
    await t.page.goto(url);
    await h.waitScene(t, 'PCMainMenu', 60);
    await h.closeAd(t, 30);
    await h.tap(t, 'Flag Japan');
    await h.tap(t, 'PCFlagNextButton');
    await h.tap(t, 'daily_reward_claim', 30);
    await h.tap(t, 'daily_reward_popup_ok');
    await h.tap(t, 'daily_reward_close');
    const before = await h.until('the main menu', async () => { const u = await h.ui(t); return h.widget(u, 'Menu Play') ? u : null; }, 30);
    const coins = h.text(before, 'MenuCoins');
    check(coins !== undefined && Number(coins) >= 100, `the coins label shows the reward (${coins})`);
    const glow = await countryGlow(t);
    await h.tap(t, 'PCFlagPannelBackButton');

    await t.page.reload();
    await h.waitScene(t, 'PCMainMenu', 60);
    await h.closeAd(t, 30);
    const after = await h.until('the main menu after the reload', async () => { const u = await h.ui(t); return h.widget(u, 'Menu Play') && !u.full_screen_ad ? u : null; }, 40);
    check(h.text(after, 'MenuCoins') === coins, `the coins are the same after the reload (${h.text(after, 'MenuCoins')} = ${coins})`);
    check(!h.widget(after, 'PCFlagNextButton'), 'the flag panel does not open again at start');
    check(await countryGlow(t) === glow, `the chosen country is the same after the reload (${glow})`);
    await shot(t, 'after-reload');
    await h.tap(t, 'PCFlagPannelBackButton');
    await h.tap(t, 'Menu Play');
    await h.tap(t, 'select');
    await h.closeAd(t, 30);
    await h.tap(t, 'Mode Free Roam');
    await h.closeAd(t, 30);
    await play(t);
    await walk(t);
    await drive(t);
  },

  // A phone on its side: 844x390 CSS pixels at device pixel ratio 3, through to a drive.
  async phone_dpr3(browser, url) {
    const t = await h.openPage(browser, { width: 844, height: 390, dpr: 3 });
    // The window option keeps the canvas at the phone's CSS size whatever the page's own layout.
    await t.page.goto(url + '?window=844x390');
    await firstRunToModes(t, 'Flag France');
    await h.tap(t, 'Mode Free Roam');
    await h.closeAd(t, 30);
    await play(t);
    await walk(t);
    await drive(t);
    const px = await t.page.evaluate(() => { const c = document.querySelector('canvas'); return [c.width, c.height, devicePixelRatio]; });
    console.log(`canvas ${px[0]}x${px[1]} at device pixel ratio ${px[2]}`);
    check(px[2] === 3, 'the page runs at device pixel ratio 3');
  },
};

// Opens the flag panel from the menu and names the flag whose glow is on.
async function countryGlow(t) {
  let u = await h.ui(t);
  if (!h.widget(u, 'PCFlagPannelBackButton')) {
    await h.tap(t, 'Menu Country');
    u = await h.until('the flag panel', async () => { const x = await h.ui(t); return h.widget(x, 'PCFlagPannelBackButton') ? x : null; }, 10);
  }
  const glows = u.widgets.filter(w => /^PCFlagGlow\[\d+\]$/.test(w.name));
  check(glows.length === 1, `one flag glows (${glows.map(w => w.name).join(', ')})`);
  return glows[0].name;
}

(async () => {
  if (!FLOWS[flow]) throw new Error('no flow ' + flow);
  const server = await h.serve(site);
  const browser = await h.launchChromium();
  let failed = null;
  try {
    await FLOWS[flow](browser, server.url);
  } catch (e) {
    failed = e;
  }
  for (const ctx of browser.contexts()) for (const p of ctx.pages()) {
    await p.screenshot({ path: path.join(out, `${flow}-last.png`) }).catch(() => {});
  }
  await browser.close();
  await server.close();
  if (!failed && h.pageErrors.length) failed = new Error('page errors:\n  ' + h.pageErrors.join('\n  '));
  if (failed) {
    console.error(`FAILED ${flow}: ${failed.stack || failed}`);
    process.exit(1);
  }
  console.log('ok: no page error');
  console.log(`passed ${flow}`);
})().catch(e => { console.error(e); process.exit(1); });
