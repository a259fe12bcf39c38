// Checks the built page is installable and kept whole offline: the manifest reads and names
// icons that are there at the sizes it says, index.html links it, and sw.js keeps every file of
// the site under the cache name those files give (a stale sw.js would keep an older build).
//   node check_site.js SITE_DIR
const fs = require('fs');
const path = require('path');
const { cacheName } = require('./service_worker.js');

const dir = process.argv[2];
const faults = [];
const fault = (text) => faults.push(text);
const read = (name) => fs.readFileSync(path.join(dir, name));

// Width and height from a PNG's header chunk; null when it is no PNG.
function pngSize(data) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (data.length < 24 || !data.subarray(0, 8).equals(signature) || data.toString('ascii', 12, 16) !== 'IHDR') return null;
  return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

let manifest = null;
try {
  manifest = JSON.parse(read('manifest.webmanifest'));
} catch (err) {
  fault('manifest.webmanifest: ' + err.message);
}
if (manifest) {
  for (const [key, want] of [['name', 'Siren City'], ['start_url', './'], ['display', 'fullscreen'], ['orientation', 'landscape']])
    if (manifest[key] !== want) fault(`manifest: ${key} is ${JSON.stringify(manifest[key])}, not ${JSON.stringify(want)}`);
  for (const key of ['short_name', 'theme_color', 'background_color'])
    if (typeof manifest[key] !== 'string' || !manifest[key]) fault(`manifest: no ${key}`);
  const icons = Array.isArray(manifest.icons) ? manifest.icons : [];
  for (const sizes of ['192x192', '512x512'])
    for (const purpose of ['any', 'maskable'])
      if (!icons.some((i) => i.sizes === sizes && (i.purpose || 'any').split(' ').includes(purpose)))
        fault(`manifest: no ${sizes} ${purpose} icon`);
  for (const icon of icons) {
    let size = null;
    try {
      size = pngSize(read(icon.src));
    } catch (err) {
      fault(`manifest: icon ${icon.src}: ${err.message}`);
      continue;
    }
    if (!size) fault(`manifest: icon ${icon.src} is no PNG`);
    else if (`${size[0]}x${size[1]}` !== icon.sizes) fault(`manifest: icon ${icon.src} is ${size[0]}x${size[1]}, not ${icon.sizes}`);
  }
}

const html = read('index.html').toString();
for (const [what, re] of [['the manifest', /<link rel="manifest" href="manifest\.webmanifest">/],
                          ['an apple-touch-icon', /<link rel="apple-touch-icon"[^>]* href="([^"]+)"/]]) {
  const m = re.exec(html);
  if (!m) fault(`index.html links no ${what}`);
  else if (m[1] && !fs.existsSync(path.join(dir, m[1]))) fault(`index.html links ${m[1]}, which is not there`);
}
if (!/serviceWorker\.register\('sw\.js'\)/.test(html)) fault('index.html registers no sw.js');

let sw = '';
try {
  sw = read('sw.js').toString();
} catch (err) {
  fault('sw.js: ' + err.message);
}
const files = /const FILES = (\[[^\n]*\]);/.exec(sw);
const cache = /const CACHE = '([^']+)';/.exec(sw);
if (sw && (!files || !cache)) fault('sw.js names no FILES or CACHE');
if (files && cache) {
  const kept = JSON.parse(files[1]);
  // Every file of the site but the worker itself and the compressed copies of the others.
  const site = fs.readdirSync(dir).filter((f) => f !== 'sw.js' && !/\.(gz|br)$/.test(f) &&
                                                   fs.statSync(path.join(dir, f)).isFile());
  for (const f of site) if (!kept.includes(f)) fault(`sw.js does not keep ${f}`);
  const missing = kept.filter((f) => !fs.existsSync(path.join(dir, f)));
  for (const f of missing) fault(`sw.js keeps ${f}, which is not there`);
  if (!missing.length && cache[1] !== cacheName(dir, kept))
    fault(`sw.js's cache ${cache[1]} is not the files' ${cacheName(dir, kept)}: it is older than they are`);
}

if (faults.length) {
  for (const f of faults) console.error('check_site: ' + f);
  process.exit(1);
}
console.log(`check_site: ${dir}: manifest, icons and sw.js agree`);
