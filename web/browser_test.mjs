// The browser build against the desktop one: each recorded stage run is
// replayed in headless Chromium and by the desktop binary, and the two must
// give the same state hash after every update and the same last frame,
// pixel for pixel.
//
//   node web/browser_test.mjs SITE-DIR DESKTOP-BINARY [REPLAY ...]
// SITE-DIR is what scripts/web.sh built (build-web); the replays default to
// a few of tests/playthrough/.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, "..");
const [site, desktop, ...named] = process.argv.slice(2);
if (!site || !desktop) {
  console.error("usage: node web/browser_test.mjs SITE-DIR DESKTOP-BINARY [REPLAY ...]");
  process.exit(2);
}
const replays = named.length ? named : ["1-1.txt", "1-3.txt", "2-1.txt", "game.txt"];
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const require = createRequire(path.join(path.resolve(site), "node", "package.json"));
const { chromium: playwright } = require("playwright-core");

// The section a stage run starts in and how many updates it lasts, from its
// header line: "... cleared in 784 updates ...; replay with --stage 1-1-0"
// (older runs say "replay from"). A run from power-on (no such words) lasts as many updates as it has
// scans, and has no frame number known in advance to compare. A stage run's
// frame compared is the last of the update half-way, in the thick of it
// (its last update shows the black screen between stages).
function replayPlan(file) {
  const text = fs.readFileSync(file, "utf8");
  const stage = text.match(/replay (?:from|with) --stage (\d+-\d+-\d+)/);
  if (!stage) {
    const scans = text.split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean)
      .reduce((sum, l) => sum + Number(l.split(/\s+/)[0]), 0);
    assert.ok(scans > 0, `${file}: no scans`);
    return { stage: null, updates: scans, shotUpdate: null };
  }
  const updates = text.match(/in (\d+) updates/);
  assert.ok(updates, `${file}: no "in N updates" in its header`);
  return { stage: stage[1], updates: Number(updates[1]), shotUpdate: Math.floor(Number(updates[1]) / 2) };
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".txt": "text/plain", ".png": "image/png", ".webmanifest": "application/manifest+json" };
// The site, with the recorded runs beside the page (a file the site lacks
// is looked for in tests/playthrough/).
function serve() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const inSite = path.join(site, path.normalize(url === "/" ? "/index.html" : url));
    const file = fs.existsSync(inSite) || path.dirname(url) !== "/"
      ? inSite : path.join(root, "tests", "playthrough", path.basename(url));
    server.requests.push(url);
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  server.requests = [];
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function desktopRun(replay, plan, dir) {
  const hashes = path.join(dir, "desktop-hashes.txt"), shot = path.join(dir, "desktop.png");
  const args = ["--headless", "--input", replay, "--updates", String(plan.updates), "--hashes", hashes];
  if (plan.stage) args.push("--stage", plan.stage, "--shot", `${2 * plan.shotUpdate}:${shot}`);
  execFileSync(desktop, args);
  return { hashes: fs.readFileSync(hashes, "utf8"), png: plan.stage ? fs.readFileSync(shot) : null };
}

// The canvas against the desktop's PNG, decoded by the browser as it is.
async function differingPixels(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
      { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const off = new OffscreenCanvas(bitmap.width, bitmap.height);
    const octx = off.getContext("2d");
    octx.drawImage(bitmap, 0, 0);
    const want = octx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById("canvas");
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height)
      return { count: -1, first: `canvas ${canvas.width}x${canvas.height}, shot ${bitmap.width}x${bitmap.height}` };
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      if (!first) first = `(${(i / 4) % bitmap.width}, ${Math.floor(i / 4 / bitmap.width)}): ` +
        `browser ${got.slice(i, i + 3).join(",")} desktop ${want.slice(i, i + 3).join(",")}`;
      ++count;
    }
    return { count, first };
  }, png.toString("base64"));
}

function firstDifference(browser, desktopText) {
  const a = browser.split("\n"), b = desktopText.split("\n");
  for (let i = 0; i < Math.max(a.length, b.length); i++)
    if (a[i] !== b[i]) return `line ${i + 1}: browser '${a[i] ?? "(none)"}', desktop '${b[i] ?? "(none)"}'`;
  return null;
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await playwright.launch({ executablePath: chromium, args: ["--autoplay-policy=no-user-gesture-required"] });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "pratfall-web-"));

