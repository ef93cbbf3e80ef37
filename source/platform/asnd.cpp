// The mixer: 16 voices, each a current buffer and at most one queued behind
// it, resampled to 48 kHz through a windowed sinc (audio_filters.h), summed,
// and held under a true-peak ceiling by a look-ahead limiter. The music
// voice fades in and out over a few milliseconds, so it never clicks.
// Integer arithmetic throughout, so a run's audio is the same on every machine.
#include "asnd.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>

#include "audio_device.h"
#include "audio_filters.h"
#include "audio_limiter.h"
#include "audio_mixer.h"

namespace {
// Callbacks are offered a buffer at most this many frames apart.
constexpr int kSliceFrames = 64;
constexpr int kFullVolume = 255;
constexpr int kMusicVoice = 0;
static_assert(kFullVolume == 255, "mixer_apply_gain divides by the full volume");

// Copies of one sound started close together add less than their sum:
// each one started while others of it are younger than kStackFrames (four
// updates of the game) sounds at a quarter of the weight of the one before,
// so a pile of them stays within 4/3 of one copy, however many there are.
constexpr int kWeightUnity = kMixerWeightUnity;
constexpr int kStackFrames = 4 * 2 * kFramesPerPresent;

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
    int weight = kWeightUnity;   // an effect's weight against the music, less for a copy
    const void* sound = nullptr; // the buffer it started with, and when
    long long started = 0;
    int bus = -1; // the effect bus it is summed on (-1: resampled on its own)
    int fading_in = kMusicFadeFrames; // output frames into the music's fade-in, while under kMusicFadeFrames
    // The samples the resampler reads, native, twice over (so any
    // kResampleTaps in a row lie side by side): from kResampleTaps / 2 - 1
    // before `frame` to kResampleTaps / 2 after it.
    std::int16_t window[2][2 * kResampleTaps];
    int window_at = 0; // where the oldest sample is
};

// Recursive: voice callbacks run under the lock and call the mixer again.
std::recursive_mutex mixer_lock;
Voice voices[ASND_VOICES];
bool paused = false;
long long mixed_frames = 0; // output frames since the start, as the voices count them
MixerBufferObserver buffer_observer = nullptr;
MixerOutputObserver output_observer = nullptr;
MixerMusicObserver music_observer = nullptr;
MixerLimiterActivity activity;
bool gain_was_falling = false;
thread_local bool in_lockstep = false;

bool valid(int voice) { return voice >= 0 && voice < ASND_VOICES; }

int bytes_per_frame(const Voice& v) { return 2 * v.channels; }

int read_sample(const Voice& v, const Buffer& b, int frame, int channel) {
    const std::uint8_t* p = b.data + frame * bytes_per_frame(v) + channel * 2;
    auto word = v.big_endian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    return std::int16_t(word);
}

// Source frame `frame` counted from the start of the current buffer, reaching
// into the queued one; silence before the start and past both.
int sample_at(const Voice& v, int frame, int channel) {
    if (frame < 0) return 0;
    if (frame < v.current.frames) return read_sample(v, v.current, frame, channel);
    frame -= v.current.frames;
    if (frame < v.queued.frames) return read_sample(v, v.queued, frame, channel);
    return 0;
}

bool resampled(const Voice& v) { return v.rate != kMixerRate; }

constexpr int kWindowBehind = kResampleTaps / 2 - 1, kWindowAhead = kResampleTaps / 2;

void fill_window(Voice& v) {
    v.window_at = 0;
    for (int c = 0; c < v.channels; ++c)
        for (int j = 0; j < kResampleTaps; ++j)
            v.window[c][j] = v.window[c][j + kResampleTaps] = std::int16_t(sample_at(v, v.frame - kWindowBehind + j, c));
}

// The window moves one source frame on: the oldest sample out, the next
// ahead in.
void slide_window(Voice& v) {
    for (int c = 0; c < v.channels; ++c) {
        const auto s = std::int16_t(sample_at(v, v.frame + kWindowAhead, c));
        v.window[c][v.window_at] = v.window[c][v.window_at + kResampleTaps] = s;
    }
    v.window_at = (v.window_at + 1) % kResampleTaps;
}

// A phase in 1/48 000 of a source frame is phase / 50 kernels on; between
// kernels (rates whose points fall between them) the two around are mixed.
constexpr int kPhaseStep = kMixerRate / kResamplePhases;
// The kernels lie one after another.
const std::int16_t* const kernels = resample_kernel(0);

