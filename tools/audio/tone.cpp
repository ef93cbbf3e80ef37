/*
 * Turns a Tone, one layer of a sound, into samples, and reads Tones and note names from text. For
 * each sample renderTone asks pitchOffset for the pitch, runs the Oscillator at that pitch, passes
 * the result through Filters, and scales it by the envelope and the gain. Oscillator and Filters
 * remember the previous sample, so every note gets its own pair and its samples have to be made in
 * order. parseTone fills a Tone by looking up each key in the table from setters().
 */
#include "tone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace audio {
namespace {

constexpr double twoPi = 6.283185307179586;

// Release curve that starts at 1 and lands exactly on 0, so a note never ends
// on a step.
double releaseShape(double u) {
    if (u >= 1.0) return 0.0;
    // A bare exp(-4u) would still be at about 0.018 when u reaches 1. Subtracting that and
    // rescaling brings the end to 0 and keeps the start at 1; halfway the level is about 0.12.
    const double floor = std::exp(-4.0);
    return (std::exp(-4.0 * u) - floor) / (1.0 - floor);
}

// Band-limited step correction; keeps high square and saw notes from
// aliasing into a hiss.
double polyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt the phase step per sample. Only the sample on either side
    // of the wrap is corrected: the value runs from 0 up to 1 just before it and from -1 back to 0
    // just after. With dt at 0 neither branch is taken, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The cast matters because isdigit is undefined for negative char values.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The share of the remaining distance a one-pole filter covers per sample: 1000 Hz at a rate of
// 44100 gives about 0.133. It stays below 1 for a finite cutoff, so the filter does not overshoot.
double onePoleCoefficient(double cutoff, double rate) {
    return 1.0 - std::exp(-twoPi * cutoff / rate);
}

// The same seed always gives the same sequence, which keeps renders repeatable.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat quickly. Dividing by
        // 2^23 and taking off 1 gives values from -1 up to just below 1.
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Everything that moves the pitch away from the played note, in semitones.
double pitchOffset(const Tone& tone, double t, double gate) {
    double semis = 0.0;
    // Without a sweep time the bend stretches over the whole gate. A bend of -12 with a sweep of
    // 0.2 is at -6 after 0.1 s and stays at -12 from 0.2 s on.
    const double bendTime = tone.sweep > 0.0 ? tone.sweep : gate;
    if (tone.bend != 0.0 && bendTime > 0.0) semis += tone.bend * std::min(t / bendTime, 1.0);
    if (!tone.arp.empty()) {
        auto step = static_cast<std::size_t>(t / tone.arpStep);
        // With arp 0,4,7 and a step of 0.05, t = 0.17 is step 3: looping returns to 0, otherwise
        // the last entry, 7, is held.
        step = tone.arpLoop ? step % tone.arp.size() : std::min(step, tone.arp.size() - 1);
        semis += tone.arp[step];
    }
    if (tone.vibrato != 0.0 && t > tone.vibratoDelay) {
        const double since = t - tone.vibratoDelay;
        // The depth grows over the first 0.1 s after the delay, so the vibrato eases in.
        semis += tone.vibrato * std::min(since / 0.1, 1.0) * std::sin(twoPi * tone.vibratoRate * since);
    }
    return semis;
}

// Keeps a reference to the tone, which must outlive it. Phase is accumulated rather than computed
// from t, so a changing pitch bends the wave without a jump.
class Oscillator {
public:
    explicit Oscillator(const Tone& tone) : tone_(tone), noise_(tone.seed) {}