test.after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

for (const name of replays) {
  test(`${name}: every update's hash, and a stage run's frame half-way, as on the desktop`, async () => {
    const replay = path.join(root, "tests", "playthrough", name);
    const plan = replayPlan(replay);
    const want = desktopRun(replay, plan, scratch);
    assert.ok(want.hashes.split("\n").filter(Boolean).length === plan.updates,
      `the desktop wrote ${want.hashes.split("\n").filter(Boolean).length} hashes for ${plan.updates} updates`);

    const problems = [];
    // The page ends the run after `updates` and shows what it wrote.
    const run = async (updates, hashes, more = "") => {
      const page = await browser.newPage();
      page.on("pageerror", (e) => problems.push(String(e)));
      const stage = plan.stage ? `stage=${plan.stage}&` : "";
      await page.goto(`${base}index.html?${stage}input=${name}&updates=${updates}&hashes=${hashes ? 1 : 0}&unpaced=1${more}`);
      await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
      const title = await page.title();
      assert.equal(title, "pratfall: done", `the page says '${title}'; its log:\n${await page.textContent("#log")}`);
      return page;
    };
    const page = await run(plan.updates, true);
    const got = await page.textContent("#hashes");
    assert.equal(firstDifference(got, want.hashes), null, `${name}: the hashes part`);
    const [start, first] = await page.evaluate(() => [document.body.dataset.startMs, document.body.dataset.firstFrameMs]);
    console.log(`# ${name}: ${plan.updates} updates; the game started ${start} ms after the page's script, its first frame at ${first} ms`);
    await page.close();
    // Muted, the page mixes nothing and decodes no music; the game's sounds
    // still end when they would, so the state is the same.
    if (!plan.stage) {
      const muted = await run(plan.updates, true, "&mute=1");
      assert.equal(firstDifference(await muted.textContent("#hashes"), want.hashes), null, `${name} muted: the hashes part`);
      await muted.close();
    }
    if (want.png) {
      const shotPage = await run(plan.shotUpdate, false);
      const pixels = await differingPixels(shotPage, want.png);
      assert.equal(pixels.count, 0, `${name}: ${pixels.count} pixels differ at frame ${2 * plan.shotUpdate}, first ${pixels.first}`);
      await shotPage.close();
    }
    assert.deepEqual(problems, [], "errors on the page");
  });
}

// A gamepad of the test's own: the standard layout's D-pad right (15) and
// south button (0) held from the first look on.
function gamepadHolding() {
  const buttons = Array.from({ length: 17 }, (_, i) => ({ pressed: i === 15 || i === 0, value: 0 }));
  navigator.getGamepads = () => [{ connected: true, buttons, axes: [0, 0, 0, 0] }];
}

// Keys pressed on the page, and a gamepad's buttons, reach the game as the
// desktop's devices do: the page's recording holds the pads' bits, and
// replayed on the desktop it gives the browser's hashes, update by update.
const devices = [
  { name: "keys", wanted: [/wdown/, /w2/], drive: async (page) => {
      // Early in the run: unpaced, the page may play its updates in well under a second.
      await page.keyboard.down("ArrowRight");
      await page.waitForTimeout(100);
      await page.keyboard.press("Space");
      await page.waitForTimeout(50);
      await page.keyboard.up("ArrowRight");
    } },
  { name: "a gamepad", init: gamepadHolding, wanted: [/\bright\b/, /w2/], drive: async () => {} },
];
for (const device of devices) {
  test(`${device.name} on the page: the game that the desktop replays from the recording`, async () => {
    const updates = 3000;
    const page = await browser.newPage();
    if (device.init) await page.addInitScript(device.init);
    await page.goto(`${base}index.html?stage=1-1-0&updates=${updates}&hashes=1&record=1&unpaced=1`);
    await page.waitForFunction(() => document.body.dataset.startMs !== undefined);
    await device.drive(page);
    await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
    assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
    const recording = await page.textContent("#record");
    const hashes = await page.textContent("#hashes");
    await page.close();
    const held = recording.split("\n").filter((l) => /^\d/.test(l)).map((l) => l.split(/\s+/).slice(1).join(" "));
    for (const bit of device.wanted)
      assert.ok(held.some((b) => bit.test(b)), `no ${bit} in the recording:\n${recording}`);
    const script = path.join(scratch, "devices.txt"), out = path.join(scratch, "devices-hashes.txt");
    fs.writeFileSync(script, recording);
    execFileSync(desktop, ["--headless", "--stage", "1-1-0", "--input", script, "--updates", String(updates), "--hashes", out]);
    assert.equal(firstDifference(hashes, fs.readFileSync(out, "utf8")), null, "the desktop's replay of the recording parts");
  });
}