int resample_at(const std::int16_t* samples, int phase);
int resample(const Voice& v, int channel) { return resample_at(v.window[channel] + v.window_at, v.phase); }

// Both sides of the voice's sample now.
void sample_now(const Voice& v, int& l, int& r) {
    if (resampled(v)) {
        l = resample(v, 0);
        r = v.channels == 2 ? resample(v, 1) : l;
    } else {
        l = read_sample(v, v.current, v.frame, 0);
        r = v.channels == 2 ? read_sample(v, v.current, v.frame, 1) : l;
    }
}

// The music's fade: a smooth step from 0 to kFadeUnity over
// kMusicFadeFrames, 3t^2 - 2t^3, in integers.
constexpr int kFadeUnity = 1 << 15;
int fade_gain(int frames_in) {
    const long long t = static_cast<long long>(std::clamp(frames_in, 0, kMusicFadeFrames)) * kFadeUnity / kMusicFadeFrames;
    return int(t * t / kFadeUnity * (3LL * kFadeUnity - 2 * t) / kFadeUnity);
}

// Moves one source frame on: at the end of the current buffer the queued one
// follows without a gap, or the voice falls idle (false).
bool next_source_frame(Voice& v) {
    if (++v.frame >= v.current.frames) {
        v.frame -= v.current.frames;
        v.current = v.queued;
        v.queued = Buffer{};
        if (v.current.frames == 0) {
            v.active = false;
            return false;
        }
    }
    return true;
}

// Moves one output frame on; at the end of the current buffer the queued one
// follows without a gap, or the voice falls idle.
void advance(Voice& v) {
    v.phase += v.rate;
    while (v.phase >= kMixerRate) {
        v.phase -= kMixerRate;
        if (!next_source_frame(v)) return;
        if (resampled(v) && v.bus < 0) slide_window(v);
    }
}

// The kernel at `phase` over `samples`: a voice's sample, in its own units.
int resample_at(const std::int16_t* samples, int phase) {
    const int kernel = phase / kPhaseStep, between = phase % kPhaseStep;
    int sum = resample_dot(samples, kernels + kernel * kResampleTaps);
    if (between != 0) {
        const int next = resample_dot(samples, kernels + (kernel + 1) * kResampleTaps);
        sum += int(static_cast<long long>(next - sum) * between / kPhaseStep);
    }
    return (sum + (1 << (kFilterShift - 1))) >> kFilterShift;
}

constexpr int kRunFrames = 64; // output frames resampled in one run

// Up to kRunFrames output frames of a voice slower than the output,
// resampled on its own, into `l` and `r`: the window laid out once in a
// row for the whole run rather than slid frame by frame. Returns the frames
// made, fewer when the voice ran out (it is then idle).
AUDIO_WIDEST int resample_run(Voice& v, int frames, int* l, int* r) {
    std::int16_t row[2][kResampleTaps + kRunFrames];
    const int sides = v.channels;
    for (int c = 0; c < sides; ++c)
        std::copy(v.window[c] + v.window_at, v.window[c] + v.window_at + kResampleTaps, row[c]);
    // The source frames the run moves on, and the output frame after which
    // each comes in; all read before any is filtered (a sample stored just
    // before a wide load that spans it would stall the load).
    const int start = v.phase;
    int made = frames, moved = 0;
    for (int i = 0; i < frames; ++i) {
        v.phase += v.rate;
        if (v.phase < kMixerRate) continue;
        v.phase -= kMixerRate;
        if (!next_source_frame(v)) {
            made = i + 1;
            break;
        }
        const int ahead = v.frame + kWindowAhead;
        for (int c = 0; c < sides; ++c)
            row[c][kResampleTaps + moved] =
                std::int16_t(ahead < v.current.frames ? read_sample(v, v.current, ahead, c) : sample_at(v, ahead, c));
        ++moved;
    }
    int phase = start, at = 0;
    for (int i = 0; i < made; ++i) {
        if (sides == 2) {
            const int kernel = phase / kPhaseStep, between = phase % kPhaseStep;
            if (between == 0) {
                const std::int16_t* taps = kernels + kernel * kResampleTaps;
                int sum_l, sum_r;
                resample_dot2_wide(row[0] + at, row[1] + at, taps, sum_l, sum_r);
                l[i] = (sum_l + (1 << (kFilterShift - 1))) >> kFilterShift;
                r[i] = (sum_r + (1 << (kFilterShift - 1))) >> kFilterShift;
            } else {
                l[i] = resample_at(row[0] + at, phase);
                r[i] = resample_at(row[1] + at, phase);
            }
        } else {
            l[i] = r[i] = resample_at(row[0] + at, phase);
        }
        phase += v.rate;
        if (phase >= kMixerRate) {
            phase -= kMixerRate;
            ++at;
        }
    }
    if (!v.active) return made;
    v.window_at = 0;
    for (int c = 0; c < sides; ++c) {
        std::copy(row[c] + moved, row[c] + moved + kResampleTaps, v.window[c]);
        std::copy(row[c] + moved, row[c] + moved + kResampleTaps, v.window[c] + kResampleTaps);
    }
    return made;
}

