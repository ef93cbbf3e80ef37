// The mixer: 16 voices, each a current buffer and at most one queued behind
// it, resampled to 48 kHz by linear interpolation and summed with saturation.
// Integer arithmetic throughout, so a run's audio is the same on every machine.
#include "asnd.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "audio_device.h"
#include "audio_mixer.h"

namespace {
// Callbacks are offered a buffer at most this many frames apart.
constexpr int kSliceFrames = 64;
constexpr int kFullVolume = 255;

struct Buffer {
    const std::uint8_t* data = nullptr;
    int frames = 0;
};

struct Voice {
    bool active = false;
    int channels = 1;
    bool big_endian = true;
    int rate = kMixerRate;
    int left = 0, right = 0;
    ASNDVoiceCallback callback = nullptr;
    Buffer current, queued;
    int frame = 0;        // source frame of current being played
    int phase = 0;        // between frame and frame + 1, in 1/48 000 of a source frame
    int delay_frames = 0; // output frames of silence before the start
};

// Recursive: voice callbacks run under the lock and call the mixer again.
std::recursive_mutex mixer_lock;
Voice voices[ASND_VOICES];
bool paused = false;
MixerBufferObserver buffer_observer = nullptr;
MixerOutputObserver output_observer = nullptr;
thread_local bool in_lockstep = false;

bool valid(int voice) { return voice >= 0 && voice < ASND_VOICES; }

int bytes_per_frame(const Voice& v) { return 2 * v.channels; }

int read_sample(const Voice& v, const Buffer& b, int frame, int channel) {
    const std::uint8_t* p = b.data + frame * bytes_per_frame(v) + channel * 2;
    auto word = v.big_endian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    return std::int16_t(word);
}

// Source frame `frame` counted from the start of the current buffer, reaching
// into the queued one; past both, the last sample holds.
int sample_at(const Voice& v, int frame, int channel) {
    if (frame < v.current.frames) return read_sample(v, v.current, frame, channel);
    frame -= v.current.frames;
    if (frame < v.queued.frames) return read_sample(v, v.queued, frame, channel);
    return read_sample(v, v.current, v.current.frames - 1, channel);
}

int interpolated(const Voice& v, int channel) {
    int a = sample_at(v, v.frame, channel);
    int b = sample_at(v, v.frame + 1, channel);
    return a + int(static_cast<long long>(b - a) * v.phase / kMixerRate);
}

// Moves one output frame on; at the end of the current buffer the queued one
// follows without a gap, or the voice falls idle.
void advance(Voice& v) {
    v.phase += v.rate;
    while (v.phase >= kMixerRate) {
        v.phase -= kMixerRate;
        if (++v.frame < v.current.frames) continue;
        v.frame -= v.current.frames;
        v.current = v.queued;
        v.queued = Buffer{};
        if (v.current.frames == 0) {
            v = Voice{};
            return;
        }
    }
}

void mix_voice(Voice& v, int* left, int* right, int frames) {
    for (int i = 0; i < frames && v.active; ++i) {
        if (v.delay_frames > 0) {
            --v.delay_frames;
            continue;
        }
        int l = interpolated(v, 0);
        int r = v.channels == 2 ? interpolated(v, 1) : l;
        left[i] += l * v.left / kFullVolume;
        right[i] += r * v.right / kFullVolume;
        advance(v);
    }
}

// `frames` calls of advance at once, the silence of a delay first.
void skip(Voice& v, int frames) {
    const int waited = std::min(v.delay_frames, frames);
    v.delay_frames -= waited;
    const long long moved = v.phase + static_cast<long long>(frames - waited) * v.rate;
    v.phase = int(moved % kMixerRate);
    long long frame = v.frame + moved / kMixerRate;
    while (frame >= v.current.frames) {
        frame -= v.current.frames;
        v.current = v.queued;
        v.queued = Buffer{};
        if (v.current.frames == 0) {
            v = Voice{};
            return;
        }
    }
    v.frame = int(frame);
}

void offer_buffers() {
    for (int n = 0; n < ASND_VOICES; ++n) {
        Voice& v = voices[n];
        if (v.active && v.callback && v.queued.frames == 0) v.callback(n);
    }
}

// The limiter: one gain for both sides (so the stereo image holds), 1.0 =
// kUnity. While the sum stays inside full scale and the gain is home, the
// sum passes untouched. A sum past full scale pulls the gain down at once,
// just far enough that the loudest side lands on a soft knee that bends from
// kKnee towards kCeiling and never reaches it; the gain then returns to
// 1.0 slowly. There is no look-ahead: it would delay every sample, loud or
// not, and any slower attack would let the first samples over full scale.
// The price is one step in the gain where a sum first passes full scale
// (to 94 % for a sum just past it); the knee sits high so that step is small.
//
// Release: a one-pole return with a time constant of 4 096 frames (85 ms).
// That is long against a cycle of the lowest notes (25 ms at 40 Hz), so the
// gain does not ride the waveform and distort it, and a single loud hit gives
// one smooth dip and recovery rather than a pump on every cycle; it is short
// against the effects that pile up (a few hundred ms), so the music comes
// back right after them. Near the knee the gain is held down, which keeps a
// sustained loud mix steady instead of breathing in and out.
constexpr int kUnity = 1 << 16;
constexpr int kReleaseShift = 12;
constexpr int kKnee = 28672;    // -1.2 dBFS
constexpr int kCeiling = 32512; // -0.07 dBFS, 255 steps short of the rail
int limiter_gain = kUnity;
int device_limiter_gain = kUnity; // the sound card's stream has its own levels, so its own limiter

// The level a peak past the knee is bent to: slope 1 at the knee, then
// flattening, always below the ceiling.
long long knee(long long peak) {
    if (peak <= kKnee) return peak;
    const long long over = peak - kKnee, room = kCeiling - kKnee;
    return kKnee + over * room / (over + room);
}

void limit(int& gain_state, int& left, int& right) {
    auto fits = [](int x) { return x >= -32768 && x <= 32767; };
    if (gain_state == kUnity && fits(left) && fits(right)) return;
    const int peak = std::max(std::abs(left), std::abs(right));
    long long gain = std::min(gain_state + std::max((kUnity - gain_state) >> kReleaseShift, 1), kUnity);
    if (peak > 0) gain = std::min(gain, knee(peak) * kUnity / peak);
    gain_state = int(gain);
    left = int(static_cast<long long>(left) * gain_state / kUnity);
    right = int(static_cast<long long>(right) * gain_state / kUnity);
}

int scaled(int music, int effects, int music_level, int effect_level) {
    return int((static_cast<long long>(music) * music_level + static_cast<long long>(effects) * effect_level) /
               kMixerLevelUnity);
}

// The music voice and the effects are summed apart so that the device's
// stream can weigh them; the mixer's own output is their plain sum.
void render_slice(std::int16_t* out, int frames, std::int16_t* device, MixerLevels levels) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    int music_left[kSliceFrames] = {}, music_right[kSliceFrames] = {};
    int left[kSliceFrames] = {}, right[kSliceFrames] = {};
    if (!paused) {
        offer_buffers();
        mix_voice(voices[0], music_left, music_right, frames);
        for (int n = 1; n < ASND_VOICES; ++n) mix_voice(voices[n], left, right, frames);
    }
    for (int i = 0; i < frames; ++i) {
        if (device) {
            int l = scaled(music_left[i], left[i], levels.music, levels.effects);
            int r = scaled(music_right[i], right[i], levels.music, levels.effects);
            limit(device_limiter_gain, l, r);
            device[2 * i] = std::int16_t(l);
            device[2 * i + 1] = std::int16_t(r);
        }
        int l = music_left[i] + left[i], r = music_right[i] + right[i];
        limit(limiter_gain, l, r);
        out[2 * i] = std::int16_t(l);
        out[2 * i + 1] = std::int16_t(r);
    }
    if (output_observer) output_observer(out, frames);
}

