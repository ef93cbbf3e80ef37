// The page around the game: the canvas, the keyboard and gamepads, Web
// Audio, the present clock's waits, and the options taken from the address:
//   ?stage=W-S-C  ?input=FILE  ?updates=N  ?hashes=1  ?record=1  ?unpaced=1  ?scale=N  ?mute=1
"use strict";

const FRAME_W = 640, FRAME_H = 480;
const PRESENT_MS = 1000 / 60;
// The game gives the browser a turn at least this often, even when behind.
const STARVED_MS = 100;
const AUDIO_RATE = 48000;
const AUDIO_MAX_QUEUED = AUDIO_RATE / 5; // frames; older ones are dropped

// The keys that belong to the platform, by the signal numbers the game knows.
// F12 is the page's own: a screenshot is the canvas saved as a download,
// where the desktop writes a file the browser's player could never reach.
const SIGNAL_KEYS = { KeyP: 0, Pause: 0, Escape: 1, Minus: 3, Equal: 4, KeyM: 5 };
const SIGNAL_FOCUS_LOST = 2, SIGNAL_MUTE = 5;
// Keys whose own action in the browser (scrolling, going back) would fight
// the game's; every other key keeps its browser action as well.
const BROWSER_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space", "Enter",
                              "NumpadEnter", "Backspace", "Home", "End", "PageUp", "PageDown"]);

function pageOptions(search) {
  const q = new URLSearchParams(search);
  const args = [];
  const problems = [];
  const stage = q.get("stage");
  if (stage !== null) args.push("--stage", stage);
  const updates = q.get("updates");
  if (updates !== null) args.push("--updates", updates);
  const hashes = q.get("hashes") === "1";
  if (hashes) args.push("--hashes", "/hashes.txt");
  const record = q.get("record") === "1";
  if (record) args.push("--record", "/record.txt");
  if (q.get("mute") === "1") args.push("--mute");
  let input = q.get("input");
  if (input !== null) {
    if (!/^[\w.\-\/]+$/.test(input) || input.split("/").includes("..")) {
      problems.push(`input: '${input}' is no file beside the page (letters, digits, . _ - / only, no ..)`);
      input = null;
    } else {
      args.push("--input", "/" + input.split("/").pop());
    }
  }
  const scale = q.get("scale");
  if (scale !== null) args.push("--scale", scale);
  return { args, input, hashes, record, unpaced: q.get("unpaced") === "1", problems };
}

