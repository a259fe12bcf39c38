// Writes the page's service worker, DIR/sw.js, from web/sw.js: the files it keeps and its cache's
// name, "siren-city-" and a hash of those files' names and contents.
//   node service_worker.js TEMPLATE DIR FILE...
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

function cacheName(dir, files) {
  const hash = crypto.createHash('sha256');
  for (const f of files) {
    hash.update(f + '\0');
    hash.update(fs.readFileSync(path.join(dir, f)));
  }
  return 'siren-city-' + hash.digest('hex').slice(0, 16);
}

module.exports = { cacheName };

if (require.main === module) {
  const [template, dir, ...files] = process.argv.slice(2);
  if (!template || !dir || files.length === 0) {
    console.error('usage: node service_worker.js TEMPLATE DIR FILE...');
    process.exit(2);
  }
  const text = fs.readFileSync(template, 'utf8')
    .replace('@CACHE@', cacheName(dir, files))
    .replace('@FILES@', JSON.stringify(files));
  fs.writeFileSync(path.join(dir, 'sw.js'), text);
}
