// Where the browser build's time goes: the whole game replayed unpaced in
// this machine's Chromium under its sampling profiler, and the functions
// that took the most of the page's busy time, each by its own time. The
// wasm's functions have their names in a build linked with
// --profiling-funcs (without it they are numbers):
//
//   emcmake cmake -S web -B build-web-prof/game -DCMAKE_BUILD_TYPE=Release \
//     -DPRATFALL_WEB_DEPS=$PWD/build-web/deps/prefix -DPRATFALL_WEB_OUT=$PWD/build-web-prof \
//     -DPRATFALL_EMBED=$PWD/build-web/host/embed -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build-web-prof/game
//   node bench/web_profile.mjs [SITE-DIR] [--mixed] [--top N]
//
// Muted unless --mixed (the sound mixed as when it plays). Figures only.
import path from "node:path";
import { root, serveSite, launchChromium, unpacedRun, finished } from "./web_site.mjs";

const args = process.argv.slice(2);
const mixed = args.includes("--mixed");
const topAt = args.indexOf("--top");
const top = topAt >= 0 ? Number(args[topAt + 1]) : 30;
const site = path.resolve(args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--top") || path.join(root, "build-web"));
if (!(top > 0)) throw new Error("--top wants a number of functions, 1 or more");

const server = await serveSite(site);
const browser = await launchChromium();
const page = await browser.newPage();
const cdp = await page.context().newCDPSession(page);
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 200 }); // microseconds
await cdp.send("Profiler.start");
const updates = 9067;
await page.goto(unpacedRun(server.base, { stage: null, name: "game.txt", updates, mute: !mixed }));
await finished(page);
const ran = await page.evaluate(() => Number(document.body.dataset.ranMs));
const { profile } = await cdp.send("Profiler.stop");
await browser.close();
server.close();

// Each sample's time to the function it was in; the browser's idle time apart.
const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
const own = new Map();
let busy = 0;
profile.samples.forEach((id, i) => {
  const frame = nodes.get(id).callFrame;
  const name = frame.functionName || `(${path.basename(frame.url) || "anonymous"})`;
  if (name === "(idle)") return;
  const us = profile.timeDeltas[i] || 0;
  busy += us;
  own.set(name, (own.get(name) || 0) + us);
});
console.log(`the whole game ${mixed ? "with the sound mixed" : "muted"}: ${Math.round(updates / (ran / 1000))} updates/s ` +
            `under the profiler, the page busy ${(busy / 1000).toFixed(0)} ms`);
for (const [name, us] of [...own].sort((a, b) => b[1] - a[1]).slice(0, top))
  console.log(`${(100 * us / busy).toFixed(1).padStart(5)} %  ${name}`);
