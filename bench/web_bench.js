// The page's figures in headless Chromium on SwiftShader, median of 3 runs each:
//   node bench/web_bench.js [SITE_DIR]      (default build-web/site; node modules from tests/web)
// time to first frame, bytes sent (as transferred, compressed where the server had a .gz copy),
// and frames a second at 1280x720 in the menu, on foot and driving on both tiers, and driving on
// the 844x390 page at device pixel ratio 3. Fails when a run drew no frames.
'use strict';
const path = require('path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'harness.js'));

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web', 'site'));
const RUNS = 3, SECONDS = 4;

function median(xs) { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }

// Frames a second as the page's animation frames: the game draws in them, so in play (capped at
// 60) they are its frames; the menus draw at 30 or 15 inside them, which this does not see.
async function fps(t) {
  return t.page.evaluate(secs => new Promise(resolve => {
    let n = 0; const t0 = performance.now();
    function f() { n++; if (performance.now() - t0 < secs * 1000) requestAnimationFrame(f); else resolve(n / ((performance.now() - t0) / 1000)); }
    requestAnimationFrame(f);
  }), SECONDS);
}

async function toMenu(t) {
  await h.waitScene(t, 'PCMainMenu', 60);
  await h.closeAd(t, 30);
}

// One run: a fresh context, through the menus to the scene asked for; returns the figures.
async function run(browser, server, { quality, width = 1280, height = 720, dpr = 1, where }) {
  const t = await h.openPage(browser, { width, height, dpr });
  const query = [`quality=${quality}`];
  if (width !== 1280) query.push(`window=${width}x${height}`);
  const before = server.bytes();
  await t.page.goto(server.url + '?' + query.join('&'));
  const first = await h.until('the first frame', () => t.page.evaluate(() =>
    (window.Module && Module.sirenFirstFrame) || (window.sirenPage && window.sirenPage.firstFrameMs) || null), 60);
  const bytes = server.bytes() - before;
  await toMenu(t);
  const out = { first, bytes };
  if (where === 'menu') {
    await h.tap(t, 'PCFlagNextButton').catch(() => {});
    out.fps = await fps(t);
  } else {
    await h.tap(t, 'Flag Italy');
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
    const w = h.widget(await h.ui(t), 'personButton[1]');
    const [wx, wy] = h.centre(w.box);
    if (where === 'foot') {
      out.fps = await fps(t);
    } else {
      await h.down(t, 0, wx, wy);
      await h.until('the car', async () => { const x = await h.ui(t); return x && !x.policeman && h.widget(x, 'vehicleButton[0]'); }, 20);
      await h.up(t, 0);
      const gas = h.widget(await h.ui(t), 'vehicleButton[0]');
      const [gx, gy] = h.centre(gas.box);
      await h.down(t, 0, gx, gy);
      await h.sleep(1500);
      out.fps = await fps(t);
      await h.up(t, 0);
    }
  }
  await t.ctx.close();
  if (!(out.fps > 0) || !(out.first > 0)) throw new Error(`no frames drawn (${JSON.stringify(out)})`);
  return out;
}

(async () => {
  const server = await h.serve(site);
  const browser = await h.launchChromium();
  const cases = [];
  for (const quality of ['low', 'high']) for (const where of ['menu', 'foot', 'car'])
    cases.push({ name: `1280x720 ${quality} ${where}`, quality, where });
  cases.push({ name: '844x390 DPR 3 low car', quality: 'low', where: 'car', width: 844, height: 390, dpr: 3 });
  const rows = [];
  for (const c of cases) {
    const runs = [];
    for (let k = 0; k < RUNS; k++) runs.push(await run(browser, server, c));
    rows.push([c.name, median(runs.map(r => r.first)).toFixed(0), (median(runs.map(r => r.bytes)) / 1e6).toFixed(2), median(runs.map(r => r.fps)).toFixed(1)]);
    process.stderr.write(`${c.name} done\n`);
  }
  await browser.close();
  await server.close();
  const head = ['page', 'first frame ms', 'MB sent', 'fps'];
  const widths = head.map((_, i) => Math.max(head[i].length, ...rows.map(r => r[i].length)));
  const line = r => r.map((x, i) => i === 0 ? x.padEnd(widths[i]) : x.padStart(widths[i])).join('  ');
  console.log(line(head));
  for (const r of rows) console.log(line(r));
})().catch(e => { console.error(e); process.exit(1); });
