// Debian's firefox-esr driven over WebDriver BiDi, the protocol it serves itself (the remote
// agent), with node's own WebSocket: no browser download and no driver in between.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

function firefoxPath() {
  if (process.env.SIREN_FIREFOX) return process.env.SIREN_FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  return null;
}

// A profile of its own that keeps Firefox off the network and out of its first-run pages; the
// remote agent sets its own recommended preferences on top.
const PREFS = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'app.normandy.enabled': false,
  'services.settings.server': 'data:,',
  'messaging-system.rsexperimentloader.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.update.enabled': false,
  'extensions.update.enabled': false,
  'media.autoplay.default': 0,
  // Headless it finds no GPU and blocks WebGL; Mesa's software GL draws it.
  'webgl.force-enabled': true,
};

class Firefox {
  // Starts firefox-esr headless on a free port; resolves once its BiDi session is open.
  static async launch({ exe = firefoxPath(), width = 1280, height = 720, seconds = 60, prefs = {}, env = {} } = {}) {
    if (!exe) throw new Error('no firefox-esr');
    if (typeof WebSocket === 'undefined') throw new Error('this node has no WebSocket (run it with --experimental-websocket)');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'siren-firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'),
      Object.entries({ ...PREFS, ...prefs }).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n') + '\n');
    const args = ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0',
      `--width=${width}`, `--height=${height}`, 'about:blank'];
    const child = spawn(exe, args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', ...env } });
    const ff = new Firefox(child, profile);
    const opened = new Promise((resolve, reject) => {
      let err = '';
      const timer = setTimeout(() => reject(new Error(`firefox did not open its remote agent in ${seconds} s:\n${err.slice(-2000)}`)), seconds * 1000);
      const look = chunk => {
        err += chunk;
        const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(err);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      };
      child.stderr.on('data', look);
      child.stdout.on('data', look);
      child.on('error', e => { clearTimeout(timer); reject(new Error(`${exe} did not start: ${e.message}`)); });
      child.on('exit', code => { clearTimeout(timer); reject(new Error(`firefox exited (${code}) before its remote agent opened:\n${err.slice(-2000)}`)); });
    });
    try {
      const url = await opened;
      await ff.connect(url.replace(/\/$/, '') + '/session');
      await ff.send('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
    } catch (e) {
      child.kill('SIGKILL');
      fs.rmSync(profile, { recursive: true, force: true });
      throw e;
    }
    return ff;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.waiting = new Map();
    this.events = [];
    this.listeners = [];
  }

  connect(url) {
    return new Promise((resolve, reject) => {
      const ws = this.ws = new WebSocket(url);
      ws.onopen = () => resolve();
      ws.onerror = e => reject(new Error('BiDi socket: ' + (e.message || 'error')));
      ws.onclose = () => {
        for (const w of this.waiting.values()) w.reject(new Error('the BiDi socket closed'));
        this.waiting.clear();
      };
      ws.onmessage = m => {
        const msg = JSON.parse(m.data);
        if (msg.id !== undefined && this.waiting.has(msg.id)) {
          const w = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          if (msg.type === 'error') w.reject(new Error(`${w.method}: ${msg.error}: ${msg.message}`));
          else w.resolve(msg.result);
        } else if (msg.type === 'event') {
          this.events.push(msg);
          for (const f of this.listeners) f(msg);
        }
      };
    });
  }

  send(method, params = {}, seconds = 60) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.waiting.delete(id); reject(new Error(`${method}: no answer in ${seconds} s`)); }, seconds * 1000);
      this.waiting.set(id, {
        method,
        resolve: r => { clearTimeout(timer); resolve(r); },
        reject: e => { clearTimeout(timer); reject(e); },
      });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }

  on(f) { this.listeners.push(f); }

  // Runs `expression` in the page; its value comes back through JSON (so it must be plain data).
  async evaluate(context, expression) {
    const r = await this.send('script.evaluate', {
      expression: `JSON.stringify((() => { return ${expression}; })())`,
      target: { context }, awaitPromise: false, resultOwnership: 'none',
    });
    if (r.type === 'exception') throw new Error('page: ' + (r.exceptionDetails && r.exceptionDetails.text));
    const v = r.result && r.result.value;
    return v === undefined ? undefined : JSON.parse(v);
  }

  // Ends the session and waits for the browser to go; kills only its own process if it lingers.
  async close() {
    const gone = new Promise(r => { if (this.child.exitCode !== null) r(); else this.child.on('exit', r); });
    try { await this.send('browser.close', {}, 10); } catch (e) { /* killed below */ }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 10000);
    await gone;
    clearTimeout(timer);
    try { this.ws.close(); } catch (e) { /* closed */ }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { Firefox, firefoxPath };
