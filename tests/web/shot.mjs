// A picture of the web page in headless Chromium (SwiftShader's WebGL), as the browser tests see it:
//   node tests/web/shot.mjs SITE OUT.png [QUERY] [SECONDS]
// e.g. node tests/web/shot.mjs build/web/site /tmp/page.png "?autoplay=win&levels=1" 20
import { fakeCollector, launch, openPage, serve } from "./harness.mjs";

const [site, out, query = "", seconds = "3"] = process.argv.slice(2);
if (!site || !out) {
  console.error("usage: shot.mjs SITE OUT.png [QUERY] [SECONDS]");
  process.exit(2);
}
const server = await serve(site);
const browser = await launch();
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  await fakeCollector(context);  // the page's analytics stay on this machine
  const page = await openPage(context);
  await page.goto(server.url + "index.html" + query);
  await page.waitForTimeout(Number(seconds) * 1000);
  await page.screenshot({ path: out });
  for (const l of page.lines) if (l.type === "error" || l.type === "warning") console.log(`[page ${l.type}] ${l.text}`);
  console.log(out);
} finally {
  await browser.close();
  await server.stop();
}
