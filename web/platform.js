// The browser's side of the platform layer, run inside the program's loader before main:
// where the assets and the player's data live, and how that data reaches lasting storage.
//
// /data is kept in the browser's IndexedDB. It is read back before main starts (so the
// progress store opens the file the last visit left), and every change the program makes under
// it (a write, a rename, a removal) starts a copy to IndexedDB as soon as the frame that made
// it has ended. One copy runs at a time; changes made while one runs start another when it
// ends. Module.gwStorage counts the copies and times them from the first change to the end of
// the copy that holds it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.GW_ASSETS = "/assets";
  ENV.XDG_DATA_HOME = "/data";
  // The page is the display: the window code asks for the browser's video driver by name.
  ENV.SDL_VIDEODRIVER = "emscripten";

  var storage = (Module.gwStorage = {
    syncs: 0,
    failures: 0,
    lastLatencyMs: 0,
    maxLatencyMs: 0,
    pending: false,
  });
  var dirtySince = 0;
  var running = false;

  function flush() {
    if (running || !dirtySince) return;
    running = true;
    var since = dirtySince;
    dirtySince = 0;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        storage.failures++;
        console.warn("groundwork: could not keep the progress in the browser's storage: " + err);
      } else {
        var ms = performance.now() - since;
        storage.syncs++;
        storage.lastLatencyMs = ms;
        storage.maxLatencyMs = Math.max(storage.maxLatencyMs, ms);
      }
      storage.pending = !!dirtySince;
      if (dirtySince) flush();
    });
  }

  function changed(path) {
    if (typeof path !== "string" || path.indexOf("/data/") !== 0) return;
    if (!dirtySince) dirtySince = performance.now();
    storage.pending = true;
    setTimeout(flush, 0);
  }

  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("gw-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("groundwork: the browser's storage could not be read; progress starts empty: " + err);
    // Watched from here on: reading the storage back writes the files, which need no copy.
    watch("write", function (stream) { return stream && stream.path; });
    watch("rename", function (from, to) { return to; });
    watch("unlink", function (path) { return path; });
    watch("truncate", function (path) { return typeof path === "string" ? path : null; });
    watch("ftruncate", function (fd) {
      var s = FS.getStream(fd);
      return s && s.path;
    });
    removeRunDependency("gw-data");
  });
});
