// Runs the web build's program in Node on a recorded input, as the desktop program runs it:
//   node --no-experimental-fetch bench/web/replay.mjs SITE INPUT ARGS...
// The input file is copied into the program's file system as /replay.input; ARGS are the
// program's own (--frames N --stats --hash-at ...). Prints what the program prints.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const [site, input, ...args] = process.argv.slice(2);
if (!site || !input) {
  console.error("usage: replay.mjs SITE INPUT ARGS...");
  process.exit(2);
}
const program = path.resolve(site, "gluesort.js");
const recorded = fs.readFileSync(input);
globalThis.Module = {
  arguments: ["--headless", "--assets", "/assets", "--data-dir", "/tmp-data", "--input", "/replay.input", ...args],
  preRun: [(m) => (m.FS || globalThis.FS).writeFile("/replay.input", recorded)],
  print: (t) => console.log(t),
  printErr: (t) => console.error(t),
  onExit: (code) => process.exit(code),
};
createRequire(import.meta.url)(program);
