// The limiter at the end of the mix: a ceiling on the true peak (the level
// between the samples too, read at four times the rate), with a look-ahead
// so the gain is already down, smoothly, when a peak arrives. Integer
// arithmetic, so its output is the same on every machine.
#pragma once

#include <cstdint>

// -1 dBTP is 29 205; the reading at four times the rate can miss the very
// top of a peak between its points by a little, so the aim is a little lower.
constexpr int kTruePeakCeiling = 28900;
// The gain reaches any level it must within this many frames; it starts that
// many frames (and the reading's own reach) ahead of the peak.
constexpr int kLimiterAttackFrames = 64;
static_assert(kLimiterAttackFrames == 64, "the limiter's mean is a shift");

class TruePeakLimiter {
public:
    static constexpr int kUnity = 1 << 16;
    // Frames from a sum going in to it coming out: the same for every mix.
    static constexpr int kDelay = kLimiterAttackFrames - 1 + 6;
    // Frames taken at once, at most.
    static constexpr int kBlock = 64;

    // Takes the next `frames` frames of the sum (any size), and gives in
    // `out`, interleaved left/right, the frames kDelay before them, turned
    // down as far as they must be to keep under the ceiling; a mix whose
    // peaks all stay under it comes out exactly as it went in. `gains`, when
    // given, receives the gain applied to each frame. True when the frames
    // passed untouched, the gain at unity throughout, as it was before them.
    bool process(const int* left, const int* right, int frames, std::int16_t* out, int* gains);
    int gain() const { return applied_; }

private:
    // The peak reading's needs for `frames` frames just taken; true when all
    // are unity.
    bool needs(int frames, const int* loud, int* need);
    bool home() const;
    static constexpr int kRing = 256; // frames of input kept: a power of two above kDelay + kBlock
    int in_left_[kRing] = {}, in_right_[kRing] = {};
    // What the peak reading reads: the frames it spans before this block and
    // the block's own, in 1/16 so they fit 16 bits (and room for wide loads).
    static constexpr int kCoarse = 4, kHistory = 11;
    std::int16_t coarse_[2][kHistory + kBlock + 16] = {};
    int count_ = 0; // frames taken
    int loud_ = 0;  // of the last frames the peak reading spans, those loud enough to need it
    // The lowest gain needed over the next kLimiterAttackFrames frames: a
    // queue of rising gains with the frame each is needed by.
    static constexpr int kNeeds = 128; // a power of two above kLimiterAttackFrames + 1
    int need_gain_[kNeeds] = {}, need_frame_[kNeeds] = {};
    int need_first_ = 0, need_count_ = 0;
    int released_ = kUnity; // the held gain, returning home slowly
    int held_[kLimiterAttackFrames] = {};
    long long held_sum_ = 0;
    int applied_ = kUnity;
    bool primed_ = false;
};
