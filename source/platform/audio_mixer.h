// The mixer without a device: the audio device, the present clock and the
// tests all pull its output through these calls.
#pragma once

#include <cstdint>

constexpr int kMixerRate = 48000;        // output frames per second, stereo
constexpr int kFramesPerPresent = 800;   // 48 000 / 60

// The next `frames` frames, interleaved left/right, every voice advanced and
// its callback run as it can take a buffer.
void mixer_render(std::int16_t* out, int frames);
// The same, but before each slice every worker thread has done all it can
// until the mixer moves on, so the output depends only on what was asked for.
void mixer_render_in_lockstep(std::int16_t* out, int frames);

// Every voice idle, the mixer running (tests).
void mixer_reset();

// Sees every buffer a voice accepts, as it is accepted (tests).
using MixerBufferObserver = void (*)(int voice, const void* data, int bytes);
void mixer_observe_buffers(MixerBufferObserver observer);

// Sees every slice of the mixer's output as it leaves, interleaved left/right
// (tests).
using MixerOutputObserver = void (*)(const std::int16_t* out, int frames);
void mixer_observe_output(MixerOutputObserver observer);