// Up to kRunFrames output frames of a voice at the output's own rate, read
// straight along its buffers into `l` and `r`. Returns the frames made,
// fewer when the voice ran out (it is then idle).
int read_run(Voice& v, int frames, int* l, int* r) {
    int made = 0;
    while (made < frames) {
        const int n = std::min(frames - made, v.current.frames - v.frame);
        const int step = bytes_per_frame(v), other = v.channels == 2 ? 2 : 0;
        const std::uint8_t* p = v.current.data + v.frame * step;
        if (v.big_endian)
            for (int i = made; i < made + n; ++i, p += step) {
                l[i] = std::int16_t(p[0] << 8 | p[1]);
                r[i] = std::int16_t(p[other] << 8 | p[other + 1]);
            }
        else
            for (int i = made; i < made + n; ++i, p += step) {
                l[i] = std::int16_t(p[1] << 8 | p[0]);
                r[i] = std::int16_t(p[other + 1] << 8 | p[other]);
            }
        made += n;
        v.frame += n - 1;
        if (!next_source_frame(v)) return made;
    }
    return made;
}

// A voice's frame at its volume and weight, added to the sums.
void add_weighed(const Voice& v, int l, int r, int& left, int& right) {
    if (v.weight == kWeightUnity) {
        left += l * v.left / kFullVolume;
        right += r * v.right / kFullVolume;
    } else {
        left += mixer_apply_gain(static_cast<long long>(l) * v.left * v.weight);
        right += mixer_apply_gain(static_cast<long long>(r) * v.right * v.weight);
    }
}

// The raw samples, faded and weighed, added to the sums.
AUDIO_WIDEST void mix_samples(Voice& v, const int* l, const int* r, int frames, int* left, int* right) {
    int i = 0;
    for (; i < frames && v.fading_in < kMusicFadeFrames; ++i) {
        const int g = fade_gain(v.fading_in++);
        const int sl = int(static_cast<long long>(l[i]) * g / kFadeUnity);
        const int sr = int(static_cast<long long>(r[i]) * g / kFadeUnity);
        add_weighed(v, sl, sr, left[i], right[i]);
    }
    if (v.weight == kWeightUnity) {
        // (A loop the compiler can widen.)
        const int volume_l = v.left, volume_r = v.right;
        for (; i < frames; ++i) {
            left[i] += l[i] * volume_l / kFullVolume;
            right[i] += r[i] * volume_r / kFullVolume;
        }
    }
    for (; i < frames; ++i) add_weighed(v, l[i], r[i], left[i], right[i]);
}

void mix_voice(Voice& v, int* left, int* right, int frames) {
    if (!v.active) return;
    // The silence of a delay first.
    int i = std::min(v.delay_frames, frames);
    v.delay_frames -= i;
    if (resampled(v) && v.bus < 0 && v.rate < kMixerRate) {
        for (; i < frames && v.active;) {
            int l[kRunFrames], r[kRunFrames];
            const int made = resample_run(v, std::min(kRunFrames, frames - i), l, r);
            mix_samples(v, l, r, made, left + i, right + i);
            i += made;
        }
    } else if (!resampled(v)) {
        for (; i < frames && v.active;) {
            int l[kRunFrames], r[kRunFrames];
            const int made = read_run(v, std::min(kRunFrames, frames - i), l, r);
            mix_samples(v, l, r, made, left + i, right + i);
            i += made;
        }
    } else {
        for (; i < frames && v.active; ++i) {
            int l, r;
            sample_now(v, l, r);
            mix_samples(v, &l, &r, 1, left + i, right + i);
            advance(v);
        }
    }
    if (!v.active) v = Voice{};
}

