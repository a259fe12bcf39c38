// Writes FILE.gz and FILE.br beside each file named, at the strongest settings: the server sends
// them in the files' place (scripts/serve-web), and so can any server that looks for them.
//   node compress.js FILE...
const fs = require('fs');
const zlib = require('zlib');
for (const file of process.argv.slice(2)) {
  const data = fs.readFileSync(file);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(data, { level: 9 }));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(data, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
}
