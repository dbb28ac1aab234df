// The harness on a page of our own: WebGL2 draws under SwiftShader, and the data folder outlives
// a reload, or says once that it cannot.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { colourCount, launch, openPage, serve, until } from "./harness.mjs";

const folder = process.env.GLUESORT_PROBE_DIR;
let server, browser;

before(async () => {
  assert.ok(folder, "GLUESORT_PROBE_DIR names the built probe page");
  server = await serve(folder);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

test("probe draws WebGL2 with no console error", async () => {
  const context = await browser.newContext();
  const page = await openPage(context);
  await page.goto(server.url);
  await until(page, () => typeof Module !== "undefined" && Module._probe_frames && Module._probe_frames() > 3);
  assert.ok(colourCount(await page.screenshot()) >= 8, "the eight bands are on the canvas");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("probe keeps its data folder across a reload", async () => {
  const context = await browser.newContext();
  const page = await openPage(context);
  await page.goto(server.url);
  await until(page, () => typeof Module !== "undefined" && Module._probe_frames && Module._probe_frames() > 0);
  assert.equal(await page.evaluate(() => Module.gluesortStorage.state()), "persistent");
  for (let i = 0; i < 3; ++i) await page.click("canvas");
  assert.equal(await page.evaluate(() => Module.gluesortStorage.written()), "persistent");
  await page.reload();
  await until(page, () => typeof Module !== "undefined" && Module._probe_frames && Module._probe_frames() > 0);
  assert.equal(await page.evaluate(() => Module._probe_taps()), 3);
  await context.close();
});

// A private window without IndexedDB, and a quota that refuses the write: the page goes on and
// says it once, in the console and on the page.
for (const [name, init] of [
  ["no IndexedDB", () => Object.defineProperty(window, "indexedDB", { get: () => undefined })],
  ["full quota", () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException("quota", "QuotaExceededError"); };
  }],
]) {
  test(`probe plays on and says once that progress is not kept: ${name}`, async () => {
    const context = await browser.newContext();
    await context.addInitScript(init);
    const page = await openPage(context);
    await page.goto(server.url);
    await until(page, () => typeof Module !== "undefined" && Module._probe_frames && Module._probe_frames() > 2);
    for (let i = 0; i < 2; ++i) {
      await page.click("canvas");
      await page.evaluate(() => Module.gluesortStorage.written());
    }
    assert.equal(await page.evaluate(() => Module._probe_taps()), 2, "the page still takes taps");
    assert.equal(await page.evaluate(() => Module.gluesortStorage.state()), "unavailable");
    const said = page.lines.filter((l) => l.text.startsWith("Progress will not be kept"));
    assert.equal(said.length, 1, JSON.stringify(page.lines));
    assert.equal(await page.locator("#storage-note").count(), 1);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