// ---- effect buses
//
// Effect voices of one rate whose points fall together (started a whole
// number of source frames apart on the output's grid) are summed at their
// own rate, each at its volume and weight, and the sum resampled once: a
// pile of effects costs one kernel, not one each. The sum can pass 16 bits,
// so it is kept as high and low parts, each read through the kernel.
constexpr int kLowBits = kBusLowBits;
static_assert(kPhaseStep == kBusPhaseStep);

struct Bus {
    bool used = false;
    bool two_sides = false; // some member sounds differently on the two sides
    int rate = 0, phase = 0;
    int quiet = 0; // samples taken in since the last that was not silence
    std::int16_t high[2][2 * kResampleTaps], low[2][2 * kResampleTaps];
    int window_at = 0;
};
Bus buses[ASND_VOICES];

int bus_sample(const Bus& b, int c, int j) {
    const int at = b.window_at + j;
    return b.high[c][at] * (1 << kLowBits) + b.low[c][at];
}
void set_bus_sample(Bus& b, int c, int j, int value) {
    const int at = (b.window_at + j) % kResampleTaps;
    const auto high = std::int16_t(value >> kLowBits);
    const auto low = std::int16_t(value & ((1 << kLowBits) - 1));
    b.high[c][at] = b.high[c][at + kResampleTaps] = high;
    b.low[c][at] = b.low[c][at + kResampleTaps] = low;
}

int weighed(const Voice& v, int sample, int side) {
    return mixer_apply_gain(static_cast<long long>(sample) * (side ? v.right : v.left) * v.weight);
}
int voice_side(const Voice& v, int frame, int side) { return sample_at(v, frame, v.channels == 2 ? side : 0); }

// A bus for a voice about to start: one of its rate on the grid, else a free one.
void join_bus(int voice, Voice& v) {
    if (voice == kMusicVoice || !resampled(v) || v.rate > kMixerRate || v.delay_frames > 0) return;
    int chosen = -1;
    for (int b = 0; b < ASND_VOICES && chosen < 0; ++b)
        if (buses[b].used && buses[b].rate == v.rate && buses[b].phase == 0) chosen = b;
    for (int b = 0; b < ASND_VOICES && chosen < 0; ++b)
        if (!buses[b].used) chosen = b;
    if (chosen < 0) return;
    Bus& bus = buses[chosen];
    if (!bus.used) {
        bus = Bus{};
        bus.used = true;
        bus.rate = v.rate;
    }
    if (!bus.two_sides && (v.channels == 2 || v.left != v.right)) {
        // From here on the sides differ: the right starts as the left was.
        bus.two_sides = true;
        std::copy(std::begin(bus.high[0]), std::end(bus.high[0]), bus.high[1]);
        std::copy(std::begin(bus.low[0]), std::end(bus.low[0]), bus.low[1]);
    }
    for (int c = 0; c < 2; ++c)
        for (int j = kWindowBehind; j < kResampleTaps; ++j)
            set_bus_sample(bus, c, j, bus_sample(bus, c, j) + weighed(v, voice_side(v, j - kWindowBehind, c), c));
    bus.quiet = 0;
    v.bus = chosen;
}

int bus_resample(const Bus& b, int c) {
    return bus_kernel_parts(b.high[c] + b.window_at, b.low[c] + b.window_at, kernels, b.phase);
}

// `count` samples of a voice's current buffer from `frame` on, weighed by
// `gain` (a volume times a weight), added to `sums`.
void gather(const Voice& v, int frame, int channel, int count, long long gain, int* sums) {
    const int step = bytes_per_frame(v);
    const std::uint8_t* p = v.current.data + frame * step + channel * 2;
    if (v.big_endian)
        for (int k = 0; k < count; ++k, p += step) sums[k] += mixer_apply_gain(std::int16_t(p[0] << 8 | p[1]) * gain);
    else
        for (int k = 0; k < count; ++k, p += step) sums[k] += mixer_apply_gain(std::int16_t(p[1] << 8 | p[0]) * gain);
}

