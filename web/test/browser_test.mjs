// The browser build in a real browser: the machine's chromium, headless, drawing WebGL2 on its
// software renderer, driven through its DevTools protocol.
//
// First a browser without WebGL2: the page says so and downloads nothing. Then a phone-sized
// page with touch: the menu comes, a touch opens level 1 and takes the page to full screen, the
// sound runs, Start, one finger holds the brake while another turns the wheel, the picture shows
// the level, the engine is heard; turned upright the canvas follows and the game asks to be held
// sideways. On a smaller phone level 1 is then driven to its finish by touch (the game stepped
// one frame at a time, so a script can steer at the software renderer's speed), which unlocks
// level 2, and a quality level is chosen in Settings; after a reload both are still there and
// level 2 opens. Then a broken stored file is set aside, every scene runs, and
// level 1 is timed at 1280x720, where the rig is driven and braked by the keys and then by a game
// controller (a stand-in pad in the page's gamepad list). Every page must keep its console free
// of errors. Elements are found through the page's debugging hook (app/browser.cpp), which
// answers where the game has put the UI element at an object path, and where a scene object is.
//
//   node web/test/browser_test.mjs [build/web]
// Figures go to stdout and, as JSON, to <folder>/../web-figures.json.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

import puppeteer from "puppeteer-core";

import { serve } from "../serve.mjs";

const folder = resolve(process.argv[2] || "build/web");
const chromium = process.env.GW_CHROMIUM || "/usr/bin/chromium";
// Every wait is bounded: the whole test stays within a few minutes even on a slow machine.
const SECOND = 1000;

let passed = 0, failed = 0;
const figures = {};
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the page's debugging hook ---------------------------------------------------------------
const hook = {
  scene: (page) => page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall("gw_scene", "string", [], []) : "")),
  rect: async (page, path) => {
    const text = await page.evaluate((p) => Module.ccall("gw_ui_rect", "string", ["string"], [p]), path);
    if (!text) return null;
    const [x, y, w, h, degrees] = text.split(" ").map(Number);
    return { x, y, w, h, degrees, cx: x + w / 2, cy: y + h / 2 };
  },
  store: (page, key) => page.evaluate((k) => Module.ccall("gw_store_read", "number", ["string"], [k]), key),
  frames: (page) => page.evaluate(() => Module.ccall("gw_frames", "number", [], [])),
  quality: (page) => page.evaluate(() => Module.ccall("gw_quality", "number", [], [])),
  notice: (page) => page.evaluate(() => Module.ccall("gw_notice", "string", [], [])),
  // A scene object's position, velocity and forward axis; its speed and its heading in degrees
  // (clockwise from +z, seen from above).
  object: async (page, path) => {
    const text = await page.evaluate((p) => Module.ccall("gw_object", "string", ["string"], [p]), path);
    if (!text) return null;
    const [x, y, z, vx, vy, vz, fx, , fz] = text.split(" ").map(Number);
    return { x, y, z, speed: Math.hypot(vx, vy, vz), heading: (Math.atan2(fx, fz) * 180) / Math.PI };
  },
};
// How far a heading has turned since another, in degrees, positive to the right.
const turnedBy = (from, to) => ((to - from + 540) % 360) - 180;

// The page's sound: the audio context's state and the sources that play and can be heard
// (playing at a gain above a whisper).
const sound = (page) => page.evaluate(() => {
  const c = window.AL && AL.currentCtx;
  if (!c) return { state: "none", time: 0, audible: 0, playing: 0 };
  const sources = Object.values(c.sources);
  const playing = sources.filter((s) => s.state === 0x1012 /* playing */);
  return { state: c.audioCtx.state, time: c.audioCtx.currentTime, playing: playing.length,
    audible: playing.filter((s) => s.gain.gain.value > 0.05).length };
});

// Holds a control for frames of the game until a vehicle's state satisfies a condition (or
// the frames run out), then lets go; answers the last state seen.
async function driveUntil(page, vehicle, control, release, done, maxFrames) {
  await control();
  let state = await hook.object(page, vehicle);
  for (let i = 0; i < maxFrames && !done(state); i++) {
    await frames(page, 1);
    state = await hook.object(page, vehicle);
  }
  await release();
  return state;
}

