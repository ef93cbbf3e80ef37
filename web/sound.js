// The page's sound: the mixer's samples (48 kHz, 16-bit stereo, interleaved,
// already weighed by the player's levels) played as they come from the
// game's thread. A queue that grows past a fifth of a second has its oldest
// samples dropped, so a page that stalled never plays far behind the game.
"use strict";

const MAX_QUEUED = 48000 / 5; // frames

class PratfallSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];   // Int16Array chunks, interleaved left and right
    this.offset = 0;   // frames of queue[0] already played
    this.queued = 0;   // frames not yet played
    this.port.onmessage = (e) => {
      this.queue.push(e.data);
      this.queued += e.data.length / 2;
      while (this.queued > MAX_QUEUED && this.queue.length > 1) {
        this.queued -= this.queue[0].length / 2 - this.offset;
        this.queue.shift();
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.queue.length) {
      const chunk = this.queue[0];
      const n = Math.min(left.length - i, chunk.length / 2 - this.offset);
      for (let k = 0; k < n; k++) {
        const at = 2 * (this.offset + k);
        left[i + k] = chunk[at] / 32768;
        right[i + k] = chunk[at + 1] / 32768;
      }
      i += n;
      this.offset += n;
      this.queued -= n;
      if (2 * this.offset === chunk.length) { this.queue.shift(); this.offset = 0; }
    }
    left.fill(0, i);
    right.fill(0, i);
    return true;
  }
}

registerProcessor("pratfall-sound", PratfallSound);