// The bus's next `frames` output frames, its members moved on with it, one
// output frame at a time.
void mix_bus_frames(Bus& b, const int* members, int count, int* left, int* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        const int l = bus_resample(b, 0);
        left[i] += l;
        right[i] += b.two_sides ? bus_resample(b, 1) : l;
        for (int m = 0; m < count; ++m)
            if (voices[members[m]].active) advance(voices[members[m]]);
        b.phase += b.rate;
        if (b.phase < kMixerRate) continue;
        b.phase -= kMixerRate;
        int next[2] = {0, 0};
        const int sides = b.two_sides ? 2 : 1;
        for (int m = 0; m < count; ++m) {
            const Voice& v = voices[members[m]];
            if (!v.active) continue;
            for (int c = 0; c < sides; ++c) next[c] += weighed(v, voice_side(v, v.frame + kWindowAhead, c), c);
        }
        b.window_at = (b.window_at + 1) % kResampleTaps;
        for (int c = 0; c < sides; ++c) set_bus_sample(b, c, kResampleTaps - 1, next[c]);
        b.quiet = next[0] == 0 && next[1] == 0 ? b.quiet + 1 : 0;
    }
}

// The same when every member stands where the bus does (as each does from
// its start): each member's samples for the whole block are gathered in
// one run along its buffer, then the bus plays them.
AUDIO_WIDEST void mix_bus_block(Bus& b, const int* members, int count, int* left, int* right, int frames) {
    // The source frames the bus moves on (it is never faster than the
    // output), and where it then stands.
    const int moved = b.phase + frames * b.rate;
    const int steps = moved / kMixerRate, phase = moved % kMixerRate;
    int next[2][kSliceFrames];
    for (auto& side : next) std::fill(side, side + steps, 0);
    const int sides = b.two_sides ? 2 : 1;
    for (int m = 0; m < count; ++m) {
        Voice& v = voices[members[m]];
        const long long gain[2] = {static_cast<long long>(v.left) * v.weight, static_cast<long long>(v.right) * v.weight};
        if (v.frame + steps + kWindowAhead < v.current.frames) {
            // All within the current buffer: one run along it, per side.
            for (int c = 0; c < sides; ++c)
                if (gain[c] != 0) gather(v, v.frame + 1 + kWindowAhead, v.channels == 2 ? c : 0, steps, gain[c], next[c]);
            v.frame += steps;
        } else {
            for (int k = 0; k < steps && next_source_frame(v); ++k)
                for (int c = 0; c < sides; ++c)
                    next[c][k] += mixer_apply_gain(voice_side(v, v.frame + kWindowAhead, c) * gain[c]);
        }
        if (v.active) v.phase = phase;
    }
    // The window and the new sums laid out in a row, then filtered.
    std::int16_t high[2][kResampleTaps + kSliceFrames], low[2][kResampleTaps + kSliceFrames];
    for (int c = 0; c < sides; ++c) {
        std::copy(b.high[c] + b.window_at, b.high[c] + b.window_at + kResampleTaps, high[c]);
        std::copy(b.low[c] + b.window_at, b.low[c] + b.window_at + kResampleTaps, low[c]);
        for (int k = 0; k < steps; ++k) {
            high[c][kResampleTaps + k] = std::int16_t(next[c][k] >> kLowBits);
            low[c][kResampleTaps + k] = std::int16_t(next[c][k] & ((1 << kLowBits) - 1));
        }
    }
    // Most blocks' sums fit in 16 bits: then the kernel reads them whole.
    std::int16_t whole[2][kResampleTaps + kSliceFrames];
    bool fits = true;
    for (int c = 0; c < sides && fits; ++c) fits = bus_whole_sums(high[c], low[c], kResampleTaps + steps, whole[c]);
    auto side = [&](int c, int k) {
        return fits ? bus_kernel_whole(whole[c] + k, kernels, b.phase)
                    : bus_kernel_parts(high[c] + k, low[c] + k, kernels, b.phase);
    };
    for (int i = 0, k = 0; i < frames; ++i) {
        const int l = side(0, k);
        left[i] += l;
        right[i] += b.two_sides ? side(1, k) : l;
        b.phase += b.rate;
        if (b.phase < kMixerRate) continue;
        b.phase -= kMixerRate;
        b.quiet = next[0][k] == 0 && next[1][k] == 0 ? b.quiet + 1 : 0;
        ++k;
    }
    // Back into the window (a side not in use is copied from the other
    // whole when it comes into use).
    b.window_at = 0;
    for (int c = 0; c < sides; ++c)
        for (int j = 0; j < kResampleTaps; ++j) {
            b.high[c][j] = b.high[c][j + kResampleTaps] = high[c][steps + j];
            b.low[c][j] = b.low[c][j + kResampleTaps] = low[c][steps + j];
        }
}