// The page's sound as it leaves the worklet: a tap of the test's own on
// the node the page makes.
function tapAudio() {
  const Node = window.AudioWorkletNode;
  window.AudioWorkletNode = class extends Node {
    constructor(...args) {
      super(...args);
      window.soundTap = this.context.createAnalyser();
      window.soundTap.fftSize = 2048;
      this.connect(window.soundTap);
    }
  };
}

// The loudest sample the page plays over a second, after what it had
// queued before is gone.
async function loudestPlayed(page) {
  return page.evaluate(async () => {
    let loudest = 0;
    const samples = new Float32Array(2048);
    for (let i = 0; i < 20; i++) {
      window.soundTap.getFloatTimeDomainData(samples);
      if (i >= 8) for (const v of samples) loudest = Math.max(loudest, Math.abs(v));
      await new Promise((r) => setTimeout(r, 50));
    }
    return loudest;
  });
}

test("the music reaches the worklet once a key is pressed; M mutes it, the Mute button brings it back", async () => {
  const page = await browser.newPage();
  await page.addInitScript(tapAudio);
  await page.goto(`${base}index.html?stage=1-1-0`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.soundTap), undefined, "sound before any key");
  await page.keyboard.press("Shift");
  await page.waitForFunction(() => document.body.dataset.sound === "on");
  assert.ok((await loudestPlayed(page)) > 0.01, "the music is silent");
  await page.keyboard.press("KeyM");
  await page.waitForFunction(() => document.getElementById("mute").textContent === "Unmute");
  assert.equal(await loudestPlayed(page), 0, "muted, yet heard");
  await page.click("#mute");
  await page.waitForFunction(() => document.getElementById("mute").textContent === "Mute");
  assert.ok((await loudestPlayed(page)) > 0.01, "silent after the Mute button");
  await page.close();
});

test("F12 saves the canvas as a 640x480 PNG download", async () => {
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&mute=1`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("F12")]);
  assert.match(download.suggestedFilename(), /^pratfall-.*\.png$/);
  const png = fs.readFileSync(await download.path());
  assert.equal(png.subarray(1, 4).toString(), "PNG");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 480]);
  await page.close();
});

// The display's frames at a steady rate on a clock of the test's own: each
// frame starts at its time, and the game's work after it takes `work` ms.
function displayAt([hz, work]) {
  const period = 1000 / hz;
  let frame = 0, now = 0, callbacks = [];
  performance.now = () => now;
  window.requestAnimationFrame = (cb) => callbacks.push(cb);
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    now = ++frame * period;
    const due = callbacks;
    callbacks = [];
    for (const cb of due) cb(now);
    now += work; // seen by the game, which goes on once this returns
    channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
}

// Two presents per update on the 60 Hz present clock, whatever the display,
// also when each frame's work takes most of a 144 Hz frame; paced, the game
// is the desktop's all the same.
for (const [hz, work] of [[60, 0], [120, 0], [144, 0], [60, 6], [120, 6], [144, 6]]) {
  test(`a ${hz} Hz display with ${work} ms of work a frame gets 30 updates a second of the desktop's game`, async () => {
    const updates = 150;
    const page = await browser.newPage();
    await page.addInitScript(displayAt, [hz, work]);
    await page.goto(`${base}index.html?stage=1-1-0&updates=${updates}&mute=1&hashes=1`);
    await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
    assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
    const ran = Number(await page.evaluate(() => document.body.dataset.ranMs));
    const hashes = await page.textContent("#hashes");
    await page.close();
    const wanted = (updates / 30) * 1000;
    assert.ok(Math.abs(ran - wanted) <= 1000 / hz + 1000 / 60,
      `${updates} updates took ${ran.toFixed(1)} ms of the display's time, not ${wanted} ms`);
    const out = path.join(scratch, "paced-hashes.txt");
    execFileSync(desktop, ["--headless", "--stage", "1-1-0", "--updates", String(updates), "--hashes", out]);
    assert.equal(firstDifference(hashes, fs.readFileSync(out, "utf8")), null, "the paced game parts from the desktop's");
  });
}

