// The page's loader: checks that the browser can draw the game, downloads the program and its
// packed assets with a progress bar, then starts the program (groundwork.js) on them.
(function () {
  "use strict";
  var cover = document.getElementById("cover");
  var fill = document.querySelector("#bar div");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  function fail(text) {
    cover.className = "failed";
    cover.style.display = "flex";
    status.textContent = text;
  }

  var probe = document.createElement("canvas");
  if (!window.WebAssembly || !probe.getContext("webgl2")) {
    fail("This browser cannot show the game: it needs WebGL 2, which is turned off or missing here. " +
      "Try an up-to-date Chrome, Firefox, Safari or Edge, with hardware acceleration on.");
    window.gwFailed = "webgl2";
    return;
  }

  // Both downloads report into one bar, weighted by their sizes once these are known.
  var parts = { wasm: { got: 0, total: 0 }, data: { got: 0, total: 0 } };
  function progress() {
    var got = parts.wasm.got + parts.data.got, total = parts.wasm.total + parts.data.total;
    var f = total ? got / total : 0;
    fill.style.width = Math.round(f * 100) + "%";
    status.textContent = total ? "Loading… " + (got / 1048576).toFixed(1) + " of " +
      (total / 1048576).toFixed(1) + " MB" : "Loading…";
  }
  function download(url, part) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ": " + r.status);
      part.total = Number(r.headers.get("Content-Length")) || 0;
      if (!r.body || !r.body.getReader) return r.arrayBuffer();
      var reader = r.body.getReader(), chunks = [];
      function pump() {
        return reader.read().then(function (s) {
          if (s.done) {
            var out = new Uint8Array(part.got), at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(s.value);
          part.got += s.value.length;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }

  var frameShown = false;
  var Module = (window.Module = {
    canvas: canvas,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onFrameShown: function (scene) {
      if (!frameShown) {
        frameShown = true;
        window.gwFirstFrameMs = performance.now();
        cover.style.display = "none";
      }
      window.gwScene = scene;
    },
    onAbort: function (what) { fail("The game stopped: " + what); },
    onExit: function (code) { if (code) fail("The game could not start (code " + code + "). The console says why."); },
  });

  // Full screen, and landscape where the browser allows it, on the first tap or click. What the
  // browser answered is kept in window.gwScreen ("entered", or "refused: <reason>").
  var screenState = (window.gwScreen = { fullScreen: "not asked", orientation: "not asked" });
  function reason(e) { return "refused: " + ((e && (e.name + " " + e.message)) || "no reason given"); }
  function goFullScreen() {
    var el = document.documentElement;
    if (document.fullscreenElement) { screenState.fullScreen = "entered"; return; }
    if (!el.requestFullscreen) { screenState.fullScreen = "refused: this browser has no full screen"; return; }
    screenState.fullScreen = "asked";
    el.requestFullscreen({ navigationUI: "hide" }).then(function () {
      screenState.fullScreen = "entered";
      if (!screen.orientation || !screen.orientation.lock) {
        screenState.orientation = "refused: this browser cannot hold the screen sideways";
        return;
      }
      screenState.orientation = "asked";
      return screen.orientation.lock("landscape").then(function () { screenState.orientation = "held sideways"; },
        function (e) { screenState.orientation = reason(e); });
    }, function (e) { screenState.fullScreen = reason(e); });
  }
  window.addEventListener("pointerup", goFullScreen, { once: true });

  Promise.all([download("groundwork.wasm", parts.wasm), download("groundwork.data", parts.data)])
    .then(function (files) {
      Module.wasmBinary = files[0];
      var data = files[1];
      Module.getPreloadedPackage = function () { return data; };
      status.textContent = "Starting…";
      var s = document.createElement("script");
      s.src = "groundwork.js";
      s.onerror = function () { fail("The game's program could not be loaded."); };
      document.body.appendChild(s);
    })
    .catch(function (e) { fail("The game could not be downloaded (" + e.message + "). Reload to try again."); });
})();
