// The page around the game: the canvas, the keyboard, gamepads and the
// touch controls, the sound (an AudioWorklet, sound.js), the present clock's
// waits, the settings kept in the browser, the loading of the wasm, and the
// options taken from the address:
//   ?stage=W-S-C  ?input=FILE  ?updates=N  ?hashes=1  ?record=1  ?unpaced=1  ?scale=N  ?mute=1  ?touch=1
"use strict";

const FRAME_W = 640, FRAME_H = 480;
const PRESENT_MS = 1000 / 60;
// The game gives the browser a turn at least this often, even when behind.
const STARVED_MS = 100;
const AUDIO_RATE = 48000;

// The keys that belong to the platform, by the signal numbers the game knows.
// F12 is the page's own: a screenshot is the canvas saved as a download,
// where the desktop writes a file the browser's player could never reach.
// Each goes with the key's name, for the menus' words.
const SIGNAL_PAUSE = 0, SIGNAL_FOCUS_LOST = 2, SIGNAL_MUTE = 5;
const SIGNAL_KEYS = { KeyP: [SIGNAL_PAUSE, "P"], Pause: [SIGNAL_PAUSE, "Pause"], Escape: [1, "Escape"],
                      Minus: [3, "-"], Equal: [4, "="], KeyM: [SIGNAL_MUTE, "M"], F3: [7, "F3"] };
// The inputs the page hands the game's window, by kind.
const INPUT_SIGNAL = 0, INPUT_KEY = 1, INPUT_PAD_BUTTON = 2, INPUT_POINTER = 3;
// Keys whose own action in the browser (scrolling, going back) would fight
// the game's; every other key keeps its browser action as well.
const BROWSER_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space", "Enter",
                              "NumpadEnter", "Backspace", "Home", "End", "PageUp", "PageDown"]);
// The touch controls press a gamepad's buttons, numbered in the standard
// layout, so they follow the settings' controller buttons.
const PAD_SOUTH = 0;
// The standard layout's buttons by the names of SDL's mappings, which the
// settings and the menus use.
const PAD_NAMES = ["a", "b", "x", "y", "leftshoulder", "rightshoulder", "", "", "back", "start",
                   "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright", "guide"];
const PAD_UP = 12, PAD_DOWN = 13, PAD_LEFT = 14, PAD_RIGHT = 15;
// Half-way out, so a stick resting a little off centre does nothing.
const STICK_THRESHOLD = 0.5;

// The settings file kept in the browser: its text, as the desktop writes it,
// so the names and ranges are the game's own. The game reads and writes it
// at this path of its in-memory file system.
const SETTINGS_KEY = "pratfall.ini";
const CONFIG_HOME = "/config";
const SETTINGS_FILE = CONFIG_HOME + "/pratfall/pratfall.ini";

// The address options, as the page's messages name them.
const ADDRESS_OPTIONS = "?stage=W-S-C, ?input=FILE, ?updates=N, ?hashes=1, ?record=1, ?scale=N, ?mute=1, ?touch=1";

// An input script is a plain file name beside the page: no folder, no
// scheme, no way up or out to another site.
function plainFileName(name) {
  return /^[\w][\w.\-]*$/.test(name) && !name.includes("..");
}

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
    if (!plainFileName(input)) {
      problems.push(`?input: '${input}' is not a file name beside the page ` +
                    "(letters, digits, _ . - only: no /, no scheme, no ..)");
      input = null;
    } else {
      args.push("--input", "/" + input);
    }
  }
  const scale = q.get("scale");
  if (scale !== null) args.push("--scale", scale);
  return { args, input, hashes, record, unpaced: q.get("unpaced") === "1", touch: q.get("touch") === "1", problems };
}

// The desktop's words for the page: address options for command-line ones,
// and where to find them in place of --help.
function pageWorded(line) {
  if (/^Try 'pratfall --help'/.test(line)) return `The address takes ${ADDRESS_OPTIONS}.`;
  return line.replace(/--(stage|input|updates|hashes|record|scale|mute)\b/g, "?$1");
}

