#!/usr/bin/env node
// Turns the glyph art of the character generator (rk_font.txt) into its 2048-byte
// image: 256 glyphs of 8 rows, bit 5 the leftmost of six columns, stored inverted
// (a 0 bit is lit; bits 7-6 lie outside the cell and stay 1). Glyphs 80h-FFh are
// 00h-7Fh with lit and dark exchanged.
//   node make_rk_font.js rk_font.txt rk_font.bin
'use strict';
const fs = require('fs');

const [artPath, outPath] = process.argv.slice(2);
const GLYPH_ROWS = 8;
const GLYPH_COLUMNS = 6;
const DRAWN = 0x80;

function fail(line, message) {
  process.stderr.write(artPath + ':' + line + ': ' + message + '\n');
  process.exit(1);
}

// Each glyph as its rows of lit-pixel bits (bit 5 leftmost).
const glyphs = new Array(DRAWN).fill(null);
let current = null;
fs.readFileSync(artPath, 'utf8').split('\n').forEach((text, index) => {
  const line = index + 1;
  const header = /^([0-9A-F]{2})(\s|$)/.exec(text);
  if (header) {
    const code = parseInt(header[1], 16);
    if (code >= DRAWN) fail(line, 'codes above 7Fh are generated, not drawn');
    if (glyphs[code]) fail(line, 'glyph ' + header[1] + ' drawn twice');
    current = glyphs[code] = [];
    current.line = line;
  } else if (/^[#.]+$/.test(text) && text.length === GLYPH_COLUMNS) {
    if (!current || current.length === GLYPH_ROWS) fail(line, 'row outside a glyph');
    let bits = 0;
    for (const mark of text) bits = (bits << 1) | (mark === '#' ? 1 : 0);
    current.push(bits);
  } else if (text.trim() !== '' && !text.startsWith('# ') && text !== '#') {
    fail(line, 'not a header, a row of six marks or a comment');
  }
});

const out = Buffer.alloc(2 * DRAWN * GLYPH_ROWS);
glyphs.forEach((rows, code) => {
  if (!rows) fail(0, 'glyph ' + code.toString(16).toUpperCase().padStart(2, '0') + ' is not drawn');
  if (rows.length !== GLYPH_ROWS) fail(rows.line, 'a glyph has eight rows');
  rows.forEach((bits, row) => {
    out[code * GLYPH_ROWS + row] = ~bits & 0xFF;
    out[(code + DRAWN) * GLYPH_ROWS + row] = 0xC0 | bits;
  });
});
fs.writeFileSync(outPath, out);