    double next(double freq, double t, double rate) {
        // Half a cycle per sample is the highest pitch the rate can carry; the cap also keeps the
        // two polyBlep zones from overlapping.
        const double dt = std::min(freq / rate, 0.5);
        phase_ += dt;
        const bool wrapped = phase_ >= 1.0;
        if (wrapped) phase_ -= std::floor(phase_);
        switch (tone_.wave) {
        case Wave::Square: {
            double v = phase_ < tone_.duty ? 1.0 : -1.0;
            // The wave rises at phase 0 and falls at duty, so one correction is added and the
            // other subtracted. The fmod moves the falling edge to 0: with duty 0.25, phase 0.25
            // becomes 0.
            v += polyBlep(phase_, dt);
            v -= polyBlep(std::fmod(phase_ + 1.0 - tone_.duty, 1.0), dt);
            return v;
        }
        case Wave::Saw: return 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        // A triangle has no jump, so it needs no step correction.
        case Wave::Triangle: return 4.0 * std::fabs(phase_ - 0.5) - 1.0;
        case Wave::Sine: return std::sin(twoPi * phase_ + modulation(freq, t, rate));
        case Wave::Noise:
            // Without a freq in the tone every sample is a new random value. With one, a value is
            // held for a whole cycle of the pitch passed in, so 4410 Hz at a rate of 44100 changes
            // about every ten samples. started_ makes the first sample draw a value instead of
            // using the initial 0.
            if (tone_.freq <= 0.0 || wrapped || !started_) held_ = noise_.next();
            started_ = true;
            return held_;
        }
        return 0.0;
    }

private:
    double modulation(double freq, double t, double rate) {
        if (tone_.fmIndex == 0.0) return 0.0;
        modPhase_ += freq * tone_.fmRatio / rate;
        modPhase_ -= std::floor(modPhase_);
        // The modulation fades to about 37% of fmIndex after fmDecay seconds, so the tone starts
        // bright and mellows; without a decay it stays constant.
        const double depth = tone_.fmDecay > 0.0 ? std::exp(-t / tone_.fmDecay) : 1.0;
        return tone_.fmIndex * depth * std::sin(twoPi * modPhase_);
    }

    const Tone& tone_;
    Noise noise_;
    double phase_ = 0.0;
    double modPhase_ = 0.0;
    double held_ = 0.0;
    bool started_ = false;
};

class Filters {
public:
    // A coefficient of 1 makes the low-pass pass its input through, and 0 keeps highState_ at 0 so
    // that nothing is subtracted. An unset filter therefore needs no branch in apply.
    Filters(const Tone& tone, double rate)
        : low_(tone.lowpass > 0.0 ? onePoleCoefficient(tone.lowpass, rate) : 1.0),
          high_(tone.highpass > 0.0 ? onePoleCoefficient(tone.highpass, rate) : 0.0) {}

    double apply(double x) {
        lowState_ += low_ * (x - lowState_);
        // highState_ follows the slow part of the low-passed signal; subtracting it leaves the
        // high part.
        highState_ += high_ * (lowState_ - highState_);
        return lowState_ - highState_;
    }

private:
    double low_, high_;
    double lowState_ = 0.0, highState_ = 0.0;
};

double number(const std::string& key, const std::string& text) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stod stops at the first character it cannot use, so "12x" is caught by comparing lengths;
    // "abc" gets here with used at 0.
    if (used != text.size()) throw std::runtime_error("bad number for " + key + ": " + text);
    return value;
}

std::vector<double> numberList(const std::string& key, const std::string& text) {
    std::vector<double> values;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) values.push_back(number(key, item));
    return values;
}

Wave waveNamed(const std::string& name) {
    static const std::map<std::string, Wave> waves = {{"square", Wave::Square},
        {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"sine", Wave::Sine}, {"noise", Wave::Noise}};
    const auto found = waves.find(name);
    if (found == waves.end()) throw std::runtime_error("unknown wave: " + name);
    return found->second;
}

double frequencyOrNote(const std::string& key, const std::string& text) {
    // Notes start with a letter from a to g, so a plain number like 220 falls through to number().
    const double note = noteFrequency(text);
    return note > 0.0 ? note : number(key, text);
}

using Setter = std::function<void(Tone&, const std::string&, const std::string&)>;