// A game controller for a page, connected before the program starts: the browser's gamepad list
// answers one pad in the standard layout (headless chromium has no real one), whose sticks and
// buttons the test moves; each change gets a new timestamp, as a real pad's sample does.
async function plugController(page) {
  await page.evaluateOnNewDocument(() => {
    const pad = { id: "Test pad (standard layout)", index: 0, connected: true, mapping: "standard", timestamp: 1,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: () => [pad, null, null, null] });
    window.gwPad = {
      button: (i, value) => { pad.buttons[i] = { pressed: value > 0.5, touched: value > 0, value }; pad.timestamp = performance.now(); },
      axis: (i, value) => { pad.axes[i] = value; pad.timestamp = performance.now(); },
    };
  });
}
const pad = (page, kind, i, value) => page.evaluate((k, i, v) => window.gwPad[k](i, v), kind, i, value);

// Lets the game draw n frames: each touch step then lands in a frame of its own, however slow
// the software renderer draws.
async function frames(page, n) {
  const from = await hook.frames(page);
  await waitFor(`${n} frames`, async () => (await hook.frames(page)) >= from + n, 30 * SECOND);
}

async function waitFor(what, fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error(`waited ${timeoutMs / SECOND} s for ${what}`);
    await sleep(100);
  }
}
const waitScene = (page, name, ms = 30 * SECOND) =>
  waitFor(`scene ${name}`, async () => (await hook.scene(page)) === name, ms);
const waitRect = (page, path, ms = 20 * SECOND) => waitFor(`UI element ${path}`, () => hook.rect(page, path), ms);

// The level's HUD is "Hud" once levels share one; until then each machine names its own.
async function hudPath(page, child) {
  return waitFor(`HUD element ${child}`, async () => {
    for (const root of ["Hud", "TruckHud"]) if (await hook.rect(page, `${root}/${child}`)) return `${root}/${child}`;
    return null;
  }, 20 * SECOND);
}

// Fingers through the protocol, so several can be down at once: a touchStart or touchMove
// names every finger down, a touchEnd the fingers that lift.
function touches(cdp) {
  const down = new Map();
  const point = (id, p) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });
  const send = (type, pts) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: pts });
  const all = () => [...down.entries()].map(([id, p]) => point(id, p));
  const end = (id) => {
    const p = down.get(id);
    down.delete(id);
    return send("touchEnd", [point(id, p)]);
  };
  return {
    start: (id, x, y) => (down.set(id, { x, y }), send("touchStart", all())),
    move: (id, x, y) => (down.set(id, { x, y }), send("touchMove", all())),
    end,
    tap: async (id, x, y) => {
      down.set(id, { x, y });
      await send("touchStart", all());
      await sleep(120);
      await end(id);
    },
  };
}

// How much a screenshot varies: the share of its pixels that differ from the most common
// colour, and the number of distinct colours (a blank or one-colour canvas has ~0 and 1).
async function variety(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = 320;
      c.height = Math.round((img.height / img.width) * 320);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0, c.width, c.height);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4) {
        const k = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
        counts.set(k, (counts.get(k) || 0) + 1);
      }
      const most = Math.max(...counts.values());
      return { colours: counts.size, otherShare: 1 - most / (px.length / 4) };
    }, Buffer.from(png).toString("base64"));
  } finally {
    await page.close();
  }
}

