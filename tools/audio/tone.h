// One synthesised sound: an oscillator with a pitch path, an envelope and
// simple filters. Both the sound effects and the instruments of the music are
// built from these, so the two share one voice and one recipe syntax.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

enum class Wave { Square, Triangle, Saw, Sine, Noise };

struct Envelope {
    double attack = 0.002;  // seconds, linear rise
    double decay = 0.1;     // seconds until the level has settled on sustain
    double sustain = 1.0;   // level held while the key is down, 0..1
    double release = 0.02;  // seconds of fade after the key is let go

    // Level at time t after the start of a note whose key is held for `gate`.
    double level(double t, double gate) const;
};

struct Tone {
    Wave wave = Wave::Square;
    double duty = 0.5;            // pulse width of the square
    double freq = 440.0;          // Hz; for noise the rate of new random values (0: every sample)
    double ratio = 1.0;           // pitch multiple of the played note (instruments)
    bool fixedPitch = false;      // ignore the played note (drums)
    double bend = 0.0;            // semitones reached by the end of `sweep`
    double sweep = 0.0;           // seconds of the bend
    std::vector<double> arp;      // semitone steps played in turn
    double arpStep = 0.05;        // seconds per arpeggio step
    bool arpLoop = false;         // repeat the steps instead of holding the last one
    double vibrato = 0.0;         // semitones of vibrato depth
    double vibratoRate = 5.0;     // Hz
    double vibratoDelay = 0.0;    // seconds before the vibrato sets in
    double fmIndex = 0.0;         // depth of a sine modulator (bells)
    double fmRatio = 2.0;         // modulator frequency as a multiple of the carrier
    double fmDecay = 0.0;         // seconds for the modulation to fade (0: constant)
    double lowpass = 0.0;         // Hz, one-pole; 0 disables
    double highpass = 0.0;        // Hz, one-pole; 0 disables
    double gain = 1.0;
    double pan = 0.0;             // -1 left .. +1 right
    double start = 0.0;           // seconds into the effect (effects only)
    double duration = 0.1;        // seconds the key is held (effects only)
    std::uint32_t seed = 1;       // noise generator start
    Envelope env;
};

// Renders `tone` at `freq` Hz with the key held for `gate` seconds, including
// the release tail; samples are floats around +-gain.
std::vector<float> renderTone(const Tone& tone, double freq, double gate, double rate);

// Reads one "key=value key=value ..." description into a tone, starting from
// `base`. Throws std::runtime_error naming the bad key.
Tone parseTone(const std::string& keyValues, const Tone& base = Tone{});

// Frequency of a note name such as "c4", "f#5" or "bb3" (a4 = 440 Hz), or a
// negative value when the text is not a note name.
double noteFrequency(const std::string& name);

}  // namespace audio