test("the page refuses an input script it cannot fetch, naming it", async () => {
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&input=no-such-run.txt&hashes=1&unpaced=1`);
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  assert.match(await page.title(), /^pratfall: failed/);
  assert.match(await page.textContent("#log"), /no-such-run\.txt.*404/);
  await page.close();
});

// The canvas inside the viewport, at a whole number of device pixels a
// game pixel.
async function canvasFit(page) {
  return page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
             viewW: window.innerWidth, viewH: window.innerHeight, device: r.width * devicePixelRatio };
  });
}
function assertFits(fit, scale, orientation) {
  assert.ok(fit.left >= 0 && fit.top >= 0 && fit.right <= fit.viewW && fit.bottom <= fit.viewH,
    `${orientation}: the canvas ${JSON.stringify(fit)} is cut off`);
  assert.ok(Math.abs(fit.device - 640 * scale) < 0.5, `${orientation}: ${fit.device} device pixels wide, not ${640 * scale}`);
}

// The game's state after each update of a run replayed on the desktop.
function desktopStates(recording, updates, stage) {
  const script = path.join(scratch, "touch.txt"), dump = path.join(scratch, "touch.json");
  const hashes = path.join(scratch, "touch-hashes.txt");
  fs.writeFileSync(script, recording);
  execFileSync(desktop, ["--headless", "--input", script, "--updates", String(updates), "--dump-state", dump,
                         "--hashes", hashes, ...(stage ? ["--stage", stage] : [])]);
  const states = fs.readFileSync(dump, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
  return { states, hashes: fs.readFileSync(hashes, "utf8") };
}

test("a phone: the canvas fits both ways at whole device pixels; a tap on jump starts the game, two thumbs walk and jump", async () => {
  const updates = 210;
  const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${base}index.html?updates=${updates}&hashes=1&record=1&mute=1`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  const started = Date.now();
  assert.ok(await page.isVisible("#touch .jump"), "no touch controls on a touch screen");
  const names = await page.$$eval("#touch button", (bs) => bs.map((b) => b.getAttribute("aria-label")));
  assert.deepEqual(names, ["Up", "Walk left", "Walk right", "Crouch", "Jump", "Give up", "Pause"]);
  assertFits(await canvasFit(page), 1, "portrait");
  await page.setViewportSize({ width: 915, height: 412 });
  await page.waitForFunction(() => document.body.dataset.scale === "2");
  assertFits(await canvasFit(page), 2, "landscape");

  // The title takes a start after a second; play begins a second later.
  await page.waitForTimeout(Math.max(0, 1500 - (Date.now() - started)));
  await page.tap("#touch .jump");
  await page.waitForTimeout(2500);
  const centre = async (selector) => {
    const r = await page.locator(selector).boundingBox();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  };
  const right = await centre("#touch .right"), jump = await centre("#touch .jump");
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...right, id: 1 }] });
  await page.waitForTimeout(300);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...right, id: 1 }, { ...jump, id: 2 }] });
  await page.waitForTimeout(400);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
  const recording = await page.textContent("#record"), hashes = await page.textContent("#hashes");
  await context.close();

  const run = desktopStates(recording, updates, null);
  assert.equal(firstDifference(hashes, run.hashes), null, "the desktop's replay of the touches parts");
  const playFrom = run.states.findIndex((s) => s.main_ === 1);
  assert.ok(playFrom > 0, "the tap on jump never started the game");
  const walked = run.states.slice(playFrom).some((s) => s.mc > 0);
  const jumped = run.states.slice(playFrom).some((s) => s.md < 0 && s.mjumptm > 0);
  assert.ok(walked && jumped, `in play the hero walked: ${walked}, jumped: ${jumped}`);
});