function storedSettings() {
  try {
    return localStorage.getItem(SETTINGS_KEY);
  } catch (e) {
    return null; // storage turned off: the defaults, every time
  }
}

function storeSettings(text) {
  try {
    localStorage.setItem(SETTINGS_KEY, text);
  } catch (e) {
    // full or turned off: kept for this visit only
  }
}

function makePage(options) {
  const canvas = document.getElementById("canvas");
  const screen = document.getElementById("screen");
  const ctx = canvas.getContext("2d", { alpha: false });
  const held = new Set(), latched = new Set();
  const inputs = [];
  let eventWaiters = [];
  let lastTurn = performance.now();
  // What the last present was told of its frame being seen, until its sleep.
  let presentSeen = null;
  // The 60 Hz present clock on the display's frames: the time of the next
  // present, and how far apart the display's frames come.
  let nextPresent = -Infinity, frameGap = PRESENT_MS, lastFrame = null;
  let wantedScale = 0;
  // The touch controls' buttons held (by pointer) and pressed since the last scan.
  const touchHeld = new Map(); // button number -> set of pointer ids
  let touchLatched = 0, touchTapped = 0; // for the game's scans, for the menus
  // The gamepad's buttons (and the stick as the D-pad) at the last look, to
  // hand the menus each press once.
  let padBefore = 0;
  // The gamepads as the browser last gave them: they change only between
  // its tasks, so once a turn is enough (asking costs).
  let pads = [], padsTurn = -1;
  function gamepads() {
    if (padsTurn !== lastTurn) {
      pads = navigator.getGamepads ? navigator.getGamepads() : [];
      padsTurn = lastTurn;
    }
    return pads;
  }
  let restarting = false;

  let audio = null, sound = null;

  function wakeEventWaiters() {
    const waiters = eventWaiters;
    eventWaiters = [];
    for (const w of waiters) w();
  }

  const touchPanel = document.getElementById("touch");
  const touchShown = options.touch || navigator.maxTouchPoints > 0 ||
                     (window.matchMedia && window.matchMedia("(pointer: coarse)").matches);
  if (touchShown) document.body.classList.add("touch");

  // The largest whole factor in the display's own pixels that fits (or the
  // asked one, if smaller), so every game pixel is the same number of them;
  // the CSS size is then fractional where the pixel ratio is. A viewport
  // too small even for one device pixel a game pixel gets the canvas shrunk
  // to fit: never cut off.
  // The room for the canvas in device pixels: the layout viewport (a
  // phone's zoom must not change the game's size).
  function room() {
    const full = document.fullscreenElement === screen;
    const ratio = window.devicePixelRatio || 1;
    const margin = full ? 0 : 24;
    const view = document.documentElement;
    const w = Math.max(1, Math.min(window.innerWidth, view.clientWidth || Infinity) - margin) * ratio;
    const h = Math.max(1, Math.min(window.innerHeight, view.clientHeight || Infinity) - margin) * ratio;
    return { full, ratio, w, h };
  }
  function largestScale() {
    const { w, h } = room();
    return Math.floor(Math.min(w / FRAME_W, h / FRAME_H));
  }
  function fit() {
    const { full, ratio, w, h } = room();
    const most = largestScale();
    const scale = full || !wantedScale ? most : Math.min(wantedScale, most);
    const factor = scale >= 1 ? scale : Math.min(w / FRAME_W, h / FRAME_H);
    canvas.style.width = (FRAME_W * factor) / ratio + "px";
    canvas.style.height = (FRAME_H * factor) / ratio + "px";
    document.body.dataset.scale = String(scale >= 1 ? scale : factor.toFixed(3));
  }

  // The sound: the mixer's samples, as they come, to a worklet that plays
  // them (sound.js). Browsers allow sound only after a press, so it starts
  // at the first key, tap or click.
  function startAudio() {
    if (audio) {
      if (audio.state === "suspended") audio.resume();
      return;
    }
    if (!window.AudioContext || !window.AudioWorkletNode) return;
    try {
      audio = new AudioContext({ sampleRate: AUDIO_RATE });
    } catch (e) {
      audio = null;
      return;
    }
    audio.audioWorklet.addModule("sound.js").then(() => {
      sound = new AudioWorkletNode(audio, "pratfall-sound", { numberOfInputs: 0, outputChannelCount: [2] });
      sound.connect(audio.destination);
      document.body.dataset.sound = "on";
    }).catch(() => { sound = null; });
  }

  function signal(s, name = "") {
    inputs.push({ kind: INPUT_SIGNAL, signal: s, name });
    wakeEventWaiters();
  }

  // The picture's own place under a pointer.
  function pictureAt(e) {
    const r = canvas.getBoundingClientRect();
    return { x: Math.floor(((e.clientX - r.left) * FRAME_W) / r.width),
             y: Math.floor(((e.clientY - r.top) * FRAME_H) / r.height) };
  }

  // The pressed buttons of the first gamepad and the touch controls, as bits.
  function padBits() {
    let bits = touchTapped;
    touchTapped = 0;
    for (const b of touchHeld.keys()) bits |= 1 << b;
    for (const pad of gamepads()) {
      if (!pad || !pad.connected) continue;
      pad.buttons.forEach((b, i) => { if (i < 32 && b.pressed) bits |= 1 << i; });
      const x = pad.axes[0] || 0, y = pad.axes[1] || 0;
      if (x <= -STICK_THRESHOLD) bits |= 1 << PAD_LEFT;
      if (x >= STICK_THRESHOLD) bits |= 1 << PAD_RIGHT;
      if (y <= -STICK_THRESHOLD) bits |= 1 << PAD_UP;
      if (y >= STICK_THRESHOLD) bits |= 1 << PAD_DOWN;
      break;
    }
    return bits >>> 0;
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

  // Whatever is held is let go when the page stops hearing about it.
  function letGo() {
    held.clear();
    touchHeld.clear();
    for (const b of document.querySelectorAll("#touch button")) b.classList.remove("down");
  }

  window.addEventListener("keydown", (e) => {
    startAudio();
    if (e.code === "F12") {
      if (!e.repeat) saveScreenshot();
      e.preventDefault();
    } else if (e.code in SIGNAL_KEYS) {
      const [s, name] = SIGNAL_KEYS[e.code];
      if (!e.repeat) inputs.push({ kind: INPUT_SIGNAL, signal: s, name });
      e.preventDefault();
    } else {
      if (!held.has(e.code)) latched.add(e.code);
      held.add(e.code);
      inputs.push({ kind: INPUT_KEY, name: e.code, repeat: e.repeat });
      if (BROWSER_KEYS.has(e.code)) e.preventDefault();
    }
    wakeEventWaiters();
  });
  window.addEventListener("keyup", (e) => {
    held.delete(e.code);
    if (BROWSER_KEYS.has(e.code)) e.preventDefault();
    wakeEventWaiters();
  });
  // Another window, or another tab (or the phone's home screen): the game
  // pauses as the desktop's does on focus loss.
  window.addEventListener("blur", () => {
    letGo();
    signal(SIGNAL_FOCUS_LOST);
  });
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) return;
    letGo();
    signal(SIGNAL_FOCUS_LOST);
  });
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  // A tap or click on the picture starts the sound and counts as the jump
  // button (which starts the game on the title).
  // In a menu it points and chooses, as the mouse does.
  canvas.addEventListener("pointerdown", (e) => {
    startAudio();
    canvas.focus();
    if (e.pointerType !== "mouse") touchLatched |= 1 << PAD_SOUTH;
    inputs.push({ kind: INPUT_POINTER, name: "click", ...pictureAt(e) });
    wakeEventWaiters();
  });
  canvas.addEventListener("pointermove", (e) => {
    if (e.pointerType !== "mouse") return;
    inputs.push({ kind: INPUT_POINTER, name: "move", ...pictureAt(e) });
    wakeEventWaiters();
  });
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

  // The touch controls: each button held by the pointers on it, any number
  // of them at once (a thumb on the D-pad, another on jump).
  for (const button of touchPanel.querySelectorAll("button")) {
    const pad = button.dataset.pad !== undefined ? Number(button.dataset.pad) : null;
    const down = (e) => {
      e.preventDefault();
      startAudio();
      button.setPointerCapture?.(e.pointerId);
      button.classList.add("down");
      if (pad === null) {
        signal(Number(button.dataset.signal));
        return;
      }
      if (!touchHeld.has(pad)) touchHeld.set(pad, new Set());
      touchHeld.get(pad).add(e.pointerId);
      touchLatched |= 1 << pad;
      touchTapped |= 1 << pad;
      wakeEventWaiters();
    };
    const up = (e) => {
      const pointers = touchHeld.get(pad);
      if (pointers) {
        pointers.delete(e.pointerId);
        if (!pointers.size) touchHeld.delete(pad);
      }
      if (pad === null || !touchHeld.has(pad)) button.classList.remove("down");
      wakeEventWaiters();
    };
    button.addEventListener("pointerdown", down);
    button.addEventListener("pointerup", up);
    button.addEventListener("pointercancel", up);
    button.addEventListener("lostpointercapture", up);
    button.addEventListener("contextmenu", (e) => e.preventDefault());
    // A keyboard or a screen reader presses it as a click.
    button.addEventListener("click", (e) => {
      if (e.detail !== 0) return;
      if (pad === null) signal(Number(button.dataset.signal));
      else { touchLatched |= 1 << pad; touchTapped |= 1 << pad; wakeEventWaiters(); }
    });
  }

  // The browser's turn: a sleep of the present clock ends on the display's
  // frame nearest the next present's time, on a 60 Hz grid of the frames'
  // own times, so however long the game's work after a frame takes (less
  // than a frame), a 60 Hz display shows every present and a 120 or 144 Hz
  // one every second or third frame. A grid left behind by more than a
  // present starts again at the frame. Unpaced, or for a mere turn (0 ms),
  // it ends at once, after the browser's other tasks.
  // A mere turn is a message the page sends itself, on one channel kept for
  // them all (the game waits on one turn at a time).
  const turns = new MessageChannel();
  let turnTaken = null;
  turns.port1.onmessage = () => { const taken = turnTaken; turnTaken = null; taken(); };
  function turn(ms, resolve) {
    const done = () => { lastTurn = performance.now(); resolve(); };
    if (options.unpaced || ms <= 0) {
      turnTaken = done;
      turns.port2.postMessage(0);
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
    setScale(scale) {
      wantedScale = Math.max(0, scale);
      fit();
    },
    largestScale() { return Math.max(1, largestScale()); },
    // The game ends to be started again (the menus' Restart).
    restartWanted() { restarting = true; },
    takeRestart() {
      const wanted = restarting;
      restarting = false;
      inputs.length = 0;
      letGo();
      return wanted;
    },
    // The rows [first, last) of a frame in the canvas's own bytes (R, G, B, A).
    show(rgba, first, last) {
      if (!document.body.dataset.firstFrameMs)
        document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
      ctx.putImageData(new ImageData(rgba, FRAME_W, FRAME_H), 0, 0, 0, first, FRAME_W, last - first);
    },
    sleep(ms) {
      return new Promise((resolve) => turn(ms, resolve));
    },
    starving() { return performance.now() - lastTurn > STARVED_MS; },
    // Unpaced, a present is seen when a display frame has passed since the
    // browser's last turn, and its sleep then takes one; the others' sleeps
    // take none, so no frame the canvas never gets is asked for.
    seesPresent() {
      presentSeen = !options.unpaced || performance.now() - lastTurn >= PRESENT_MS;
      return presentSeen;
    },
    skipsWait() {
      const skips = options.unpaced && (presentSeen === null ? performance.now() - lastTurn < PRESENT_MS : !presentSeen);
      presentSeen = null;
      return skips;
    },
    // The next key, click or focus change, or ms milliseconds (-1: no limit).
    waitForEvent(ms) {
      return new Promise((resolve) => {
        const done = () => { lastTurn = performance.now(); resolve(); };
        eventWaiters.push(done);
        if (ms >= 0) setTimeout(wakeEventWaiters, ms);
      });
    },
    // The next input for the window; the gamepad's new presses first.
    nextInput() {
      const bits = padBits();
      const pressed = bits & ~padBefore;
      padBefore = bits;
      for (let i = 0; i < PAD_NAMES.length; i++)
        if (pressed & (1 << i) && PAD_NAMES[i]) inputs.push({ kind: INPUT_PAD_BUTTON, name: PAD_NAMES[i] });
      return inputs.length ? inputs.shift() : null;
    },
    // Taken by the menus: a key, or a tap on the picture, is not the game's.
    inputTaken(kind, name) {
      if (kind === INPUT_KEY) latched.delete(name);
      if (kind === INPUT_POINTER) touchLatched &= ~(1 << PAD_SOUTH);
    },
    keyCounts(code) { return held.has(code) || latched.has(code); },
    keysScanned() {
      latched.clear();
      touchLatched = 0;
    },
    // The first connected gamepad, with the touch controls' buttons as its
    // own (or as the only one).
    gamepad() {
      let touched = touchLatched;
      for (const b of touchHeld.keys()) touched |= 1 << b;
      for (const pad of gamepads()) {
        if (!pad || !pad.connected) continue;
        let buttons = touched;
        pad.buttons.forEach((b, i) => { if (i < 32 && b.pressed) buttons |= 1 << i; });
        return { buttons: buttons >>> 0, x: pad.axes[0] || 0, y: pad.axes[1] || 0 };
      }
      return touched ? { buttons: touched >>> 0, x: 0, y: 0 } : null;
    },
    playAudio(samples) {
      if (!sound || audio.state !== "running") return;
      const copy = new Int16Array(samples);
      sound.port.postMessage(copy, [copy.buffer]);
    },
    // The game weighs the samples by its levels itself; the button only shows.
    showMuted(muted) {
      const button = document.getElementById("mute");
      button.textContent = muted ? "Unmute" : "Mute";
      button.setAttribute("aria-pressed", String(muted));
    },
  };
}

