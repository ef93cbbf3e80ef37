// A piece of music in our own text notation.
//
//   rate 44100 | channels 2 | tempo 144      beats per minute
//   loop                                     the piece repeats; tails wrap round
//   tail 1.5                                 seconds of decay after the last beat (jingles)
//   loudness -20                             LUFS as heard at the game's music volume
//   peak -1.5 | quality 0.3                  loudest sample in dBFS (with a loudness, the
//                                            most it may reach), Vorbis quality
//   echo 0.75 0.3                            delay in beats, feedback
//   instrument NAME key=value ...            one layer (keys of tone.h, plus gate= and send=);
//                                            repeat the name to stack layers
//   pattern NAME: tokens                     notes, see below
//   track INSTRUMENT: items                  pattern names, NAME+5 / NAME-12 transposes, x3 repeats
//
// Pattern tokens: c5 f#4 bb3 (a4 = 440 Hz), chords c4:e4:g4, r rest, x drum hit,
// ~ tie onto the previous note; each may end in /N (a 1/N note; /4 is one beat)
// and '.' (dotted). A length carries on until the next one is given. v80 sets
// the loudness of the following notes in percent; | is a bar line for the eye.
#pragma once

#include "tone.h"

#include <optional>
#include <string>
#include <vector>

namespace audio {

struct Instrument {
    std::string name;
    std::vector<Tone> layers;
    double gate = 0.9;  // share of each note's length that the key is held
    double send = 0.0;  // how much goes to the echo
};

struct NoteEvent {
    double beat = 0.0;   // start
    double beats = 1.0;  // written length
    double freq = 0.0;   // Hz; 0 for a drum hit
    double velocity = 1.0;
};

struct Track {
    std::string instrument;
    std::vector<NoteEvent> notes;
    double beats = 0.0;  // length, rests included
};

struct Score {
    int rate = 44100;
    int channels = 1;
    double tempo = 120.0;
    bool loop = false;
    double tail = 1.0;
    double peakDb = -1.5;
    std::optional<double> loudness;
    float quality = 0.3f;
    double echoBeats = 0.0;
    double echoFeedback = 0.0;
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;

    const Instrument& instrument(const std::string& name) const;
    double beats() const;  // the longest track
};

Score readScore(const std::string& path);

}  // namespace audio
