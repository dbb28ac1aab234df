// The game's page in headless Chromium: it loads clean and draws, a finger or the mouse starts a
// level and catches balls, progress outlives a reload, a hidden page stands still, and bad input
// ends in a line in the console or a message in the page, never a blank canvas.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import crypto from "node:crypto";
import { colourCount, fakeCollector, launch, openPage, serve, until } from "./harness.mjs";

// The page's folder: named, or the last line the web build's script printed into a file.
const site = process.env.GLUESORT_WEB_SITE ||
  (process.env.GLUESORT_WEB_SITE_FILE && fs.readFileSync(process.env.GLUESORT_WEB_SITE_FILE, "utf8").trim().split("\n").pop());
let server, browser;

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, "index.html")), "GLUESORT_WEB_SITE names the built page");
  server = await serve(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// The game's state through its exported hook (bot/PageProbe.h), or null before it runs.
function readState(page) {
  return page.evaluate(() => {
    if (typeof Module === "undefined" || !Module.calledRun || !Module._gluesort_page_state || !Module.HEAPU8) return null;
    const at = Module._gluesort_page_state();
    let end = at;
    while (Module.HEAPU8[end]) ++end;
    return JSON.parse(new TextDecoder().decode(Module.HEAPU8.subarray(at, end)));
  }).catch(() => null);
}

async function waitState(page, check, what, timeout = 60000) {
  const deadline = Date.now() + timeout;
  let s = null;
  while (Date.now() < deadline) {
    s = await readState(page);
    if (s && check(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}; console ${JSON.stringify(page.lines.slice(-10))}`);
}

// A screen point of the game (pixels from the bottom left) in the page's CSS pixels.
async function toPage(page, s, [x, y]) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (x * box.width) / s.screen[0], y: box.y + ((s.screen[1] - y) * box.height) / s.screen[1] };
}

async function open(context, query = "") {
  context.collector = context.collector || (await fakeCollector(context));
  const page = await openPage(context);
  await page.goto(server.url + "index.html" + query);
  return page;
}

const startPanel = (s) => s.state === "LevelStart" && s.panel === "UIStartPanel" && Array.isArray(s.startAt);

// A sweep of the finger over the board, in steps: the bead follows the drag and catches what it passes.
function sweep(box) {
  const points = [];
  for (let row = 0; row < 6; ++row) {
    const y = box.y + box.height * (0.35 + 0.06 * row);
    for (let i = 0; i <= 10; ++i) {
      const t = row % 2 ? 1 - i / 10 : i / 10;
      points.push({ x: box.x + box.width * (0.2 + 0.6 * t), y });
    }
  }
  return points;
}

async function dragCatches(page, press, move, release) {
  const box = await page.locator("#canvas").boundingBox();
  const points = sweep(box);
  let most = 0;
  await press(points[0]);
  for (const p of points) {
    await move(p);
    const s = await readState(page);
    most = Math.max(most, s ? s.held : 0);
    if (most > 0) break;
  }
  await release(points[points.length - 1]);
  return most;
}

test("page loads with no console error and draws the start panel", async () => {
  const context = await browser.newContext();
  const page = await open(context);
  await waitState(page, startPanel, "the start panel");
  await page.waitForTimeout(500);
  const colours = colourCount(await page.screenshot());
  assert.ok(colours >= 40, `the start panel is drawn (${colours} colours)`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

for (const [name, contextOptions, act] of [
  ["touch", { hasTouch: true, isMobile: true }, (page) => ({
    tap: (p) => page.touchscreen.tap(p.x, p.y),
    async drag() {
      const cdp = await page.context().newCDPSession(page);
      const touch = (type, p) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
      return dragCatches(page, (p) => touch("touchStart", p), (p) => touch("touchMove", p), () => touch("touchEnd"));
    },
  })],
  ["mouse", {}, (page) => ({
    tap: (p) => page.mouse.click(p.x, p.y),
    drag: () => dragCatches(page, async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
      (p) => page.mouse.move(p.x, p.y), () => page.mouse.up()),
  })],
]) {
  test(`a ${name} tap starts the level and a ${name} drag over the balls catches them`, async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, ...contextOptions });
    const page = await open(context);
    const s = await waitState(page, startPanel, "the start panel");
    const pointer = act(page);
    await pointer.tap(await toPage(page, s, s.startAt));
    await waitState(page, (t) => t.state === "LevelPlaying", "the level to start");
    await page.waitForTimeout(1500);  // the balls are spawned in batches and land
    const held = await pointer.drag();
    assert.ok(held > 0, "the bead caught balls under the drag");
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test("the first tap starts the sound and the game goes on", async () => {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await open(context);
  const s = await waitState(page, startPanel, "the start panel");
  await page.mouse.click(...Object.values(await toPage(page, s, s.startAt)));
  const started = await waitState(page, (t) => t.state === "LevelPlaying", "the level to start", 20000);
  await waitState(page, (t) => t.frames > started.frames + 30, "frames after the sound started", 20000);
  await context.close();
});

test("the autoplayer wins level 1 and after a reload the level panel says LEVEL 2", async () => {
  const context = await browser.newContext();
  const page = await open(context, "?autoplay=win&levels=1");
  await waitState(page, (s) => s.level === 2, "the win of level 1", 180000);
  assert.equal(await page.evaluate(() => Module.gluesortStorage.written()), "persistent");
  await page.goto(server.url + "index.html");
  const s = await waitState(page, startPanel, "the start panel after the reload");
  assert.equal(s.levelText, "LEVEL 2");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a hidden page does not advance the game clock", async () => {
  const context = await browser.newContext();
  const page = await open(context);
  await waitState(page, startPanel, "the start panel");
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(200);
  const before = await readState(page);
  await page.waitForTimeout(1500);
  const during = await readState(page);
  assert.equal(during.gameTime, before.gameTime, "the clock stood still while hidden");
  await setHidden(false);
  await waitState(page, (s) => s.gameTime > during.gameTime, "the clock to go on once shown");
  await context.close();
});

test("a bad query value gets one console line and the game still starts", async () => {
  const context = await browser.newContext();
  const page = await open(context, "?seed=seven&levels=1");
  await waitState(page, startPanel, "the start panel");
  const lines = page.lines.filter((l) => /seed/i.test(l.text));
  assert.equal(lines.length, 1, JSON.stringify(page.lines));
  await context.close();
});

test("a missing archive shows the message in the page", async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "gluesort-site-"));
  for (const f of fs.readdirSync(site)) {
    if (!/\.(data|pack)$/.test(f)) fs.copyFileSync(path.join(site, f), path.join(copy, f));
  }
  const partial = await serve(copy);
  try {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.goto(partial.url + "index.html");
    await page.locator("#message").waitFor({ state: "visible", timeout: 30000 });
    const text = await page.locator("#message").innerText();
    assert.ok(text.length > 20, text);
    await context.close();
  } finally {
    await partial.stop();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("analytics go out over the browser's fetch, gzipped and signed", async () => {
  const context = await browser.newContext();
  const page = await open(context, "?autoplay=win&levels=1");
  await waitState(page, (s) => s.state === "LevelPlaying", "the level to start");
  await page.evaluate(() => new Promise((r) => setTimeout(r, 10500)));  // past the flush interval
  const requests = context.collector;
  const settings = fs.readFileSync(path.join(process.env.GLUESORT_SOURCE_ROOT || path.resolve("../.."), "assets/LarkspinSettings.record.json"), "utf8");
  const secret = /"GameAnalyticsSecretKey": "([0-9a-f]+)"/.exec(settings)[1];
  assert.ok(requests.some((r) => r.route === "init"), JSON.stringify(requests.map((r) => r.path)));
  const events = requests.filter((r) => r.route === "events");
  assert.ok(events.length > 0, "a batch of events was sent");
  for (const r of requests) {
    assert.equal(r.headers["content-encoding"], "gzip");
    assert.ok(r.body, "the body inflates to JSON");
    const expected = crypto.createHmac("sha256", secret).update(r.raw).digest("base64");
    assert.equal(r.headers["authorization"], expected, "signed with the secret key over the gzip body");
  }
  const names = events.flatMap((r) => r.body).map((e) => e.category + ":" + (e.event_id || ""));
  assert.ok(names.some((n) => n.startsWith("progression:Start:Level_0001")), names.join(", "));
  assert.deepEqual(page.errors, []);
  await context.close();
});