// The wasm, fetched with its bytes counted on the loading bar and compiled
// as it arrives.
function fetchGame(file, progress) {
  return fetch(file).then((response) => {
    if (!response.ok) throw new Error(`cannot fetch ${file} (HTTP ${response.status})`);
    const total = Number(response.headers.get("Content-Length")) || 0;
    let received = 0;
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) { controller.close(); return; }
        received += value.length;
        progress(received, total);
        controller.enqueue(value);
      },
    });
    return new Response(counted, { headers: { "Content-Type": "application/wasm" } });
  }, () => {
    throw new Error(`cannot fetch ${file}: the network or the server is not answering`);
  });
}

function startPratfall(createPratfall) {
  const status = document.getElementById("status");
  const log = document.getElementById("log");
  const loading = document.getElementById("loading");
  // Each word of a message kept whole ("1-2-0", "?input=FILE"); the lines
  // wrap between words at any width.
  const say = (line) => {
    for (const part of (pageWorded(line) + "\n").split(/(\s+)/)) {
      if (!part) continue;
      if (/\s/.test(part)) { log.append(part); continue; }
      const word = document.createElement("span");
      word.className = "word";
      word.textContent = part;
      log.append(word);
    }
  };
  const failed = (why, title) => {
    say(why);
    loading.hidden = true;
    status.textContent = "Not started.";
    document.title = `pratfall: failed (${title})`;
  };
  if (location.protocol === "file:") {
    failed("This page must be served over HTTP: browsers refuse to load the game from a file. " +
           "Run scripts/web.sh and open the address it gives, or copy the files to a web server.", "opened from a file");
    return;
  }
  const options = pageOptions(location.search);
  const started = performance.now();
  if (options.problems.length) {
    options.problems.forEach(say);
    status.textContent = "Not started: bad address options";
    document.title = "pratfall: failed (bad address options)";
    return;
  }
  if ("serviceWorker" in navigator)
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
  const page = makePage(options);
  let module = null;
  // The game's end unwinds its stack with an ExitStatus, which surfaces
  // from whichever wait it ended after: that is the end, not a fault.
  const isExit = (e) => e && e.name === "ExitStatus";
  window.addEventListener("unhandledrejection", (e) => { if (isExit(e.reason)) e.preventDefault(); });
  window.addEventListener("error", (e) => { if (isExit(e.error)) e.preventDefault(); });
  let mainStarted = 0;
  let settingsSeen = null;
  // What the game saved of the settings goes to the browser's storage.
  const keepSettings = () => {
    if (!module) return;
    try {
      const text = module.FS.readFile(SETTINGS_FILE, { encoding: "utf8" });
      if (text !== settingsSeen) storeSettings((settingsSeen = text));
    } catch (e) {
      // not written yet
    }
  };
  let restart = null;
  const ended = (code) => {
    keepSettings();
    if (page.takeRestart()) {
      // Out of this exit's stack first: the old instance is still unwinding.
      setTimeout(restart, 0);
      return;
    }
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
  const progress = (received, total) => {
    const bar = loading.querySelector("progress");
    const mb = (n) => (n / 1e6).toFixed(1);
    if (total) { bar.max = total; bar.value = Math.min(received, total); }
    loading.querySelector("span").textContent = total ? `${mb(received)} of ${mb(total)} MB` : `${mb(received)} MB`;
  };
  // From the page's own folder only: a plain name resolved against it.
  const input = options.input
    ? fetch(new URL(options.input, location.href), { credentials: "same-origin" }).then((r) => {
        if (!r.ok) throw new Error(`cannot fetch the input script ${options.input} (HTTP ${r.status})`);
        return r.arrayBuffer();
      }, () => { throw new Error(`cannot fetch the input script ${options.input}: the server is not answering`); })
    : Promise.resolve(null);
  // The wasm compiled once; a restart makes a new instance of it.
  let compiled = null;
  let script = null;
  const launch = () => {
    let wasmFailed = null;
    const wasmFailure = new Promise((_, reject) => { wasmFailed = reject; });
    const game = createPratfall({
      page, print: say, printErr: say, onExit: ended,
      instantiateWasm(imports, receive) {
        const made = compiled
          ? WebAssembly.instantiate(compiled, imports).then((instance) => ({ instance, module: compiled }))
          : fetchGame("pratfall.wasm", progress).then((response) => WebAssembly.instantiateStreaming(response, imports));
        made.then((result) => { compiled = result.module; receive(result.instance, result.module); }, wasmFailed);
        return {};
      },
      // The settings the player kept, where the game reads them.
      preRun: [(m) => {
        m.ENV.XDG_CONFIG_HOME = CONFIG_HOME;
        const text = storedSettings();
        if (text === null) return;
        m.FS.mkdirTree(CONFIG_HOME + "/pratfall");
        m.FS.writeFile(SETTINGS_FILE, text);
        settingsSeen = text;
      }],
    });
    return Promise.race([game, wasmFailure]).then((m) => {
      module = m;
      if (script) m.FS.writeFile("/" + options.input, new Uint8Array(script));
      status.textContent = "";
      loading.hidden = true;
      mainStarted = performance.now();
      if (!document.body.dataset.startMs) document.body.dataset.startMs = String(Math.round(mainStarted - started));
      m.callMain(options.args);
    });
  };
  restart = () => {
    document.body.dataset.restarts = String(Number(document.body.dataset.restarts || 0) + 1);
    launch().catch((e) => failed(String(e.message || e), "not started again"));
  };
  input
    .then((bytes) => {
      script = bytes;
      setInterval(keepSettings, 500);
      window.addEventListener("pagehide", keepSettings);
      document.addEventListener("visibilitychange", keepSettings);
      return launch();
    })
    .catch((e) => failed(String(e.message || e), "not started"));
}