// A page with its console watched: any error, and any uncaught exception, is kept.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  const problems = [], lines = [];
  page.on("console", (m) => {
    lines.push(`${m.type()}: ${m.text()}`);
    // The browser's own note when a synthesised touch cannot be cancelled is not the page's.
    if (m.type() === "error" && !m.text().startsWith("Ignored attempt to cancel a touch")) problems.push(m.text());
  });
  page.on("pageerror", (e) => problems.push("uncaught: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  await page.setViewport(viewport);
  return { page, problems, lines };
}

async function load(page, url) {
  await page.goto(url, { waitUntil: "domcontentloaded", timeout: 30 * SECOND });
  await waitFor("the first frame", () => page.evaluate(() => window.gwFirstFrameMs || window.gwFailed), 60 * SECOND);
  const failed = await page.evaluate(() => window.gwFailed);
  if (failed) throw new Error("the page could not start: " + failed);
  return page.evaluate(() => window.gwFirstFrameMs);
}

function sizes() {
  const out = {};
  let raw = 0, packed = 0;
  for (const f of readdirSync(folder)) {
    const bytes = readFileSync(join(folder, f));
    const z = gzipSync(bytes, { level: 9 }).length;
    out[f] = { bytes: bytes.length, gzip: z };
    raw += bytes.length;
    packed += z;
  }
  return { files: out, bytes: raw, gzip: packed };
}

// Drives level 1 to its finish by touch, as a player would: one finger turns the wheel toward a
// point a little ahead on the causeway's middle line, another holds the gas while the rig is
// below a steady speed. The game runs one frame of a tenth of a second at a time (gw_step) and
// each frame's fingers answer where the rig is after the last one, so the software renderer's
// speed does not matter. Answers whether the finish unlocked level 2, and how it went.
async function driveLevel1(page, finger, hud, { maxFrames = 700, maxSeconds = 300 } = {}) {
  const yaml = readFileSync(join(scenesDir, "level1.yaml"), "utf8");
  const road = JSON.parse(yaml.match(/type: Road\s+points: (\[\[.*?\]\])/s)[1]).map(([x, , z]) => ({ x, z }));
  // On past the causeway's end, through the gate into the yard.
  const [a, b] = road.slice(-2);
  road.push({ x: b.x + (b.x - a.x) * 2, z: b.z + (b.z - a.z) * 2 });
  const gas = await waitRect(page, `${hud}/Gas`);
  const wheel = await waitRect(page, `${hud}/Wheel`);
  const fingerAt = (deg) => {
    const r = (deg * Math.PI) / 180;
    return [wheel.cx + Math.sin(r) * wheel.h * 0.35, wheel.cy - Math.cos(r) * wheel.h * 0.35];
  };
  const step = 0.1, cruise = 9, wheelbase = 4.5, lock = 28, wheelTurn = 200;
  // One frame of the game, then where the rig is, whether level 2 is open and whether the crash
  // panel shows.
  const frame = () => page.evaluate((dt, vehicle) => new Promise((resolve) => {
    const from = Module.ccall("gw_frames", "number", [], []);
    Module.ccall("gw_step", null, ["number", "number"], [dt, 1]);
    const wait = () => {
      if (Module.ccall("gw_frames", "number", [], []) <= from) return requestAnimationFrame(wait);
      resolve([Module.ccall("gw_object", "string", ["string"], [vehicle]),
        Module.ccall("gw_store_read", "number", ["string"], ["level2"]),
        Module.ccall("gw_ui_rect", "string", ["string"], ["CrashPanel/Panel"]) !== ""]);
    };
    wait();
  }), step, "Truck");
  const began = Date.now();
  let wheelDeg = 0, gasDown = false, furthest = 0, n = 0, outcome = "ran out of frames";
  await finger.start(3, ...fingerAt(0));
  try {
    for (; n < maxFrames && Date.now() - began < maxSeconds * SECOND; n++) {
      const [text, unlocked, crashed] = await frame();
      if (unlocked === 1) { outcome = "won"; break; }
      if (crashed) { outcome = "crashed"; break; }
      const [x, , z, vx, vy, vz, fx, , fz] = text.split(" ").map(Number);
      const speed = Math.hypot(vx, vy, vz);
      // The nearest point of the middle line, and the point `ahead` metres on along it.
      let near = { d: Infinity, i: 0, t: 0 };
      for (let i = 0; i + 1 < road.length; i++) {
        const p = road[i], q = road[i + 1], ex = q.x - p.x, ez = q.z - p.z;
        const t = Math.max(0, Math.min(1, ((x - p.x) * ex + (z - p.z) * ez) / (ex * ex + ez * ez)));
        const d = Math.hypot(x - p.x - ex * t, z - p.z - ez * t);
        if (d < near.d) near = { d, i, t };
      }
      if (z > road[0].z && z < b.z) furthest = Math.max(furthest, near.d);
      let ahead = Math.max(7, speed * 1.3), i = near.i, t = near.t, aim;
      for (;;) {
        const p = road[i], q = road[i + 1], len = Math.hypot(q.x - p.x, q.z - p.z);
        if (ahead <= (1 - t) * len || i + 2 === road.length) {
          const u = Math.min(1, t + ahead / len);
          aim = { x: p.x + (q.x - p.x) * u, z: p.z + (q.z - p.z) * u };
          break;
        }
        ahead -= (1 - t) * len;
        i++;
        t = 0;
      }
      // The wheels' angle that arcs through the aim point, as a share of the lock the rig allows
      // at its speed, turned into the wheel's angle under the finger.
      let off = Math.atan2(aim.x - x, aim.z - z) - Math.atan2(fx, fz);
      off = Math.atan2(Math.sin(off), Math.cos(off));
      const steer = (Math.atan((2 * wheelbase * Math.sin(off)) / Math.hypot(aim.x - x, aim.z - z)) * 180) / Math.PI;
      const share = Math.max(-1, Math.min(1, steer / (lock * (1 - Math.min(speed / 16, 0.8)))));
      let next = Math.max(-170, Math.min(170, share * wheelTurn));
      // The wheel counts a finger's turn on the side it is on: crossing the top goes by the top.
      if (Math.sign(next) !== Math.sign(wheelDeg) && Math.abs(wheelDeg) > 1.5) next = Math.sign(wheelDeg);
      wheelDeg = next;
      await finger.move(3, ...fingerAt(wheelDeg));
      const wantGas = speed < cruise;
      if (wantGas && !gasDown) await finger.start(2, gas.cx, gas.cy);
      if (!wantGas && gasDown) await finger.end(2);
      gasDown = wantGas;
    }
  } finally {
    if (gasDown) await finger.end(2);
    await finger.end(3);
    await page.evaluate(() => Module.ccall("gw_step", null, ["number", "number"], [0, 0]));
  }
  return { outcome, frames: n, gameSeconds: n * step, seconds: (Date.now() - began) / SECOND, furthest };
}

const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// A smaller phone, whose canvas the software renderer draws a few times faster.
const smallPhone = { width: 640, height: 360, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
const scenesDir = join(dirname(new URL(import.meta.url).pathname), "..", "..", "assets", "scenes");

async function main() {
  statSync(join(folder, "groundwork.wasm"));
  const server = await serve(folder, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), `gw-browser-${process.pid}-`));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    protocolTimeout: 60 * SECOND,
    args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
      "--autoplay-policy=user-gesture-required", "--mute-audio", "--no-first-run"],
  });
  try {
    const s = sizes();
    figures.download = s;
    console.log(`download: ${(s.bytes / 1048576).toFixed(2)} MB, ${(s.gzip / 1048576).toFixed(2)} MB compressed (gzip -9)`);
    check(s.gzip < 15 * 1048576, "the download is under 15 MB compressed", `${(s.gzip / 1048576).toFixed(2)} MB`);

    // --- a browser without WebGL2 -------------------------------------------------------------
    // The page says so and downloads nothing of the game.
    const plain = await puppeteer.launch({
      executablePath: chromium, headless: true, protocolTimeout: 30 * SECOND,
      args: ["--headless=new", "--disable-webgl2", "--no-sandbox", "--no-first-run"],
    });
    try {
      const bare = await plain.newPage();
      const asked = [];
      bare.on("request", (r) => asked.push(new URL(r.url()).pathname));
      await bare.goto(url, { waitUntil: "load", timeout: 30 * SECOND });
      const said = await waitFor("the page's answer", () => bare.evaluate(() => window.gwFailed &&
        getComputedStyle(document.getElementById("cover")).display !== "none" && document.getElementById("status").textContent), 10 * SECOND)
        .catch(() => "");
      await sleep(500);
      const game = asked.filter((p) => p.startsWith("/groundwork"));
      check(/WebGL 2/.test(said) && game.length === 0, "without WebGL2 the page says so and downloads nothing of the game",
        `"${said.slice(0, 60)}…"; asked for ${asked.join(" ")}`);
    } finally {
      await plain.close().catch(() => {});
    }

    // --- the device's language ---------------------------------------------------------------
    // A first start on a phone set to Turkish speaks Turkish: the game asks the browser for its
    // language, as it asks the desktop's locale (a context of its own, so nothing is kept).
    const turkish = await browser.createBrowserContext();
    try {
      const tp = await turkish.newPage();
      await tp.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, "language", { get: () => "tr-TR" });
        Object.defineProperty(navigator, "languages", { get: () => ["tr-TR", "tr"] });
      });
      await tp.setViewport(phone);
      await load(tp, url);
      const said = await tp.evaluate(() => Module.ccall("gw_label", "string", ["string"], ["MenuCanvas/Settings/Text"]));
      check(said === "Ayarlar", "a phone whose browser speaks Turkish starts the game in Turkish", `Settings reads "${said}"`);
    } finally {
      await turkish.close().catch(() => {});
    }

    // --- a first session on a phone --------------------------------------------------------
    const { page, problems, lines } = await openPage(browser, phone);
    const cdp = await page.createCDPSession();
    const finger = touches(cdp);
    const firstMs = await load(page, url);
    figures.firstMenuFrameMs = Math.round(firstMs);
    console.log(`first menu frame ${Math.round(firstMs)} ms after navigation`);
    check((await hook.scene(page)) === "menu", "the game starts in the menu");
    check((await hook.quality(page)) === 1, "a phone starts at quality level 1 (Low)", String(await hook.quality(page)));
    const canvas = await page.evaluate(() => [canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio]);
    check(canvas[0] === canvas[2] * canvas[4] && canvas[1] === canvas[3] * canvas[4],
      "the canvas fills the page at the device's pixel ratio", canvas.join(" "));
    figures.soundBeforeFirstTap = (await sound(page)).state;

    const level1 = await waitRect(page, "MenuCanvas/Levels/level1");
    await finger.tap(1, level1.cx, level1.cy);
    await waitScene(page, "level1");
    check(true, "a touch on level 1 opens it");
    // The first tap asks for full screen (and for the screen held sideways, which a desktop
    // browser refuses); headless chromium grants full screen.
    const shown = await waitFor("the full-screen answer", () => page.evaluate(() =>
      window.gwScreen.fullScreen !== "asked" && window.gwScreen.orientation !== "asked" &&
      Object.assign({ element: !!document.fullscreenElement }, window.gwScreen)), 10 * SECOND);
    figures.fullScreen = shown;
    console.log(`full screen on the first tap: ${shown.fullScreen}; held sideways: ${shown.orientation}`);
    check(shown.fullScreen === "entered" && shown.element, "the first tap takes the page to full screen", shown.fullScreen);
    const heard = await waitFor("the audio context", async () => {
      const a = await sound(page);
      return a.state === "running" && a;
    }, 10 * SECOND).catch(() => null);
    // What plays before the rig's engine starts is the level's own (the lake lapping at the
    // causeway); the engine's sound comes on top of it.
    const quiet = heard ? heard.audible : 0;
    check(heard && quiet <= 1, "after the first tap the sound runs, and only the lake laps before the rig's engine starts",
      `${figures.soundBeforeFirstTap} before the tap, ${heard ? heard.state + ", " + heard.audible + " audible" : "not running"}`);

    const start = await hudPath(page, "Start");
    const hud = start.slice(0, start.indexOf("/"));
    const startRect = await hook.rect(page, start);
    await finger.tap(1, startRect.cx, startRect.cy);
    await sleep(1500); // the engine starts

    // Two fingers at once: one holds the brake while the other turns the wheel and back, a
    // frame at a time (the software renderer draws a frame in a good part of a second, and a
    // wheel held over by a second of game time takes the rig off the road).
    const gas = await waitRect(page, `${hud}/Gas`);
    const brake = await waitRect(page, `${hud}/Brake`);
    const wheel = await waitRect(page, `${hud}/Wheel`);
    const along = (a) => [wheel.cx + Math.sin(a) * wheel.h * 0.35, wheel.cy - Math.cos(a) * wheel.h * 0.35];
    const turnOf = (r) => (r ? Math.abs(((r.degrees - wheel.degrees + 540) % 360) - 180) : -1);
    await finger.start(2, brake.cx, brake.cy);
    await finger.start(3, ...along(0));
    await frames(page, 1);
    await finger.move(3, ...along(0.2));
    await frames(page, 1);
    await finger.move(3, ...along(0.4));
    await frames(page, 1);
    const turned = await page.screenshot();
    const held = await hook.rect(page, `${hud}/Wheel`);
    await finger.move(3, ...along(0));
    await frames(page, 1);
    await finger.end(3);
    await finger.end(2);
    await frames(page, 2);
    writeFileSync(join(dirname(folder), "web-level1-phone.png"), turned);
    const v = await variety(browser, turned);
    check(v.colours > 40 && v.otherShare > 0.2, "the screenshot shows the level, not a blank picture",
      `${v.colours} colours, ${(v.otherShare * 100).toFixed(0)}% off the commonest`);
    check(turnOf(held) > 8, "the wheel turns under one finger while another holds the brake", `${turnOf(held).toFixed(0)} degrees`);
    const straight = await hook.rect(page, `${hud}/Wheel`);
    check(straight && turnOf(straight) < 12, "the wheel comes back once let go", `${turnOf(straight).toFixed(0)} degrees`);

    // The engine's sound plays once the engine runs, and the audio clock goes on.
    const running = await waitFor("the engine's sound", async () => {
      const a = await sound(page);
      return a.audible > quiet && a;
    }, 30 * SECOND).catch(() => null);
    await sleep(500);
    const later = await sound(page);
    check(running && later.time > running.time, "the engine's sound plays while it runs",
      running ? `${running.audible} of ${running.playing} playing sources audible, audio clock ${running.time.toFixed(1)} → ${later.time.toFixed(1)} s` : "none audible");

    // Turned upright the canvas follows and the game asks for the device sideways; turned back,
    // the notice goes.
    const canvasFits = () => page.evaluate(() => canvas.width === innerWidth * devicePixelRatio &&
      canvas.height === innerHeight * devicePixelRatio && [canvas.width, canvas.height]);
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
    const upright = await waitFor("the canvas upright", async () => {
      const size = await canvasFits();
      return size && size[1] > size[0] && (await hook.notice(page)) && size;
    }, 20 * SECOND).catch(() => null);
    await frames(page, 2);
    const uprightShot = await page.screenshot();
    writeFileSync(join(dirname(folder), "web-level1-upright.png"), uprightShot);
    const uv = await variety(browser, uprightShot);
    check(upright && uv.otherShare < 0.2, "turned upright, the canvas follows and the notice covers the game",
      `${upright ? upright.join("x") : "canvas not upright"}, "${await hook.notice(page)}", ${(uv.otherShare * 100).toFixed(0)}% off the notice's colour`);
    await page.setViewport(phone);
    const sideways = await waitFor("the canvas sideways", async () => {
      const size = await canvasFits();
      return size && size[0] > size[1] && !(await hook.notice(page)) && size;
    }, 20 * SECOND).catch(() => null);
    check(sideways, "turned back, the canvas follows and the notice goes", sideways ? sideways.join("x") : "");

    const p0 = await hook.frames(page), pt0 = Date.now();
    await sleep(4 * SECOND);
    figures.level1FpsPhone = Number((((await hook.frames(page)) - p0) / ((Date.now() - pt0) / SECOND)).toFixed(1));
    console.log(`level 1 on the phone page (${phone.width}x${phone.height} at ${phone.deviceScaleFactor}x): ${figures.level1FpsPhone} frames per second`);
    check(problems.length === 0, "no error in the console while level 1 is played", problems.join(" | "));

    // --- level 1 won by touch -------------------------------------------------------------------
    await page.setViewport(smallPhone);
    await load(page, url);
    const level1Again = await waitRect(page, "MenuCanvas/Levels/level1");
    await finger.tap(1, level1Again.cx, level1Again.cy);
    await waitScene(page, "level1");
    const startAgain = await hook.rect(page, await hudPath(page, "Start"));
    await finger.tap(1, startAgain.cx, startAgain.cy);
    const drive = await driveLevel1(page, finger, hud);
    figures.level1ByTouch = drive;
    console.log(`level 1 by touch: ${drive.outcome} after ${drive.frames} frames (${drive.gameSeconds.toFixed(1)} s of game time) in ${drive.seconds.toFixed(0)} s, at most ${drive.furthest.toFixed(1)} m off the causeway's middle`);
    const finished = drive.outcome === "won" && (await waitRect(page, "FinishPanel/Panel", 10 * SECOND).catch(() => null));
    check(finished, "level 1 is won by touch: its finish shows and level 2 opens", drive.outcome);
    if (finished) writeFileSync(join(dirname(folder), "web-level1-won.png"), await page.screenshot());
    const copied = () => waitFor("the storage copy", () =>
      page.evaluate(() => !Module.gwStorage.pending && Module.gwStorage.syncs > 0 && Module.gwStorage), 5 * SECOND);
    const afterWin = await copied();
    await page.setViewport(phone);

    // --- what the player keeps ---------------------------------------------------------------
    // The unlock the finish wrote, and a quality level chosen in Settings by touch.
    await load(page, url);
    const settings = await waitRect(page, "MenuCanvas/Settings");
    await finger.tap(1, settings.cx, settings.cy);
    await waitScene(page, "settings");
    const higher = await waitRect(page, "SettingsCanvas/Quality/Higher");
    await finger.tap(1, higher.cx, higher.cy);
    await waitFor("quality level 2", async () => (await hook.quality(page)) === 2, 20 * SECOND);
    check(true, "Settings raises the quality from Low by touch");
    const afterSettings = await copied();
    const storage = { syncs: afterWin.syncs + afterSettings.syncs, failures: afterWin.failures + afterSettings.failures,
      lastLatencyMs: afterSettings.lastLatencyMs, maxLatencyMs: Math.max(afterWin.maxLatencyMs, afterSettings.maxLatencyMs) };
    figures.storage = storage;
    console.log(`storage: ${storage.syncs} copies, last ${storage.lastLatencyMs.toFixed(1)} ms, longest ${storage.maxLatencyMs.toFixed(1)} ms from the write`);
    check(storage.maxLatencyMs < 1000 && storage.failures === 0, "every write reached lasting storage within a second",
      `${storage.maxLatencyMs.toFixed(1)} ms`);

    // --- the progress outlives the page -----------------------------------------------------
    await load(page, url);
    check((await hook.store(page, "level2")) === 1, "after a reload level 2 is still unlocked");
    check((await hook.quality(page)) === 2, "after a reload the chosen quality level holds", String(await hook.quality(page)));
    const level2 = await waitRect(page, "MenuCanvas/Levels/level2");
    await finger.tap(1, level2.cx, level2.cy);
    const opened = await waitScene(page, "level2", 30 * SECOND).then(() => true, () => false);
    check(opened, "after a reload a touch on level 2 opens it");
    check(problems.length === 0, "no error in the phone page's console", problems.join(" | "));
    const warnings = lines.filter((l) => l.startsWith("warn"));
    if (warnings.length) console.log("  the game said:\n    " + warnings.join("\n    "));

    // --- a broken stored file is set aside ----------------------------------------------------
    await page.evaluate(() => {
      FS.writeFile("/data/groundwork/progress.db", "this is not a progress database");
      for (const f of FS.readdir("/data/groundwork")) if (f.endsWith("-wal")) FS.unlink("/data/groundwork/" + f);
    });
    await waitFor("the storage copy", () => page.evaluate(() => !Module.gwStorage.pending), 5 * SECOND);
    const before = lines.length;
    await load(page, url);
    const aside = await page.evaluate(() => FS.readdir("/data/groundwork").filter((f) => f.startsWith("progress.db.")));
    const said = lines.slice(before).join("\n");
    check(aside.length >= 1 && (await hook.store(page, "level2")) === 0 && /moved|aside/.test(said),
      "a broken stored file is set aside and the game starts afresh", aside.join(", "));
    await page.close();

    // --- every scene of the game loads and runs in the browser ----------------------------------
    const names = [];
    for (const f of readdirSync(scenesDir)) if (f.endsWith(".yaml")) names.push(f.slice(0, -5));
    for (const f of readdirSync(join(scenesDir, "samples"))) if (f.endsWith(".yaml")) names.push("samples/" + f.slice(0, -5));
    const sweep = await openPage(browser, { width: 1280, height: 720, deviceScaleFactor: 1 });
    await load(sweep.page, url);
    const bad = [];
    for (const name of names) {
      const asked = await sweep.page.evaluate((n) => Module.ccall("gw_load_scene", "number", ["string"], [n]), name);
      const ran = asked && (await waitFor(`scene ${name}`, async () => (await hook.scene(sweep.page)) === name.split("/").pop() ||
        (await hook.scene(sweep.page)) === name, 60 * SECOND).then(() => frames(sweep.page, 3)).then(() => true, () => false));
      if (!ran) bad.push(name);
    }
    check(bad.length === 0, `every scene loads and runs (${names.length})`, bad.join(", "));
    check(sweep.problems.length === 0, "no error in the console over every scene", sweep.problems.join(" | "));
    const sweepSaid = sweep.lines.filter((l) => l.startsWith("warn"));
    if (sweepSaid.length) console.log("  the game said over every scene:\n    " + sweepSaid.slice(0, 30).join("\n    "));
    await sweep.page.close();

    // --- level 1 at 1280x720 ----------------------------------------------------------------
    const desk = await openPage(browser, { width: 1280, height: 720, deviceScaleFactor: 1 });
    await plugController(desk.page);
    await load(desk.page, url);
    const box = await waitRect(desk.page, "MenuCanvas/Levels/level1");
    await desk.page.mouse.click(box.cx, box.cy);
    await waitScene(desk.page, "level1");
    await sleep(2 * SECOND);
    const f0 = await hook.frames(desk.page), t0 = Date.now();
    await sleep(6 * SECOND);
    const fps = ((await hook.frames(desk.page)) - f0) / ((Date.now() - t0) / SECOND);
    figures.level1Fps1280x720 = Number(fps.toFixed(1));
    figures.level1Quality1280x720 = await hook.quality(desk.page);
    console.log(`level 1 at 1280x720: ${fps.toFixed(1)} frames per second (quality ${figures.level1Quality1280x720})`);
    check(fps > 0, "level 1 runs at 1280x720");

    // --- a desktop player: keys, then a game controller ---------------------------------------
    const go = await hook.rect(desk.page, await hudPath(desk.page, "Start"));
    const ambient = (await sound(desk.page)).audible; // the level's own sounds (water)
    await desk.page.mouse.click(go.cx, go.cy);
    await waitFor("the engine", async () => (await sound(desk.page)).audible > ambient, 30 * SECOND).catch(() => null);
    const kb = desk.page.keyboard;
    const rig = "Truck";
    // Up drives on, Right turns, Down brakes to a stand.
    let at = await driveUntil(desk.page, rig, () => kb.down("ArrowUp"), async () => {}, (s) => s.speed > 2.5, 80);
    check(at.speed > 2.5, "the Up key drives the rig on", `${at.speed.toFixed(1)} m/s`);
    let heading = at.heading;
    at = await driveUntil(desk.page, rig, () => kb.down("ArrowRight"), () => kb.up("ArrowRight"),
      (s) => turnedBy(heading, s.heading) > 4, 40);
    check(turnedBy(heading, at.heading) > 4, "the Right key steers the rig right", `${turnedBy(heading, at.heading).toFixed(1)} degrees`);
    await kb.up("ArrowUp");
    const braking = at.speed;
    at = await driveUntil(desk.page, rig, () => kb.down("ArrowDown"), () => kb.up("ArrowDown"), (s) => s.speed < 0.5, 40);
    check(at.speed < 0.5, "the Down key brakes the rig to a stand", `${braking.toFixed(1)} → ${at.speed.toFixed(1)} m/s`);

    // The controller: the right trigger drives, the left stick steers, the left trigger brakes.
    // A stick passes through small values on its way out; the browser's joystick layer takes
    // the first value it hears as the stick's rest.
    at = await driveUntil(desk.page, rig, () => pad(desk.page, "button", 7, 1), async () => {}, (s) => s.speed > 2.5, 80);
    check(at.speed > 2.5, "the controller's right trigger drives the rig on", `${at.speed.toFixed(1)} m/s`);
    heading = at.heading;
    at = await driveUntil(desk.page, rig, async () => {
      for (const x of [-0.05, -0.4, -1]) {
        await pad(desk.page, "axis", 0, x);
        await frames(desk.page, 1);
      }
    }, () => pad(desk.page, "axis", 0, 0), (s) => turnedBy(heading, s.heading) < -4, 40);
    check(turnedBy(heading, at.heading) < -4, "the controller's stick steers the rig left", `${turnedBy(heading, at.heading).toFixed(1)} degrees`);
    await pad(desk.page, "button", 7, 0);
    const padBraking = at.speed;
    at = await driveUntil(desk.page, rig, () => pad(desk.page, "button", 6, 1), () => pad(desk.page, "button", 6, 0),
      (s) => s.speed < 0.5, 40);
    check(at.speed < 0.5, "the controller's left trigger brakes the rig to a stand", `${padBraking.toFixed(1)} → ${at.speed.toFixed(1)} m/s`);
    check(desk.problems.length === 0, "no error in the 1280x720 page's console", desk.problems.join(" | "));
  } finally {
    await browser.close().catch(() => {});
    server.close();
    rmSync(profile, { recursive: true, force: true });
    writeFileSync(join(dirname(folder), "web-figures.json"), JSON.stringify(figures, null, 2) + "\n");
  }
}

const watchdog = setTimeout(() => {
  console.log("FAIL the browser test ran past its 10 minutes");
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 600 * SECOND);
try {
  await main();
} catch (e) {
  check(false, "the browser test ran to its end", e.message);
}
clearTimeout(watchdog);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
