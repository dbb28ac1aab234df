// What the browser tests share: the static server, Debian's headless Chromium with SwiftShader's
// WebGL, a page that records its console, and a look at a screenshot's colours.
import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../..");

/// Serves a folder through the project's own static server on a free port; stop() ends it.
export async function serve(folder) {
  const child = spawn("python3", [path.join(sourceRoot, "scripts/web-serve.py"), folder, "--port", "0", "--quiet"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  let seen = "";
  const url = await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`web-serve exited with ${code}: ${seen}`)));
  });
  return {
    url,
    async stop() {
      if (child.exitCode !== null) return;
      child.kill("SIGTERM");
      await once(child, "exit");
    },
  };
}

export const chromiumPath = process.env.GLUESORT_CHROMIUM || "/usr/lib/chromium/chromium-headless-shell";

/// Debian's headless shell with WebGL2 on SwiftShader, as a machine without a GPU has it.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath,
    // Without the background services a closed network refuses Chromium's own connections at start.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
}

/// A page whose console lines and uncaught errors are kept in page.lines and page.errors.
export async function openPage(context, { width = 540, height = 960 } = {}) {
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  page.lines = [];
  page.errors = [];
  page.on("console", (m) => {
    page.lines.push({ type: m.type(), text: m.text() });
    if (m.type() === "error") page.errors.push(m.text());
    if (process.env.GLUESORT_WEB_VERBOSE) console.log(`[page ${m.type()}] ${m.text()}`);
  });
  page.on("pageerror", (e) => page.errors.push(String(e)));
  return page;
}

/// Stands in for the analytics collector the page posts to: every request under
/// https://sandbox-api.gameanalytics.com is answered here and kept (route, headers, inflated body),
/// so no test reaches the network.
export async function fakeCollector(context) {
  const requests = [];
  const cors = {
    "Access-Control-Allow-Origin": "*",
    "Access-Control-Allow-Headers": "Authorization, Content-Type, Content-Encoding",
    "Access-Control-Allow-Methods": "POST, OPTIONS",
  };
  await context.route("https://sandbox-api.gameanalytics.com/**", async (route) => {
    const req = route.request();
    if (req.method() === "OPTIONS") return route.fulfill({ status: 204, headers: cors });
    const raw = req.postDataBuffer() || Buffer.alloc(0);
    let body = null;
    try { body = JSON.parse(zlib.gunzipSync(raw).toString("utf8")); } catch { /* kept as null */ }
    const url = new URL(req.url());
    requests.push({ path: url.pathname, route: url.pathname.split("/").pop(), headers: await req.allHeaders(), raw, body });
    const answer = url.pathname.endsWith("/init") ? { enabled: true, server_ts: Math.floor(Date.now() / 1000), flags: [] } : {};
    return route.fulfill({ status: 200, contentType: "application/json", headers: cors, body: JSON.stringify(answer) });
  });
  return requests;
}

/// Waits until the page's expression is true, polling each animation frame.
export function until(page, expression, timeout = 30000) {
  return page.waitForFunction(expression, null, { timeout, polling: "raf" });
}

// A PNG as 8-bit RGB(A) rows: enough for the screenshots Chromium writes (not interlaced).
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error("only 8-bit, non-interlaced PNGs");
      channels = { 2: 3, 6: 4, 0: 1, 4: 2 }[data[9]];
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = out.subarray(y * stride, (y + 1) * stride), prev = y ? out.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = prev ? prev[x] : 0, c = prev && x >= channels ? prev[x - channels] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = v & 255;
    }
  }
  return { width, height, channels, data: out };
}

/// How many different colours a screenshot holds, each channel rounded to 16 levels so that
/// smooth shading does not count as many.
export function colourCount(png) {
  const { data, channels } = decodePng(png);
  const seen = new Set();
  for (let i = 0; i + 2 < data.length; i += channels) seen.add(((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4));
  return seen.size;
}