// Makes a setter for any double member. The field function has to return a reference, because the
// setter assigns through it.
template <typename Field>
Setter numeric(Field field) {
    return [field](Tone& t, const std::string& k, const std::string& v) { field(t) = number(k, v); };
}

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"wave", [](Tone& t, const std::string&, const std::string& v) { t.wave = waveNamed(v); }},
        {"freq", [](Tone& t, const std::string& k, const std::string& v) { t.freq = frequencyOrNote(k, v); }},
        {"fixed", [](Tone& t, const std::string& k, const std::string& v) { t.fixedPitch = number(k, v) != 0.0; }},
        {"arp", [](Tone& t, const std::string& k, const std::string& v) { t.arp = numberList(k, v); }},
        {"arploop", [](Tone& t, const std::string& k, const std::string& v) { t.arpLoop = number(k, v) != 0.0; }},
        {"seed", [](Tone& t, const std::string& k, const std::string& v) {
             t.seed = static_cast<std::uint32_t>(number(k, v));
         }},
        {"duty", numeric([](Tone& t) -> double& { return t.duty; })},
        {"ratio", numeric([](Tone& t) -> double& { return t.ratio; })},
        {"bend", numeric([](Tone& t) -> double& { return t.bend; })},
        {"sweep", numeric([](Tone& t) -> double& { return t.sweep; })},
        {"step", numeric([](Tone& t) -> double& { return t.arpStep; })},
        {"vib", numeric([](Tone& t) -> double& { return t.vibrato; })},
        {"vibrate", numeric([](Tone& t) -> double& { return t.vibratoRate; })},
        {"vibdelay", numeric([](Tone& t) -> double& { return t.vibratoDelay; })},
        {"fm", numeric([](Tone& t) -> double& { return t.fmIndex; })},
        {"fmratio", numeric([](Tone& t) -> double& { return t.fmRatio; })},
        {"fmdecay", numeric([](Tone& t) -> double& { return t.fmDecay; })},
        {"lowpass", numeric([](Tone& t) -> double& { return t.lowpass; })},
        {"highpass", numeric([](Tone& t) -> double& { return t.highpass; })},
        {"gain", numeric([](Tone& t) -> double& { return t.gain; })},
        {"pan", numeric([](Tone& t) -> double& { return t.pan; })},
        {"start", numeric([](Tone& t) -> double& { return t.start; })},
        {"dur", numeric([](Tone& t) -> double& { return t.duration; })},
        {"attack", numeric([](Tone& t) -> double& { return t.env.attack; })},
        {"decay", numeric([](Tone& t) -> double& { return t.env.decay; })},
        {"sustain", numeric([](Tone& t) -> double& { return t.env.sustain; })},
        {"release", numeric([](Tone& t) -> double& { return t.env.release; })},
    };
    return table;
}

}  // namespace

// Linear attack, then an exponential fall that has covered over 99% of the way to sustain after
// decay seconds. Release starts from the level reached at the gate: with an attack of 0.1 and a
// gate of 0.05 it fades from 0.5, without jumping to full level first.
double Envelope::level(double t, double gate) const {
    auto held = [this](double at) {
        if (at < attack) return at / attack;
        if (decay <= 0.0) return sustain;
        return sustain + (1.0 - sustain) * std::exp(-5.0 * (at - attack) / decay);
    };
    if (t < gate) return held(t);
    if (release <= 0.0) return 0.0;
    return held(gate) * releaseShape((t - gate) / release);
}

std::vector<float> renderTone(const Tone& tone, double freq, double gate, double rate) {
    // A fixed pitch ignores the played note, which is how drum hits with frequency 0 get their
    // pitch.
    const double base = tone.fixedPitch ? tone.freq * tone.ratio : freq * tone.ratio;
    // The release comes on top of the gate: 0.5 s plus 0.25 s at 44100 gives 33075 samples.
    const auto length = static_cast<std::size_t>(std::ceil((gate + std::max(tone.env.release, 0.0)) * rate));
    std::vector<float> out(length);
    Oscillator oscillator(tone);
    Filters filters(tone, rate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = base * std::pow(2.0, pitchOffset(tone, t, gate) / 12.0);
        const double x = filters.apply(oscillator.next(f, t, rate));
        // The envelope comes after the filters, so whatever they still hold fades out with the
        // note.
        out[i] = static_cast<float>(x * tone.env.level(t, gate) * tone.gain);
    }
    return out;
}

Tone parseTone(const std::string& keyValues, const Tone& base) {
    // Keys that are not given keep their value from base; a key given twice takes the last one.
    Tone tone = base;
    std::istringstream in(keyValues);
    for (std::string word; in >> word;) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) throw std::runtime_error("expected key=value, got " + word);
        const std::string key = word.substr(0, equals);
        const auto setter = setters().find(key);
        if (setter == setters().end()) throw std::runtime_error("unknown key: " + key);
        setter->second(tone, key, word.substr(equals + 1));
    }
    return tone;
}

double noteFrequency(const std::string& name) {
    // Semitones above c, where the octave number changes; that is why a and b hold the highest
    // values.
    static const int semitoneOf[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return -1.0;
    int semitone = semitoneOf[name[0] - 'a'];
    std::size_t at = 1;
    // The second letter b means flat, so "bb3" is 11 - 1 = 10.
    if (name[at] == '#' || (name[at] == 'b' && name.size() > 2)) semitone += name[at++] == '#' ? 1 : -1;
    if (at >= name.size() || !std::all_of(name.begin() + static_cast<long>(at), name.end(), isDigit)) return -1.0;
    // Gives 12 * 5 + 9 = 69 for a4, hence 440 Hz, and 58 for bb3, about 233 Hz.
    const int midi = 12 * (std::stoi(name.substr(at)) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace audio
