#!/usr/bin/env node
// Derives the console font (256 glyphs of 8 x 16 pixels in CP866 order, bit 7
// leftmost, 1 = lit) from GNU Unifont's hex file. Run by hand when the mapping
// changes; its output, console_font.bin, is committed so that the build does not
// need Unifont.
//   node make_console_font.js [/usr/share/unifont/unifont.hex] [console_font.bin]
'use strict';
const fs = require('fs');

const hexPath = process.argv[2] || '/usr/share/unifont/unifont.hex';
const outPath = process.argv[3] || 'console_font.bin';

// Code 00h stays blank; 01h-1Fh are the display symbols the console shows for
// control codes (the cursor is 04h, branch marks 18h/19h).
const controlSymbols = [
  0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
  0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
  0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
  0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
];

// CP866 80h-FFh.
const upperHalf = [];
for (let c = 0x410; c <= 0x43F; c++) upperHalf.push(c);
upperHalf.push(
  0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
  0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
  0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580);
for (let c = 0x440; c <= 0x44F; c++) upperHalf.push(c);
upperHalf.push(
  0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
  0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0);

const codePoints = [null, ...controlSymbols];
for (let c = 0x20; c <= 0x7E; c++) codePoints.push(c);
codePoints.push(0x2302);
codePoints.push(...upperHalf);
if (codePoints.length !== 256) throw new Error('mapping has ' + codePoints.length + ' codes');

const glyphs = new Map();
for (const line of fs.readFileSync(hexPath, 'latin1').split('\n')) {
  const colon = line.indexOf(':');
  if (colon > 0) glyphs.set(parseInt(line.slice(0, colon), 16), line.slice(colon + 1).trim());
}

const out = Buffer.alloc(256 * 16);
codePoints.forEach((cp, code) => {
  if (cp === null) return;
  const hex = glyphs.get(cp);
  if (!hex) throw new Error('Unifont has no glyph U+' + cp.toString(16));
  if (hex.length !== 32) throw new Error('U+' + cp.toString(16) + ' is not 8 pixels wide');
  for (let row = 0; row < 16; row++) out[code * 16 + row] = parseInt(hex.substr(row * 2, 2), 16);
});
fs.writeFileSync(outPath, out);
