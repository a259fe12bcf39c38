// The page once in Debian's firefox-esr, headless, over WebDriver BiDi (bidi.js): it must start,
// draw the game's own frames, show the first run's menu once the app-open ad is closed with a
// click, keep its files offline (the service worker), and raise no page error nor log one.
//   node firefox_test.js SITE_DIR OUT_DIR      (exit 77: no firefox-esr here, skipped)
// Headless, Firefox draws WebGL through Mesa's software GL only with an X display to open it
// on, so the test starts an Xvfb of its own (never shown: the browser stays headless).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

// Node 20 keeps its WebSocket behind a flag; later ones have it on.
if (typeof WebSocket === 'undefined' && !process.execArgv.includes('--experimental-websocket')) {
  const c = spawn(process.execPath, ['--experimental-websocket', '--no-warnings', ...process.argv.slice(1)], { stdio: 'inherit' });
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => c.kill(sig));
  c.on('exit', code => process.exit(code === null ? 1 : code));
  return;
}

const h = require('./harness');
const { Firefox, firefoxPath } = require('./bidi');

const SKIP = 77;
const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node firefox_test.js SITE_DIR OUT_DIR');
  process.exit(2);
}

function check(ok, what) {
  if (!ok) throw new Error('check failed: ' + what);
  console.log('ok: ' + what);
}

// Stopped by CTest's timeout or a ^C, the browser and the display it started go with it.
const children = [], profiles = [];
for (const sig of ['SIGINT', 'SIGTERM']) {
  process.on(sig, () => {
    for (const c of children) { try { c.kill('SIGKILL'); } catch (e) { /* gone */ } }
    for (const d of profiles) fs.rmSync(d, { recursive: true, force: true });
    process.exit(1);
  });
}

// An Xvfb on a display it picks itself (-displayfd), so parallel runs never meet.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x720x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    children.push(x);
    let got = '', err = '';
    const timer = setTimeout(() => { x.kill(); reject(new Error('Xvfb did not start in 20 s: ' + err)); }, 20000);
    x.on('error', e => { clearTimeout(timer); reject(new Error(`no Xvfb (${e.message}): firefox-esr needs an X display for WebGL; scripts/install-deps installs xvfb`)); });
    x.stderr.on('data', d => { err += d; });
    x.stdio[3].on('data', d => {
      got += d;
      if (/\n/.test(got)) { clearTimeout(timer); resolve({ display: ':' + got.trim(), stop: () => x.kill() }); }
    });
    x.on('exit', code => { clearTimeout(timer); reject(new Error(`Xvfb exited (${code}): ${err}`)); });
  });
}

// A click with the mouse (Firefox's desktop pages have no touch events unless a touch screen is
// there); the game takes it as a tap.
async function click(ff, context, [x, y]) {
  await ff.send('input.performActions', {
    context,
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 80 }, { type: 'pointerUp', button: 0 }] }],
  });
}

(async () => {
  const exe = firefoxPath();
  if (!exe) {
    console.log('SKIPPED: no firefox-esr on this machine (scripts/install-web-deps installs it; SIREN_FIREFOX names another)');
    process.exit(SKIP);
  }
  fs.mkdirSync(out, { recursive: true });
  const xvfb = await startXvfb();
  const server = await h.serve(site);
  const errors = [], log = [];
  let failed = null, context = null, ff = null;
  try {
    ff = await Firefox.launch({ exe, env: { DISPLAY: xvfb.display } });
    children.push(ff.child);
    profiles.push(ff.profile);
    ff.on(e => {
      if (e.method !== 'log.entryAdded') return;
      const p = e.params;
      if (p.type === 'javascript') errors.push(p.text);
      else log.push(`${p.level}: ${p.text}`);
    });
    await ff.send('session.subscribe', { events: ['log.entryAdded'] });
    context = (await ff.send('browsingContext.getTree', {})).contexts[0].context;
    await ff.send('browsingContext.setViewport', { context, viewport: { width: 1280, height: 720 } });
    await ff.send('browsingContext.navigate', { context, url: server.url, wait: 'complete' });
    const probe = () => ff.evaluate(context, `(${h.pageUi.toString()})()`);
    const page = () => ff.evaluate(context, 'window.sirenPage');

    const started = await h.until('the first frame', async () => {
      const p = await page();
      return p && p.status !== 'loading' ? p : null;
    }, 90);
    check(started.status === 'running', `the page runs the game (it shows "${started.status}")`);
    console.log(`first frame at ${started.firstFrameMs.toFixed(0)} ms, ${started.quality} tier, world at ${started.worldScale}x`);
    check(started.drawable[0] === 1280 && started.drawable[1] === 720, `the game draws at the page's size (${started.drawable.join('x')})`);

    const u = await h.until('the main menu and its app-open ad', async () => {
      const x = await probe();
      return x && x.scene === 'PCMainMenu' && x.ad_close_box ? x : null;
    }, 90);
    await click(ff, context, h.centre(u.ad_close_box));
    const menu = await h.until('the ad to close and the flags to show', async () => {
      const x = await probe();
      return x && !x.full_screen_ad && h.widget(x, 'PCFlagNextButton') ? x : null;
    }, 30);
    check(menu.widgets.some(w => /^Flag /.test(w.name) && w.interactable), 'the first run\'s flags are on screen, reachable');

    // The game's own frames go on (the menu draws at 30 a second at most, 15 when left alone;
    // Mesa's software GL on a busy machine sets a slower pace of its own).
    const before = (await page()).frames;
    await h.sleep(3000);
    const after = (await page()).frames;
    check(after - before >= 3, `the game drew ${after - before} frames in 3 s`);

    const shot = await ff.send('browsingContext.captureScreenshot', { context });
    const file = path.join(out, 'firefox-menu.png');
    fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
    const s = h.pngStats(file);
    console.log(`screenshot ${file} (${s.width}x${s.height}, ${s.colours} colours sampled, ${(s.lit * 100).toFixed(0)}% lit)`);
    check(s.colours >= 8 && s.lit >= 0.2, 'the screenshot shows the game, not a blank or flat page');

    const end = await page();
    check(end.status === 'running', `the page still runs (${end.status})`);
    // The offline copy: the service worker the page asks for once it draws.
    const sw = await h.until('the service worker', async () => {
      const p = await page();
      return p.serviceWorker === 'active' || p.serviceWorker === 'failed' ? p.serviceWorker : null;
    }, 30);
    check(sw === 'active', `the service worker keeps the page's files (${sw})`);
  } catch (e) {
    failed = e;
    if (context) {
      try {
        const shot = await ff.send('browsingContext.captureScreenshot', { context }, 10);
        fs.writeFileSync(path.join(out, 'firefox-last.png'), Buffer.from(shot.data, 'base64'));
      } catch (e2) { /* no picture */ }
    }
  }
  if (ff) await ff.close();
  await server.close();
  xvfb.stop();
  const errorLines = log.filter(l => l.startsWith('error:'));
  if (errorLines.length) console.log('console errors:\n  ' + errorLines.join('\n  '));
  if (!failed && errors.length) failed = new Error('page errors:\n  ' + errors.join('\n  '));
  if (!failed && errorLines.length) failed = new Error('the game logged errors (above)');
  if (failed) {
    console.error('the page\'s log:\n  ' + log.slice(-40).join('\n  '));
    console.error(`FAILED firefox: ${failed.stack || failed}`);
    process.exit(1);
  }
  console.log('ok: no page error, no error logged');
  console.log('passed firefox');
})().catch(e => { console.error(e); process.exit(1); });
