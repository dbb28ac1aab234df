// Keeps the web build's data folder (the settings store, the analytics queue) in the browser's
// IndexedDB through Emscripten's IDBFS. Linked with --pre-js and -lidbfs.js.
//
// At start the folder is mounted and filled from IndexedDB before main() runs, so the store opens
// on what the last visit wrote. A committed change (engine::StorageSync::Committed) asks for a
// write; all the asks of one frame become one FS.syncfs(false), started in the task after the
// frame, and a change that comes while one runs starts another once it ends. A change counts as
// written when that syncfs has finished without error: IndexedDB has then committed it.
//
// Without IndexedDB (some private windows), or when a write fails (a full quota), the game plays
// on with the folder in memory and the page says once, in the console and in a line on the page,
// that progress will not be kept.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  var folder = "/data";
  var state = "loading";      // "loading", "persistent", "unavailable" or "memory" (node)
  var scheduled = false;      // a write is asked for this frame
  var running = false;        // a syncfs(false) is under way
  var again = false;          // a change came while it ran
  var waiters = [];           // resolved when nothing is left to write

  function settle() {
    if (scheduled || running) return;
    var w = waiters;
    waiters = [];
    w.forEach(function (resolve) { resolve(state); });
  }

  function unavailable(why) {
    if (state === "unavailable") return;
    state = "unavailable";
    console.warn("Progress will not be kept: this browser's storage is not available (" + why + ").");
    var show = function () {
      var line = document.createElement("div");
      line.id = "storage-note";
      line.textContent = "Progress will not be kept in this browser.";
      line.setAttribute("role", "status");
      line.style.cssText = "position:fixed;left:0;right:0;bottom:0;padding:4px 8px;font:13px sans-serif;" +
        "color:#fff;background:rgba(0,0,0,.6);text-align:center;pointer-events:none;z-index:10";
      document.body.appendChild(line);
    };
    if (typeof document === "undefined") return;
    if (document.body) show();
    else document.addEventListener("DOMContentLoaded", show);
  }

  function write() {
    scheduled = false;
    if (state !== "persistent") { settle(); return; }
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) unavailable(String(err && (err.message || err.name || err.errno) || err));
      if (again) { again = false; write(); } else settle();
    });
  }

  Module["gluesortStorage"] = {
    folder: folder,
    state: function () { return state; },
    committed: function () {
      if (state !== "persistent" || scheduled) return;
      scheduled = true;
      setTimeout(write, 0);
    },
    // Resolves with the state once every change asked for so far has been written (tests, unload).
    written: function () {
      return new Promise(function (resolve) { waiters.push(resolve); settle(); });
    },
  };

  try { FS.mkdir(folder); } catch (e) { /* already there */ }
  // Run from the command line (node: replays, benchmarks) the folder is the run's own, in memory.
  if (typeof window === "undefined") { state = "memory"; return; }
  var hasIndexedDB = false;
  try { hasIndexedDB = typeof indexedDB !== "undefined" && !!indexedDB; } catch (e) { /* denied */ }
  if (!hasIndexedDB) { unavailable("no IndexedDB"); return; }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    unavailable(String(e && e.message || e));
    return;
  }
  addRunDependency("gluesort-storage");
  FS.syncfs(true, function (err) {
    if (err) unavailable(String(err && (err.message || err.name || err.errno) || err));
    else state = "persistent";
    removeRunDependency("gluesort-storage");
  });
});
