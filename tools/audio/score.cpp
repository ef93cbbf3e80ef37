/*
 * Parses the score notation into a Score, one line at a time. ScoreReader picks an action by the
 * line's keyword and fills score_ as it goes. A pattern line goes to a PatternReader, and its
 * notes wait in patterns_ until a track line copies them, shifted in time and pitch, into its own
 * list. Names are looked up at once, so patterns and instruments have to stand above the tracks
 * that use them. Helpers throw on bad input, and ScoreReader::read rethrows with the path and
 * line.
 */
#include "score.h"

#include "lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace audio {
namespace {

// While a pattern is being read, beats is also the start of the next token; at the end it is the
// full length, rests included.
struct Pattern {
    std::vector<NoteEvent> notes;
    double beats = 0.0;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "name: body" -> {name, body}
std::pair<std::string, std::string> splitHead(const std::string& rest) {
    // Only the first colon splits, so the colons inside chords such as c4:e4:g4 stay in the body.
    const auto colon = rest.find(':');
    if (colon == std::string::npos) throw std::runtime_error("expected 'NAME: ...'");
    const auto head = words(rest.substr(0, colon));
    if (head.size() != 1) throw std::runtime_error("expected one name before ':'");
    return {head[0], rest.substr(colon + 1)};
}

// Reads a trailing "/N" and "." off `token`, returning the length in beats,
// or `current` when none is written.
double takeLength(std::string& token, double current) {
    // For "c4/8." this leaves "c4" in the token and returns 4 / 8 * 1.5 = 0.75 beats.
    const auto slash = token.find('/');
    if (slash == std::string::npos) return current;
    std::string length = token.substr(slash + 1);
    token.erase(slash);
    const bool dotted = !length.empty() && length.back() == '.';
    if (dotted) length.pop_back();
    const int division = std::stoi(length);
    if (division <= 0) throw std::runtime_error("bad note length /" + length);
    return 4.0 / division * (dotted ? 1.5 : 1.0);
}

// One name without colons gives a chord of one, so single notes and chords share this path. A
// single bad name rejects the whole chord.
std::vector<double> chordFrequencies(const std::string& token) {
    std::vector<double> freqs;
    std::istringstream in(token);
    for (std::string name; std::getline(in, name, ':');) {
        const double f = noteFrequency(name);
        if (f <= 0.0) throw std::runtime_error("not a note: " + name);
        freqs.push_back(f);
    }
    return freqs;
}

// Length and velocity carry over from token to token, so tokens must be taken in order. Each
// pattern gets a fresh reader and starts at one beat and full velocity, whatever the pattern
// before it ended on.
class PatternReader {
public:
    Pattern read(const std::string& body) {
        for (std::string token : words(body)) take(token);
        return pattern_;
    }

private:
    void take(std::string token) {
        if (token == "|") return;
        // A velocity token such as v80 stores 0.8 and returns before a length is read, so it takes
        // up no time.
        if (token[0] == 'v' && token.size() > 1 && std::isdigit(static_cast<unsigned char>(token[1]))) {
            velocity_ = std::stod(token.substr(1)) / 100.0;
            return;
        }
        // The length comes off first so that the comparisons below see a bare "~", "x" or "r",
        // even when "x/8" was written.
        length_ = takeLength(token, length_);
        if (token == "~") {
            // A tie lengthens every note of the last chord: c4/4 ~/8 gives one note of 1 + 0.5 =
            // 1.5 beats, and the notes after it last 0.5.
            for (std::size_t i = lastChordStart_; i < pattern_.notes.size(); ++i) pattern_.notes[i].beats += length_;
        } else if (token == "x") {
            // Frequency 0 marks a drum hit; a layer with a fixed pitch ignores it and sounds at
            // its own.
            add({0.0});
        } else if (token != "r") {
            add(chordFrequencies(token));
        }
        // Rests and ties move the position on too, otherwise the next note would start too early.
        pattern_.beats += length_;
    }

    void add(const std::vector<double>& freqs) {
        // Taken before the notes are added, so that a later tie reaches the whole chord.
        lastChordStart_ = pattern_.notes.size();
        for (double f : freqs) pattern_.notes.push_back({pattern_.beats, length_, f, velocity_});
    }

