// Turns the assembler's Intel HEX into a program file: the machine's tape block
// as a file. E6h, start and end (high byte first, the end inclusive), the bytes,
// then 00h 00h E6h and the checksum (high, low) as the monitor's F82Ah computes it.
// Gaps between the records are filled with 00h.
'use strict';
const fs = require('fs');

const [hexPath, outPath] = process.argv.slice(2);
if (!hexPath || !outPath) {
  console.error('usage: node make_program.js program.hex program.rk');
  process.exit(2);
}

const memory = new Map();
for (const line of fs.readFileSync(hexPath, 'latin1').split(/\r?\n/)) {
  if (!line.startsWith(':')) continue;
  const bytes = Buffer.from(line.slice(1), 'hex');
  const count = bytes[0];
  const address = (bytes[1] << 8) | bytes[2];
  const type = bytes[3];
  if (type === 1) break;
  if (type !== 0) throw new Error(`${hexPath}: record type ${type} is not handled`);
  for (let i = 0; i < count; i++) memory.set((address + i) & 0xffff, bytes[4 + i]);
}
if (memory.size === 0) throw new Error(`${hexPath}: no bytes`);

const addresses = [...memory.keys()];
const start = Math.min(...addresses);
const end = Math.max(...addresses);
const block = Buffer.alloc(end - start + 1);
for (const [address, value] of memory) block[address - start] = value;

// For each byte the low byte adds it; for every byte but the last the high byte
// adds it and the carry out of the low byte.
let low = 0;
let high = 0;
block.forEach((value, i) => {
  const sum = low + value;
  low = sum & 0xff;
  if (i < block.length - 1) high = (high + value + (sum >> 8)) & 0xff;
});

const out = Buffer.concat([
  Buffer.from([0xe6, start >> 8, start & 0xff, end >> 8, end & 0xff]),
  block,
  Buffer.from([0x00, 0x00, 0xe6, high, low]),
]);
fs.writeFileSync(outPath, out);
