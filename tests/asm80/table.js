// Runs the firmware's pinned assembler (its 8080 mode, through the same calls its
// command line makes) over many small sources at once: a JSON array of sources
// in the file named first. Prints a line for each: "OK" and the bytes as
// address:hex pieces, or "ERROR" and the assembler's message.
'use strict';
const fs = require('fs');
const path = require('path');

const assembler = path.join(__dirname, '../../firmware/node_modules/asm80');
const ASM = require(path.join(assembler, 'asm.js'));
const Monolith = require(path.join(assembler, 'monolith.js'));

const [casesPath, includeDir] = process.argv.slice(2);
ASM.fileGet((name) => {
  try {
    return fs.readFileSync(path.resolve(includeDir || '.', name)) + '';
  } catch (e) {
    return null;
  }
});

// The assembler reports its progress on the console; only our lines go out.
const print = console.log.bind(console);
console.log = () => {};

for (const source of JSON.parse(fs.readFileSync(casesPath, 'latin1'))) {
  const [error, result] = ASM.compile(source, Monolith.I8080);
  if (error) {
    print('ERROR ' + String(error.msg || error).replace(/\n/g, ' '));
    continue;
  }
  const pieces = [];
  for (const line of ASM.hex(result[0]).split('\n')) {
    if (!line.startsWith(':') || line.slice(7, 9) !== '00') continue;
    pieces.push(line.slice(3, 7) + ':' + line.slice(9, line.length - 2));
  }
  print(['OK', ...pieces].join(' '));
}