Buffer buffer_of(const Voice& v, const void* data, int bytes) {
    return Buffer{static_cast<const std::uint8_t*>(data), std::max(bytes, 0) / bytes_per_frame(v)};
}

void observe(int voice, const void* data, int bytes) {
    if (buffer_observer) buffer_observer(voice, data, bytes);
}
}  // namespace

void mixer_render(std::int16_t* out, int frames) {
    for (int done = 0; done < frames; done += kSliceFrames)
        render_slice(out + 2 * done, std::min(kSliceFrames, frames - done), nullptr, MixerLevels{});
}

void mixer_render_with_levels(std::int16_t* out, std::int16_t* device, int frames, MixerLevels levels) {
    for (int done = 0; done < frames; done += kSliceFrames)
        render_slice(out + 2 * done, std::min(kSliceFrames, frames - done), device + 2 * done, levels);
}

void mixer_advance_silently(int frames) {
    for (int done = 0; done < frames; done += kSliceFrames) {
        std::lock_guard<std::recursive_mutex> guard(mixer_lock);
        if (paused) continue;
        offer_buffers();
        for (Voice& v : voices)
            if (v.active) skip(v, std::min(kSliceFrames, frames - done));
    }
}

void mixer_render_in_lockstep(std::int16_t* out, int frames) {
    in_lockstep = true;
    mixer_render(out, frames);
    in_lockstep = false;
}

