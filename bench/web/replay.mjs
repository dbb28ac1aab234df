// Runs the web build's program in Node on a recorded input, as the desktop program runs it:
//   node --no-experimental-fetch bench/web/replay.mjs SITE INPUT ARGS...
// The input file is copied into the program's file system as /replay.input; ARGS are the
// program's own (--frames N --stats --hash-at ...). Prints what the program prints.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import vm from "node:vm";

const [site, input, ...args] = process.argv.slice(2);
if (!site || !input) {
  console.error("usage: replay.mjs SITE INPUT ARGS...");
  process.exit(2);
}
const program = path.resolve(site, "gluesort.js");
const recorded = fs.readFileSync(path.resolve(input));
// The program finds its preloaded store beside itself.
process.chdir(path.dirname(program));
// The store: the packed archive beside the page, or the folder preloaded into the program.
const pack = path.join(path.dirname(program), "gluesort.pack");
const packed = fs.existsSync(pack) ? fs.readFileSync(pack) : null;
const programArgs = ["--headless", "--assets", packed ? "/gluesort.pack" : "/assets", "--input", "/replay.input", ...args];
// The program reads its command line from node's own.
process.argv = [process.argv[0], program, ...programArgs];
const Module = {
  arguments: programArgs,
  preRun: [(m) => {
    m.FS.writeFile("/replay.input", recorded);
    if (packed) m.FS.writeFile("/gluesort.pack", packed);
  }],
  print: (t) => console.log(t),
  printErr: (t) => console.error(t),
  onExit: (code) => process.exit(code),
};
// The program's script declares its own Module; run inside a function whose parameter of that
// name it then keeps, as a page's script keeps the Module its page set up.
// Node 20 has no navigator, which the page asks for its language.
globalThis.navigator ??= { language: "en-US", languages: ["en-US"], userAgent: "node" };
const source = fs.readFileSync(program, "utf8");
const run = vm.runInThisContext(`(function (Module, require, module, __filename, __dirname) {${source}\n})`, { filename: program });
run(Module, createRequire(program), { exports: {} }, program, path.dirname(program));