void mix_bus(int index, int* left, int* right, int frames) {
    Bus& b = buses[index];
    if (!b.used) return;
    int members[ASND_VOICES], count = 0;
    bool together = true;
    for (int n = 1; n < ASND_VOICES; ++n)
        if (voices[n].active && voices[n].bus == index) {
            members[count++] = n;
            together = together && voices[n].phase == b.phase;
        }
    if (together) mix_bus_block(b, members, count, left, right, frames);
    else mix_bus_frames(b, members, count, left, right, frames);
    for (int m = 0; m < count; ++m)
        if (!voices[members[m]].active) voices[members[m]] = Voice{};
    // Nothing left to sound: free for another rate.
    bool any = false;
    for (int n = 1; n < ASND_VOICES; ++n) any = any || (voices[n].active && voices[n].bus == index);
    if (!any && b.quiet >= kResampleTaps) b.used = false;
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

// The limiters (audio_limiter.h): one for the mixer's own output, one for
// the sound card's stream, which has levels of its own.
TruePeakLimiter limiter, device_limiter;
// At unity levels the card's stream is the mixer's own sum, and its limiter
// does what the mixer's own does: while that has held since the reset, the
// card gets a copy of the mixer's output, and its limiter takes the state
// of the mixer's own (the state it would have reached) when the levels
// first move.
bool device_follows = true;
static_assert(TruePeakLimiter::kDelay == kMixerDelayFrames);
static_assert(TruePeakLimiter::kBlock >= kSliceFrames);

// What is left of the music when it stopped or was replaced: the next
// kMusicFadeFrames frames it would have played, faded out, played on.
int tail_left[kMusicFadeFrames], tail_right[kMusicFadeFrames];
int tail_at = kMusicFadeFrames;

void fade_out_music() {
    Voice rest = voices[kMusicVoice];
    rest.callback = nullptr;
    int l[kMusicFadeFrames] = {}, r[kMusicFadeFrames] = {};
    mix_voice(rest, l, r, kMusicFadeFrames);
    for (int i = 0; i < kMusicFadeFrames; ++i) {
        const int g = fade_gain(kMusicFadeFrames - 1 - i);
        l[i] = int(static_cast<long long>(l[i]) * g / kFadeUnity);
        r[i] = int(static_cast<long long>(r[i]) * g / kFadeUnity);
    }
    // A tail still sounding goes on under the new one.
    for (int i = 0; tail_at + i < kMusicFadeFrames; ++i) {
        l[i] += tail_left[tail_at + i];
        r[i] += tail_right[tail_at + i];
    }
    std::copy(l, l + kMusicFadeFrames, tail_left);
    std::copy(r, r + kMusicFadeFrames, tail_right);
    tail_at = 0;
}

void play_tail(int* left, int* right, int frames) {
    for (int i = 0; i < frames && tail_at < kMusicFadeFrames; ++i, ++tail_at) {
        left[i] += tail_left[tail_at];
        right[i] += tail_right[tail_at];
    }
}

void note_activity(int before, int after) {
    constexpr int kUnity = TruePeakLimiter::kUnity;
    if (after < kUnity) ++activity.frames_limited;
    activity.deepest = std::min(activity.deepest, int(static_cast<long long>(after) * kMixerLevelUnity / kUnity));
    const bool falling = after < before;
    if (falling && !gain_was_falling) ++activity.attacks;
    if (after != before) gain_was_falling = falling;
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
        play_tail(music_left, music_right, frames);
        mix_voice(voices[0], music_left, music_right, frames);
        for (int n = 1; n < ASND_VOICES; ++n)
            if (voices[n].bus < 0) mix_voice(voices[n], left, right, frames);
        for (int b = 0; b < ASND_VOICES; ++b) mix_bus(b, left, right, frames);
        mixed_frames += frames;
    }
    const bool copy_to_device =
        device && device_follows && levels.music == kMixerLevelUnity && levels.effects == kMixerLevelUnity;
    if (device && !copy_to_device) {
        if (device_follows) device_limiter = limiter;
        device_follows = false;
        int l[kSliceFrames], r[kSliceFrames];
        for (int i = 0; i < frames; ++i) {
            l[i] = scaled(music_left[i], left[i], levels.music, levels.effects);
            r[i] = scaled(music_right[i], right[i], levels.music, levels.effects);
        }
        device_limiter.process(l, r, frames, device, nullptr);
    }
    for (int i = 0; i < frames; ++i) {
        left[i] += music_left[i];
        right[i] += music_right[i];
    }
    int gains[kSliceFrames];
    int before = limiter.gain();
    if (!limiter.process(left, right, frames, out, gains))
        for (int i = 0; i < frames; ++i) {
            note_activity(before, gains[i]);
            before = gains[i];
        }
    if (copy_to_device) std::copy(out, out + 2 * frames, device);
    if (output_observer) output_observer(out, frames);
}