bool mixer_rendering_in_lockstep() { return in_lockstep; }

void mixer_reset() {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    for (Voice& v : voices) v = Voice{};
    paused = false;
    limiter_gain = kUnity;
    device_limiter_gain = kUnity;
}

void mixer_observe_buffers(MixerBufferObserver observer) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    buffer_observer = observer;
}

void mixer_observe_output(MixerOutputObserver observer) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    output_observer = observer;
}

void ASND_Init() {
    mixer_reset();
    audio_device_start();
}

void ASND_Pause(int pause) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    paused = pause != 0;
}

int ASND_GetFirstUnusedVoice() {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    // Effects take 1-15 first; the music voice only when every one is busy.
    for (int n = 1; n < ASND_VOICES; ++n)
        if (!voices[n].active) return n;
    return voices[0].active ? -1 : 0;
}

int ASND_StatusVoice(int voice) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    return valid(voice) && voices[voice].active ? 1 : 0;
}

int ASND_SetVoice(int voice, int format, int rate, int delay, const void* data, int bytes,
                  int volumeLeft, int volumeRight, ASNDVoiceCallback callback) {
    if (!valid(voice) || rate <= 0 || !data) return -1;
    if (format != VOICE_MONO_16BIT && format != VOICE_STEREO_16BIT && format != VOICE_MONO_16BIT_LE &&
        format != VOICE_STEREO_16BIT_LE)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    Voice v;
    v.channels = format == VOICE_STEREO_16BIT || format == VOICE_STEREO_16BIT_LE ? 2 : 1;
    v.big_endian = format == VOICE_MONO_16BIT || format == VOICE_STEREO_16BIT;
    v.rate = rate;
    v.left = std::clamp(volumeLeft, 0, kFullVolume);
    v.right = std::clamp(volumeRight, 0, kFullVolume);
    v.callback = callback;
    v.current = buffer_of(v, data, bytes);
    v.delay_frames = std::max(delay, 0) * (kMixerRate / 1000);
    v.active = v.current.frames > 0;
    voices[voice] = v;
    if (v.active) observe(voice, data, bytes);
    return 0;
}

int ASND_AddVoice(int voice, const void* data, int bytes) {
    if (!valid(voice) || !data) return -1;
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    Voice& v = voices[voice];
    if (!v.active || v.queued.frames != 0) return -1;
    Buffer b = buffer_of(v, data, bytes);
    if (b.frames == 0) return -1;
    v.queued = b;
    observe(voice, data, bytes);
    return 0;
}

int ASND_TestPointer(int voice, const void* data) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    return valid(voice) && voices[voice].active && voices[voice].current.data == data ? 1 : 0;
}

int ASND_StopVoice(int voice) {
    if (!valid(voice)) return -1;
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    voices[voice] = Voice{};
    return 0;
}
