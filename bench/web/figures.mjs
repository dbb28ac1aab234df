// The web build's figures, each beside the desktop's where there is one, measured in one run:
//   node bench/web/figures.mjs SITE DESKTOP_PROGRAM
// 1. the recorded level 1 (tests/fixtures/replay) replayed headless: frame CPU time and the
//    whole run, web (Node) against the desktop release build, and both state hashes;
// 2. the page's transfer size, each file gzipped as a static host would send it;
// 3. page load to the first frame that takes a tap, in headless Chromium from localhost;
// 4. frames per second during play and during the win show at 540x960 under SwiftShader.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { launch, openPage, serve, sourceRoot } from "../../tests/web/harness.mjs";

const [site, desktop] = process.argv.slice(2);
if (!site || !desktop) {
  console.error("usage: figures.mjs SITE DESKTOP_PROGRAM");
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const fixture = path.join(sourceRoot, "tests/fixtures/replay/level1-won.input");
const frames = "1509";
const row = (name, value, extra = "") => console.log(`${name.padEnd(44)} ${String(value).padStart(12)} ${extra}`);

function run(cmd, args) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(cmd, args, { encoding: "utf8", maxBuffer: 64 << 20 });
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const out = r.stdout + r.stderr;
  const cpu = /frame cpu time \(average\): ([0-9.]+) ms/.exec(out);
  const hash = /state hash: ([0-9a-f]+)/.exec(out);
  return { seconds, cpuMs: cpu ? Number(cpu[1]) : NaN, hash: hash ? hash[1] : "none", code: r.status, out };
}

// 1. The same recorded level in both builds, three times each, the best of each kept. The page's
// program has no CPU clock of its own, so a step is measured alike for both from the outside: the
// whole run less a run of one frame (start-up, loading, the first frame), over the frames between.
const best = (runs) => runs.reduce((a, b) => (b.seconds < a.seconds ? b : a));
const replay = (which, n) => {
  const data = fs.mkdtempSync("/tmp/gluesort-figures-");
  const args = ["--frames", n, "--stats"];
  const r = which === "desktop"
    ? run(desktop, ["--headless", "--assets", path.join(sourceRoot, "assets"), "--data-dir", data, "--input", fixture, ...args])
    : run(process.execPath, ["--no-experimental-fetch", path.join(here, "replay.mjs"), site, fixture, ...args]);
  fs.rmSync(data, { recursive: true, force: true });
  return r;
};
const desk = [], web = [], desk1 = [], web1 = [];
for (let i = 0; i < 3; ++i) {
  desk.push(replay("desktop", frames));
  web.push(replay("web", frames));
  desk1.push(replay("desktop", "1"));
  web1.push(replay("web", "1"));
}
const d = best(desk), w = best(web);
const stepMs = (all, one) => ((best(all).seconds - best(one).seconds) * 1000) / (Number(frames) - 1);
const dStep = stepMs(desk, desk1), wStep = stepMs(web, web1);
console.log(`level 1 replayed (${frames} frames), best of 3`);
row("desktop play step (ms)", dStep.toFixed(3), `(its own CPU clock says ${d.cpuMs.toFixed(3)})`);
row("web (Node) play step (ms)", wStep.toFixed(3), `ratio ${(wStep / dStep).toFixed(2)} (goal <= 1.6)`);
row("desktop whole level (s)", d.seconds.toFixed(2));
row("web (Node) whole level (s)", w.seconds.toFixed(2), `ratio ${(w.seconds / d.seconds).toFixed(2)} (goal <= 1.6)`);
row("desktop state hash", d.hash);
row("web state hash", w.hash, d.hash === w.hash ? "same" : "DIFFERENT");
if (w.code !== 0) console.log(w.out.split("\n").slice(-10).join("\n"));

// 2. What a static host with gzip sends.
let raw = 0, gz = 0;
for (const f of fs.readdirSync(site)) {
  const bytes = fs.readFileSync(path.join(site, f));
  raw += bytes.length;
  gz += zlib.gzipSync(bytes, { level: 9 }).length;
}
row("page files, raw (MB)", (raw / 1e6).toFixed(2));
row("page transfer, gzipped (MB)", (gz / 1e6).toFixed(2), "(goal <= 12)");

// 3 and 4 in the browser.
const server = await serve(site);
const browser = await launch();
const state = (page) => page.evaluate(() => {
  if (typeof Module === "undefined" || !Module._gluesort_page_state) return null;
  const at = Module._gluesort_page_state();
  let end = at;
  while (Module.HEAPU8[end]) ++end;
  return JSON.parse(new TextDecoder().decode(Module.HEAPU8.subarray(at, end)));
}).catch(() => null);

const loads = [];
for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await openPage(context);
  const t0 = Date.now();
  await page.goto(server.url + "index.html");
  for (;;) {
    const s = await state(page);
    if (s && s.state === "LevelStart" && Array.isArray(s.startAt)) break;
    await page.waitForTimeout(10);
  }
  loads.push((Date.now() - t0) / 1000);
  await context.close();
}
loads.sort();
row("load to the first frame that takes a tap (s)", loads[1].toFixed(2), `median of 3 (goal <= 3); ${loads.map((x) => x.toFixed(2)).join(", ")}`);

{
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await openPage(context);
  await page.goto(server.url + "index.html?autoplay=win&levels=1");
  const spans = { play: { frames: 0, seconds: 0 }, show: { frames: 0, seconds: 0 } };
  const kind = (s) => (s.state === "LevelPlaying" ? "play" : ["None", "Freez", "Show", "Rotate"].includes(s.state) ? "show" : null);
  let last = null, lastAt = 0;
  const deadline = Date.now() + 240000;
  while (Date.now() < deadline) {
    const s = await state(page);
    const now = Date.now();
    if (s && last && kind(s) && kind(s) === kind(last)) {
      spans[kind(s)].frames += s.frames - last.frames;
      spans[kind(s)].seconds += (now - lastAt) / 1000;
    }
    if (s) {
      last = s;
      lastAt = now;
      if (s.level === 2 && s.state !== "Rotate" && s.state !== "Show") break;
    }
    await page.waitForTimeout(250);
  }
  for (const [k, v] of Object.entries(spans))
    row(`frames per second, ${k} (540x960, SwiftShader)`, v.seconds ? (v.frames / v.seconds).toFixed(1) : "n/a", `${v.frames} frames in ${v.seconds.toFixed(1)} s`);
  await context.close();
}
await browser.close();
await server.stop();