// The weight of one more copy of `sound` on an effect voice.
int copy_weight(int voice, const void* sound) {
    int younger = 0;
    for (int n = 1; n < ASND_VOICES; ++n)
        younger += n != voice && voices[n].active && voices[n].sound == sound && mixed_frames - voices[n].started < kStackFrames;
    return kMixerEffectWeight * kWeightUnity >> std::min(2 * younger, 24);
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
        mixed_frames += std::min(kSliceFrames, frames - done);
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
    mixed_frames = 0;
    for (Bus& b : buses) b = Bus{};
    limiter = TruePeakLimiter{};
    device_limiter = TruePeakLimiter{};
    device_follows = true;
    tail_at = kMusicFadeFrames;
    activity = MixerLimiterActivity{};
    gain_was_falling = false;
}

MixerVoicePlace mixer_voice_place(int voice) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    MixerVoicePlace place;
    if (!valid(voice) || !voices[voice].active) return place;
    const Voice& v = voices[voice];
    place.active = true;
    place.data = v.current.data;
    place.bytes = v.current.frames * bytes_per_frame(v);
    place.format = v.channels == 2 ? (v.big_endian ? VOICE_STEREO_16BIT : VOICE_STEREO_16BIT_LE)
                                   : (v.big_endian ? VOICE_MONO_16BIT : VOICE_MONO_16BIT_LE);
    place.rate = v.rate;
    place.left = v.left;
    place.right = v.right;
    place.frame = v.frame;
    place.phase = v.phase;
    place.delay_frames = v.delay_frames;
    return place;
}

void mixer_set_voice_place(int voice, const MixerVoicePlace& place) {
    if (!valid(voice)) return;
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    if (!place.active || ASND_SetVoice(voice, place.format, place.rate, 0, place.data, place.bytes, place.left,
                                       place.right, nullptr) != 0) {
        voices[voice] = Voice{};
        return;
    }
    Voice& v = voices[voice];
    if (place.frame < 0 || place.frame >= v.current.frames || place.phase < 0 || place.phase >= kMixerRate) {
        v = Voice{};
        return;
    }
    v.frame = place.frame;
    v.phase = place.phase;
    v.delay_frames = std::max(place.delay_frames, 0);
    if (resampled(v)) fill_window(v);
}

void mixer_observe_music(MixerMusicObserver observer) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    music_observer = observer;
}

MixerLimiterActivity mixer_limiter_activity() {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    return activity;
}

void mixer_observe_buffers(MixerBufferObserver observer) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    buffer_observer = observer;
}

void mixer_observe_output(MixerOutputObserver observer) {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    output_observer = observer;
}

bool mixer_output_observed() {
    std::lock_guard<std::recursive_mutex> guard(mixer_lock);
    return output_observer != nullptr;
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
    if (voice == kMusicVoice && voices[voice].active) {
        fade_out_music();
        if (music_observer) music_observer(false);
    }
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
    v.sound = data;
    v.started = mixed_frames;
    if (voice == kMusicVoice) v.fading_in = 0;
    else v.weight = copy_weight(voice, data);
    if (v.active) join_bus(voice, v);
    if (resampled(v) && v.bus < 0) fill_window(v);
    voices[voice] = v;
    if (v.active) observe(voice, data, bytes);
    if (voice == kMusicVoice && v.active && music_observer) music_observer(true);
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
    if (voice == kMusicVoice && voices[voice].active) {
        fade_out_music();
        if (music_observer) music_observer(false);
    }
    voices[voice] = Voice{};
    return 0;
}
