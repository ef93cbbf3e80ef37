// The mixer without a device: the audio device, the present clock and the
// tests all pull its output through these calls.
#pragma once

#include <cstdint>

constexpr int kMixerRate = 48000;        // output frames per second, stereo
constexpr int kFramesPerPresent = 800;   // 48 000 / 60

// The next `frames` frames, interleaved left/right, every voice advanced and
// its callback run as it can take a buffer.
void mixer_render(std::int16_t* out, int frames);
// The same, but a voice callback whose next buffer is not ready yet waits for
// it rather than let the voice run dry, so the output depends only on what
// was asked for, never on how fast another thread prepared it.
void mixer_render_in_lockstep(std::int16_t* out, int frames);
// Moves every voice on by `frames` frames, as mixer_render would, without
// reading or summing a sample: the null backend keeps the voices busy for
// as long as they would sound, so "is a voice free" has the mixer's answer.
void mixer_advance_silently(int frames);
// True on this thread while mixer_render_in_lockstep runs: voice callbacks
// ask it whether they may wait.
bool mixer_rendering_in_lockstep();

// The same as mixer_render into `out`, and beside it the stream for the
// sound card: the music voice (0) and the effect voices weighed by their own
// levels (kMixerLevelUnity = as mixed), through a limiter of its own so
// that it never clips either. `out` is the same whatever the levels.
constexpr int kMixerLevelUnity = 1 << 16;
struct MixerLevels {
    int music = kMixerLevelUnity;
    int effects = kMixerLevelUnity;
};
void mixer_render_with_levels(std::int16_t* out, std::int16_t* device, int frames, MixerLevels levels);

// Where a voice without a callback stands (an effect: one buffer, nothing
// queued), for savestates: its buffer, format and levels and how far it has
// played. A place set puts the voice back exactly there, the resampler's
// window refilled from the buffer as playing would have left it.
struct MixerVoicePlace {
    bool active = false;
    const void* data = nullptr;
    int bytes = 0;
    int format = 0;
    int rate = 0;
    int left = 0, right = 0;
    int frame = 0, phase = 0, delay_frames = 0;
};
MixerVoicePlace mixer_voice_place(int voice);
void mixer_set_voice_place(int voice, const MixerVoicePlace& place);

// Every voice idle, the mixer running (tests).
void mixer_reset();

// Sees every buffer a voice accepts, as it is accepted (tests).
using MixerBufferObserver = void (*)(int voice, const void* data, int bytes);
void mixer_observe_buffers(MixerBufferObserver observer);

// Sees every slice of the mixer's output as it leaves, interleaved left/right
// (tests).
using MixerOutputObserver = void (*)(const std::int16_t* out, int frames);
void mixer_observe_output(MixerOutputObserver observer);
// Whether one is set: then the output is read even where nobody hears it.
bool mixer_output_observed();

// Hears of every start and stop of the music voice (0), as it happens:
// a new buffer started on it, or the voice stopped while it played (tests).
using MixerMusicObserver = void (*)(bool starts);
void mixer_observe_music(MixerMusicObserver observer);

// What the limiter of the mixer's own output has done since the reset:
// output frames it turned down, and how many times it began to turn down
// after it had been coming back up or had been home (tests).
struct MixerLimiterActivity {
    long frames_limited = 0;
    int attacks = 0;
    int deepest = kMixerLevelUnity; // the lowest gain, kMixerLevelUnity = none
};
MixerLimiterActivity mixer_limiter_activity();

// The effect voices (1-15) are weighed this many times the music voice
// against their volumes, so an effect sounds over the music (a jump about
// 3 LU over the field music) rather than under it.
constexpr int kMixerEffectWeight = 2;

// The music voice fades in over this many output frames when it starts and
// out over as many when it stops or is replaced, so it never clicks.
constexpr int kMusicFadeFrames = 384; // 8 ms
// Output frames from a voice's sample to the mixer's output of it: the
// limiter looks this far ahead. The same for every mix.
constexpr int kMixerDelayFrames = 69; // 1.4 ms

// A sample times a gain (an effect voice's volume, 0-255, times its weight,
// in 1/65 536) brought back to a sample: product / (255 * 65 536), rounded
// toward zero. Divided by the two factors in turn, which rounds the same
// and needs no 64-bit division (WebAssembly has no cheaper form of one by a
// constant, so the browser would divide for every sample).
constexpr int kMixerWeightUnity = 1 << 16;
constexpr int mixer_apply_gain(long long product) { return int(product / kMixerWeightUnity) / 255; }
