#include "sequencer.h"

#include "loudness.h"
#include "pcm.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

struct Mix {
    std::vector<std::vector<float>> dry;  // one per channel
    std::vector<float> send;              // mono feed of the echo
    bool wraps = false;

    std::size_t length() const { return send.size(); }

    // Where sample i of something starting at `at` lands, or length() when it
    // falls off the end of a piece that does not wrap.
    std::size_t place(std::size_t at, std::size_t i) const {
        const std::size_t n = at + i;
        if (wraps) return n % length();
        return n < length() ? n : length();
    }
};

// Gains of the left and right channel for a pan position.
std::pair<float, float> panGains(double pan) {
    return {static_cast<float>(std::min(1.0, 1.0 - pan)), static_cast<float>(std::min(1.0, 1.0 + pan))};
}

void addNote(Mix& mix, const Instrument& instrument, const NoteEvent& note, double secondsPerBeat, double rate) {
    const auto at = static_cast<std::size_t>(std::lround(note.beat * secondsPerBeat * rate));
    const double gate = note.beats * secondsPerBeat * instrument.gate;
    for (const Tone& layer : instrument.layers) {
        const std::vector<float> tone = renderTone(layer, note.freq, gate, rate);
        const auto [left, right] = panGains(layer.pan);
        const auto velocity = static_cast<float>(note.velocity);
        const auto send = static_cast<float>(instrument.send) * velocity;
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const std::size_t n = mix.place(at, i);
            if (n == mix.length()) break;
            const float s = tone[i] * velocity;
            if (mix.dry.size() == 1) {
                mix.dry[0][n] += s;
            } else {
                mix.dry[0][n] += s * left;
                mix.dry[1][n] += s * right;
            }
            mix.send[n] += tone[i] * send;
        }
    }
}

// Feedback echo of the send. On a wrapping piece the delay line runs round
// the loop until the repeats have died away, so the echo heard at the start
// is the one left over from the end.
std::vector<float> echo(const Mix& mix, std::size_t delay, double feedback) {
    const std::size_t n = mix.length();
    std::vector<float> wet(n);
    if (delay == 0 || delay >= n || feedback <= 0.0) return wet;
    const auto fb = static_cast<float>(feedback);
    const double repeatsToSilence = std::log(1e-5) / std::log(feedback);
    const int passes = mix.wraps ? 2 + static_cast<int>(repeatsToSilence * static_cast<double>(delay) / static_cast<double>(n)) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            if (!mix.wraps && i < delay) continue;
            const std::size_t from = (i + n - delay) % n;
            wet[i] = mix.send[from] + fb * wet[from];
        }
    return wet;
}

void fadeOut(std::vector<std::vector<float>>& channels, double seconds, double rate) {
    for (auto& channel : channels) {
        const auto fade = std::min(channel.size(), static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < fade; ++i) channel[channel.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
}

}  // namespace

std::vector<std::vector<float>> renderScore(const Score& score) {
    const double rate = score.rate;
    const double secondsPerBeat = 60.0 / score.tempo;
    const double seconds = score.beats() * secondsPerBeat + (score.loop ? 0.0 : score.tail);
    const auto length = static_cast<std::size_t>(std::lround(seconds * rate));

    Mix mix{std::vector<std::vector<float>>(static_cast<std::size_t>(score.channels), std::vector<float>(length)),
        std::vector<float>(length), score.loop};
    for (const Track& track : score.tracks) {
        const Instrument& instrument = score.instrument(track.instrument);
        for (const NoteEvent& note : track.notes) addNote(mix, instrument, note, secondsPerBeat, rate);
    }
    const auto delay = static_cast<std::size_t>(std::lround(score.echoBeats * secondsPerBeat * rate));
    const std::vector<float> wet = echo(mix, delay, score.echoFeedback);
    for (auto& channel : mix.dry)
        for (std::size_t i = 0; i < length; ++i) channel[i] += wet[i];
    blockDc(mix.dry, rate, score.loop);
    if (!score.loop) fadeOut(mix.dry, 0.05, rate);
    if (score.loudness)
        levelLoudness(mix.dry, rate, loudness::musicVoiceVolume, *score.loudness, score.peakDb);
    else
        normalize(mix.dry, score.peakDb);
    return mix.dry;
}

}  // namespace audio