function makePage(options) {
  const canvas = document.getElementById("canvas");
  const screen = document.getElementById("screen");
  const ctx = canvas.getContext("2d", { alpha: false });
  const image = ctx.createImageData(FRAME_W, FRAME_H);
  const image32 = new Uint32Array(image.data.buffer);
  const held = new Set(), latched = new Set();
  const signals = [];
  let eventWaiters = [];
  let lastTurn = performance.now();
  // The 60 Hz present clock on the display's frames: the time of the next
  // present, and how far apart the display's frames come.
  let nextPresent = -Infinity, frameGap = PRESENT_MS, lastFrame = null;
  let wantedScale = 0;

  let audio = null;
  const queue = [];   // Float32Array pairs [left, right]
  let queuedFrames = 0, queueOffset = 0;

  function wakeEventWaiters() {
    const waiters = eventWaiters;
    eventWaiters = [];
    for (const w of waiters) w();
  }

  // The largest whole factor that fits, or the asked one.
  function fit() {
    const full = document.fullscreenElement === screen;
    const w = full ? window.innerWidth : window.innerWidth - 24;
    const h = full ? window.innerHeight : window.innerHeight - 24;
    const most = Math.max(1, Math.floor(Math.min(w / FRAME_W, h / FRAME_H)));
    const scale = full || !wantedScale ? most : Math.min(wantedScale, most);
    canvas.style.width = FRAME_W * scale + "px";
    canvas.style.height = FRAME_H * scale + "px";
  }

  function startAudio() {
    if (audio || !window.AudioContext) return;
    try {
      audio = new AudioContext({ sampleRate: AUDIO_RATE });
    } catch (e) {
      audio = null;
      return;
    }
    // A script processor: the samples come from the game's thread anyway.
    const node = audio.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      let i = 0;
      while (i < left.length && queue.length) {
        const [l, r] = queue[0];
        const n = Math.min(left.length - i, l.length - queueOffset);
        left.set(l.subarray(queueOffset, queueOffset + n), i);
        right.set(r.subarray(queueOffset, queueOffset + n), i);
        i += n;
        queueOffset += n;
        queuedFrames -= n;
        if (queueOffset === l.length) { queue.shift(); queueOffset = 0; }
      }
      left.fill(0, i);
      right.fill(0, i);
    };
    node.connect(audio.destination);
  }

  function signal(s) {
    signals.push(s);
    wakeEventWaiters();
  }

  function saveScreenshot() {
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = `pratfall-${new Date().toISOString().replace(/[:.]/g, "-")}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }

  window.addEventListener("keydown", (e) => {
    startAudio();
    if (audio && audio.state === "suspended") audio.resume();
    if (e.code === "F12") {
      if (!e.repeat) saveScreenshot();
      e.preventDefault();
    } else if (e.code in SIGNAL_KEYS) {
      if (!e.repeat) signals.push(SIGNAL_KEYS[e.code]);
      e.preventDefault();
    } else {
      if (!held.has(e.code)) latched.add(e.code);
      held.add(e.code);
      if (BROWSER_KEYS.has(e.code)) e.preventDefault();
    }
    wakeEventWaiters();
  });
  window.addEventListener("keyup", (e) => {
    held.delete(e.code);
    if (BROWSER_KEYS.has(e.code)) e.preventDefault();
    wakeEventWaiters();
  });
  window.addEventListener("blur", () => {
    held.clear();   // keys let go elsewhere never come back up here
    signal(SIGNAL_FOCUS_LOST);
  });
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  canvas.addEventListener("pointerdown", () => { startAudio(); canvas.focus(); });
  document.getElementById("fullscreen").addEventListener("click", () => {
    startAudio();
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  // The platform keeps the sound's level; the button asks it as M does.
  document.getElementById("mute").addEventListener("click", () => {
    startAudio();
    signal(SIGNAL_MUTE);
    canvas.focus();
  });

  // The browser's turn: a sleep of the present clock ends on the display's
  // frame nearest the next present's time, on a 60 Hz grid of the frames'
  // own times, so however long the game's work after a frame takes (less
  // than a frame), a 60 Hz display shows every present and a 120 or 144 Hz
  // one every second or third frame. A grid left behind by more than a
  // present starts again at the frame. Unpaced, or for a mere turn (0 ms),
  // it ends at once, after the browser's other tasks.
  function turn(ms, resolve) {
    const done = () => { lastTurn = performance.now(); resolve(); };
    if (options.unpaced || ms <= 0) {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
      return;
    }
    const frame = (t) => {
      if (lastFrame !== null && t > lastFrame) frameGap = Math.min(PRESENT_MS, 0.9 * frameGap + 0.1 * (t - lastFrame));
      lastFrame = t;
      if (t - nextPresent > PRESENT_MS) nextPresent = t;
      if (t < nextPresent - frameGap / 2) return requestAnimationFrame(frame);
      nextPresent += PRESENT_MS;
      done();
    };
    requestAnimationFrame(frame);
  }

  return {
    open(scale, fullscreen) {
      if (!ctx) return false;
      if (scale > 0) wantedScale = scale;
      fit();
      if (fullscreen) screen.requestFullscreen().catch(() => {});
      canvas.focus();
      return true;
    },
    show(pixels) {
      if (!document.body.dataset.firstFrameMs)
        document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
      for (let i = 0; i < image32.length; i++) {
        const v = pixels[i];
        image32[i] = (v >>> 24) | ((v >>> 8) & 0xff00) | ((v << 8) & 0xff0000) | 0xff000000;
      }
      ctx.putImageData(image, 0, 0);
    },
    sleep(ms) {
      return new Promise((resolve) => turn(ms, resolve));
    },
    starving() { return performance.now() - lastTurn > STARVED_MS; },
    // The next key, click or focus change, or ms milliseconds (-1: no limit).
    waitForEvent(ms) {
      return new Promise((resolve) => {
        const done = () => { lastTurn = performance.now(); resolve(); };
        eventWaiters.push(done);
        if (ms >= 0) setTimeout(wakeEventWaiters, ms);
      });
    },
    nextSignal() { return signals.length ? signals.shift() : -1; },
    keyCounts(code) { return held.has(code) || latched.has(code); },
    keysScanned() { latched.clear(); },
    gamepad() {
      const pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (const pad of pads) {
        if (!pad || !pad.connected) continue;
        let buttons = 0;
        pad.buttons.forEach((b, i) => { if (i < 32 && b.pressed) buttons |= 1 << i; });
        return { buttons: buttons >>> 0, x: pad.axes[0] || 0, y: pad.axes[1] || 0 };
      }
      return null;
    },
    playAudio(samples) {
      if (!audio || audio.state !== "running") return;
      const frames = samples.length / 2;
      const l = new Float32Array(frames), r = new Float32Array(frames);
      for (let i = 0; i < frames; i++) {
        l[i] = samples[2 * i] / 32768;
        r[i] = samples[2 * i + 1] / 32768;
      }
      queue.push([l, r]);
      queuedFrames += frames;
      while (queuedFrames > AUDIO_MAX_QUEUED && queue.length > 1) {
        queuedFrames -= queue[0][0].length - queueOffset;
        queue.shift();
        queueOffset = 0;
      }
    },
    // The game weighs the samples by its levels itself; the button only shows.
    showMuted(muted) {
      const button = document.getElementById("mute");
      button.textContent = muted ? "Unmute" : "Mute";
      button.setAttribute("aria-pressed", String(muted));
    },
  };
}

function startPratfall(createPratfall) {
  const status = document.getElementById("status");
  const log = document.getElementById("log");
  const say = (line) => { log.textContent += line + "\n"; };
  const options = pageOptions(location.search);
  const started = performance.now();
  if (options.problems.length) {
    options.problems.forEach(say);
    status.textContent = "Not started: bad address options";
    document.title = "pratfall: failed (bad address options)";
    return;
  }
  const page = makePage(options);
  let module = null;
  // The game's end unwinds its stack with an ExitStatus, which surfaces
  // from whichever wait it ended after: that is the end, not a fault.
  const isExit = (e) => e && e.name === "ExitStatus";
  window.addEventListener("unhandledrejection", (e) => { if (isExit(e.reason)) e.preventDefault(); });
  window.addEventListener("error", (e) => { if (isExit(e.error)) e.preventDefault(); });
  let mainStarted = 0;
  const ended = (code) => {
    document.body.dataset.exitStatus = String(code);
    document.body.dataset.ranMs = String(performance.now() - mainStarted);
    status.textContent = `The game ended (status ${code}). Reload the page to play again.`;
    // The runtime has shut its files by now; the bytes are still in memory.
    const show = (file, element) => {
      try {
        const node = module.FS.lookupPath(file).node;
        document.getElementById(element).textContent = new TextDecoder().decode(node.contents.subarray(0, node.usedBytes));
      } catch (e) {
        say(`${file} was not written`);
      }
    };
    if (options.hashes && module) show("/hashes.txt", "hashes");
    if (options.record && module) show("/record.txt", "record");
    document.title = code === 0 ? "pratfall: done" : `pratfall: failed (status ${code})`;
  };
  const input = options.input
    ? fetch(options.input).then((r) => {
        if (!r.ok) throw new Error(`cannot fetch the input script ${options.input} (HTTP ${r.status})`);
        return r.arrayBuffer();
      })
    : Promise.resolve(null);
  Promise.all([input, createPratfall({ page, print: say, printErr: say, onExit: ended })])
    .then(([script, m]) => {
      module = m;
      if (script) m.FS.writeFile("/" + options.input.split("/").pop(), new Uint8Array(script));
      document.body.dataset.startMs = String(Math.round(performance.now() - started));
      status.textContent = "";
      mainStarted = performance.now();
      m.callMain(options.args);
    })
    .catch((e) => {
      say(String(e.message || e));
      status.textContent = "Not started.";
      document.title = "pratfall: failed (not started)";
    });
}