test("settings changed in the page are there after a reload", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${base}index.html?stage=1-1-0`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.keyboard.press("Minus");
  await page.keyboard.press("KeyM");
  await page.waitForFunction(() => document.getElementById("mute").textContent === "Unmute");
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  assert.equal(await page.textContent("#mute"), "Unmute", "muted before the reload, not after");
  const kept = await page.evaluate(() => localStorage.getItem("pratfall.ini"));
  assert.match(kept, /^\s*master_volume\s*=\s*90\s*$/m);
  assert.match(kept, /^\s*mute\s*=\s*yes\s*$/m);
  await context.close();
});

test("the pause menu's Restart starts the game again without a reload", async () => {
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&mute=1`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.evaluate(() => { window.notReloaded = true; });
  await page.keyboard.press("Escape");
  for (let i = 0; i < 4; i++) await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");     // Restart: the question, No chosen
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");     // Yes
  await page.waitForFunction(() => document.body.dataset.restarts === "1");
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => [window.notReloaded, document.body.dataset.exitStatus, document.title].join()),
    "true,,Pratfall", "the page reloaded or the game ended");
  await page.close();
});

// The page hidden as a browser hides a tab that is not shown.
function hideTab() {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
  document.dispatchEvent(new Event("visibilitychange"));
}
function showTab() {
  delete document.hidden;
  delete document.visibilityState;
  document.dispatchEvent(new Event("visibilitychange"));
}

test("a hidden tab pauses the game until the player goes on", async () => {
  const updates = 45;
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&updates=${updates}&hashes=1&mute=1`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.evaluate(hideTab);
  await page.waitForTimeout(2500);
  assert.equal(await page.title(), "Pratfall", "the run went on in a hidden tab");
  await page.evaluate(showTab);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
  assert.equal((await page.textContent("#hashes")).split("\n").filter(Boolean).length, updates);
  await page.close();
});

test("Escape twice leaves the game running", async () => {
  const updates = 60;
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&updates=${updates}&hashes=1&mute=1`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.keyboard.press("Escape");
  await page.waitForTimeout(300);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
  assert.equal((await page.textContent("#hashes")).split("\n").filter(Boolean).length, updates,
    "the run ended before its last update");
  await page.close();
});

test("after a first visit the page loads and plays with the network off", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const url = `${base}index.html?stage=1-1-0&updates=30&hashes=1&mute=1&unpaced=1`;
  await page.goto(url);
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  const hashes = await page.textContent("#hashes");
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    return names.length === 1 ? { name: names[0], files: (await (await caches.open(names[0])).keys()).length } : names;
  });
  assert.match(cached.name, /^pratfall-[0-9a-f]{16}$/, JSON.stringify(cached));
  assert.equal(cached.files, 8);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  assert.equal(await page.title(), "pratfall: done", await page.textContent("#log"));
  assert.equal(await page.textContent("#hashes"), hashes);
  await context.close();
});

test("?input takes only a plain file name beside the page", async () => {
  for (const input of ["//other.site/run.txt", "/x", "../x", "http://x/y", "a/b", "..", ".hidden"]) {
    const before = server.requests.length;
    const page = await browser.newPage();
    await page.goto(`${base}index.html?stage=1-1-0&input=${encodeURIComponent(input)}&mute=1`);
    await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
    assert.equal(await page.title(), "pratfall: failed (bad address options)", input);
    assert.match(await page.textContent("#log"), /\?input: .* is not a file name beside the page/, input);
    await page.close();
    const asked = server.requests.slice(before).filter((u) => !fs.existsSync(path.join(site, u)));
    assert.deepEqual(asked, [], `${input}: the page asked for more than itself`);
  }
});

test("the page's messages: its own option names, a file:// page told to be served, a long list wrapped", async () => {
  const page = await browser.newPage({ viewport: { width: 412, height: 915 } });
  await page.goto(`${base}index.html?stage=9-9`);
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  const log = await page.textContent("#log");
  assert.match(log, /bad value '9-9' for \?stage: .*1-1-0.*3-1-0/s);
  assert.doesNotMatch(log, /--help|--stage/);
  assert.ok(await page.$eval("#log", (e) => e.scrollWidth <= e.clientWidth && e.getBoundingClientRect().right <= innerWidth),
    "the section list is cut off");
  await page.goto(`file://${path.resolve(site)}/index.html`);
  assert.match(await page.textContent("#log"), /must be served over HTTP/);
  await page.close();
});

const sizes = ["pratfall.wasm", "pratfall.js"].map((f) => fs.statSync(path.join(site, f)).size);
console.log(`# wasm ${sizes[0]} bytes and script ${sizes[1]} bytes (the assets are inside the wasm)`);