    Pattern pattern_;
    double length_ = 1.0;
    double velocity_ = 1.0;
    std::size_t lastChordStart_ = 0;
};

// Pulls the instrument-only keys out of a layer description.
double takeKey(std::string& keyValues, const std::string& key, double fallback) {
    // The other words are collected again without the key, because parseTone throws on keys it
    // does not know. If the key is repeated, the last value wins.
    std::string kept;
    double value = fallback;
    for (const std::string& w : words(keyValues)) {
        if (w.rfind(key + "=", 0) == 0) value = std::stod(w.substr(key.size() + 1));
        else kept += w + " ";
    }
    keyValues = kept;
    return value;
}

class ScoreReader {
public:
    Score read(const std::string& path) {
        for (const Line& line : readLines(path)) {
            try {
                apply(line);
            } catch (const std::exception& e) {
                throw std::runtime_error(where(path, line, e.what()));
            }
        }
        if (score_.tracks.empty()) throw std::runtime_error(path + ": no track");
        return score_;
    }

private:
    void apply(const Line& line) {
        // A directive without its argument makes args.at throw, which read reports like any other
        // error in the line.
        const auto args = words(line.rest);
        const std::string& k = line.keyword;
        if (k == "rate") score_.rate = std::stoi(args.at(0));
        else if (k == "channels") score_.channels = std::stoi(args.at(0));
        else if (k == "tempo") score_.tempo = std::stod(args.at(0));
        else if (k == "loop") score_.loop = true;
        else if (k == "tail") score_.tail = std::stod(args.at(0));
        else if (k == "loudness") score_.loudness = std::stod(args.at(0));
        else if (k == "peak") score_.peakDb = std::stod(args.at(0));
        else if (k == "quality") score_.quality = std::stof(args.at(0));
        else if (k == "echo") setEcho(args);
        else if (k == "instrument") addLayer(line.rest);
        else if (k == "pattern") addPattern(line.rest);
        else if (k == "track") addTrack(line.rest);
        else throw std::runtime_error("unknown directive " + k);
    }

    void setEcho(const std::vector<std::string>& args) {
        score_.echoBeats = std::stod(args.at(0));
        score_.echoFeedback = std::stod(args.at(1));
    }

    void addLayer(const std::string& rest) {
        const auto split = rest.find_first_of(" \t");
        const std::string name = rest.substr(0, split);
        std::string keyValues = split == std::string::npos ? "" : rest.substr(split);
        auto found = std::find_if(score_.instruments.begin(), score_.instruments.end(),
            [&](const Instrument& i) { return i.name == name; });
        if (found == score_.instruments.end()) {
            score_.instruments.push_back({name, {}, 0.9, 0.0});
            // push_back may move the vector's storage, so the iterator has to be taken anew.
            found = score_.instruments.end() - 1;
        }
        // Gate and send belong to the whole instrument: a later layer line keeps the values when
        // it omits them and replaces them for all layers when it gives them.
        found->gate = takeKey(keyValues, "gate", found->gate);
        found->send = takeKey(keyValues, "send", found->send);
        Tone base;
        // The first instrument's first layer gets 1 * 16 + 0 + 1 = 17, its next 18 if no other
        // instrument comes between. Reordering instrument lines can therefore change the noise,
        // unless a layer sets seed= itself.
        base.seed = static_cast<std::uint32_t>(score_.instruments.size() * 16 + found->layers.size() + 1);
        found->layers.push_back(parseTone(keyValues, base));
    }

    void addPattern(const std::string& rest) {
        const auto [name, body] = splitHead(rest);
        if (patterns_.count(name)) throw std::runtime_error("pattern " + name + " given twice");
        patterns_[name] = PatternReader().read(body);
    }

    void addTrack(const std::string& rest) {
        const auto [instrument, body] = splitHead(rest);
        score_.instrument(instrument);  // must exist
        Track track{instrument, {}, 0.0};
        std::string last;
        for (const std::string& item : words(body)) {
            if (item[0] == 'x' && item.size() > 1 && std::isdigit(static_cast<unsigned char>(item[1]))) {
                if (last.empty()) throw std::runtime_error("repeat before any pattern");
                // The count includes the playing already appended, so x3 adds two more. The item
                // is repeated with its transposition.
                for (int i = 1; i < std::stoi(item.substr(1)); ++i) append(track, last);
            } else {
                append(track, item);
                last = item;
            }
        }
        score_.tracks.push_back(track);
    }

    // Appends pattern `item` ("name", "name+5" or "name-12") to the track.
    void append(Track& track, const std::string& item) {
        const auto sign = item.find_first_of("+-");
        const std::string name = item.substr(0, sign);
        // The sign stays in the text given to stoi, so "-12" is read as -12.
        const int semitones = sign == std::string::npos ? 0 : std::stoi(item.substr(sign));
        const auto found = patterns_.find(name);
        if (found == patterns_.end()) throw std::runtime_error("unknown pattern " + name);
        // +12 doubles the frequency and -12 halves it; drum hits stay at 0.
        const double shift = std::pow(2.0, semitones / 12.0);
        // Works on a copy of each note, since other items may use the same pattern again.
        for (NoteEvent note : found->second.notes) {
            note.beat += track.beats;
            note.freq *= shift;
            track.notes.push_back(note);
        }
        track.beats += found->second.beats;
    }

    Score score_;
    std::map<std::string, Pattern> patterns_;
};

}  // namespace

// The reference points into instruments, so it lasts only while that vector is left unchanged.
const Instrument& Score::instrument(const std::string& name) const {
    for (const Instrument& i : instruments)
        if (i.name == name) return i;
    throw std::runtime_error("unknown instrument " + name);
}

// Shorter tracks are not repeated to fill the length; they just end early.
double Score::beats() const {
    double longest = 0.0;
    for (const Track& t : tracks) longest = std::max(longest, t.beats);
    return longest;
}

Score readScore(const std::string& path) { return ScoreReader().read(path); }

}  // namespace audio
