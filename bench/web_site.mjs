// What the browser benchmarks share: the site served on 127.0.0.1 (a file
// the site lacks is looked for among the recorded runs) and this machine's
// Chromium through playwright-core, where web/test.sh installs it.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { createRequire } from "node:module";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".txt": "text/plain" };

// The site's address and a way to stop serving it.
export async function serveSite(site) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, "http://x").pathname);
    let file = path.join(site, path.normalize(url === "/" ? "/index.html" : url));
    if (!fs.existsSync(file)) file = path.join(root, "tests", "playthrough", path.basename(url));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export async function launchChromium() {
  const require = createRequire(path.join(root, "build-web", "node", "package.json"));
  const { chromium } = require("playwright-core");
  return chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
}

// The page's address for a recorded run replayed unpaced: the whole game,
// or a stage run from its section.
export function unpacedRun(base, { stage, name, updates, mute }) {
  return `${base}index.html?${stage ? `stage=${stage}&` : ""}input=${name}&updates=${updates}&unpaced=1${mute ? "&mute=1" : ""}`;
}

// Until the page says the run is over; throws with the page's log unless it ended well.
export async function finished(page) {
  await page.waitForFunction(() => document.title.startsWith("pratfall: "), null, { timeout: 0 });
  if ((await page.title()) !== "pratfall: done") throw new Error(await page.textContent("#log"));
}
