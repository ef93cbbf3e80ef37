// The browser build's speed in this machine's Chromium: updates a second
// unpaced (a recorded stage run replayed as fast as the page goes), the CPU
// that paced play takes (the page's own process, as a share of one core),
// and how soon the game starts. Figures only; the browser test checks the
// page is right.
//
//   node bench/web_bench.mjs [SITE-DIR]     (default build-web, from scripts/web.sh)
// Needs playwright-core where web/test.sh installs it (SITE-DIR/node).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { root, serveSite, launchChromium, unpacedRun, finished } from "./web_site.mjs";

const site = path.resolve(process.argv[2] || path.join(root, "build-web"));
const RUNS = 5, PACED_SECONDS = 10;
const server = await serveSite(site);
const base = server.base;
const browser = await launchChromium();

// Unpaced: the best and the median of a few runs of each recorded run,
// muted (the page then decodes and mixes nothing, as the desktop's window
// does) and, for the whole game, with the sound mixed as when it plays.
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [name, stage, updates, mute] of [["1-1.txt", "1-1-0", 784, true], ["game.txt", null, 9067, true],
                                            ["game.txt", null, 9067, false]]) {
  const rates = [];
  let start = null;
  for (let i = 0; i < RUNS; i++) {
    const page = await browser.newPage();
    await page.goto(unpacedRun(base, { stage, name, updates, mute }));
    await finished(page);
    const [ran, startMs, firstMs] = await page.evaluate(() =>
      [document.body.dataset.ranMs, document.body.dataset.startMs, document.body.dataset.firstFrameMs].map(Number));
    rates.push(updates / (ran / 1000));
    if (!start || startMs < start.startMs) start = { startMs, firstMs };
    await page.close();
  }
  console.log(`unpaced ${name}${mute ? " muted" : ", the sound mixed"}: ${Math.round(Math.max(...rates))} updates/s best, ` +
              `${Math.round(median(rates))} median (${RUNS} runs, ${updates} updates)`);
  if (stage) console.log(`start: the game ran ${start.startMs} ms after the page's script, its first frame at ${start.firstMs} ms`);
}

// Paced: a stage run played at 30 updates a second, with sound; the CPU
// time of the browser's processes (the page's renderer, and all of them)
// over the same wall time, read from Chromium's own process list. The first
// window, from a second after the sound starts, still has the browser
// compiling the game's hot code for its top tier; the second is steady play.
{
  const page = await browser.newPage();
  await page.goto(`${base}index.html?stage=1-1-0&input=1-1.txt`);
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.keyboard.press("Shift"); // the sound starts at a key
  await page.waitForTimeout(1000);
  const cdp = await browser.newBrowserCDPSession();
  const cpu = async () => Object.fromEntries((await cdp.send("SystemInfo.getProcessInfo")).processInfo
    .map((p) => [`${p.type} ${p.id}`, p.cpuTime]));
  const pageCdp = await page.context().newCDPSession(page);
  await pageCdp.send("Performance.enable");
  const busy = async () => (await pageCdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  for (const when of ["from 1 s", "from 12 s"]) {
    const before = await cpu(), busyBefore = await busy(), t0 = Date.now();
    await page.waitForTimeout(PACED_SECONDS * 1000);
    const after = await cpu(), busyAfter = await busy(), wall = (Date.now() - t0) / 1000;
    const share = (filter) => Object.keys(after).filter(filter)
      .reduce((sum, k) => sum + (after[k] - (before[k] || 0)), 0) / wall * 100;
    console.log(`paced play ${when}: the page's process ${share((k) => k.startsWith("renderer")).toFixed(1)} % of a core, ` +
                `the whole browser ${share(() => true).toFixed(1)} %, the page's main thread busy ` +
                `${((busyAfter - busyBefore) / wall * 100).toFixed(1)} % (${PACED_SECONDS} s of 1-1 with sound)`);
    await page.waitForTimeout(1000);
  }
  await page.close();
}

for (const file of ["pratfall.wasm", "pratfall.js", "page.js"]) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`size ${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}
await browser.close();
server.close();
