#include "options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const kUsage =
    "usage: pratfall [options]\n"
    "  --headless            no window, no audio device; needs --updates\n"
    "  --null                as --headless, but nothing drawn or mixed: state only\n"
    "  --input FILE          controller input from an input script instead of devices\n"
    "  --record FILE         write this run's controller input as an input script\n"
    "  --updates N           end with status 0 after N updates\n"
    "  --stage W-S-C         skip logo, title and intro: play section W-S-C with 2 lives\n"
    "  --dump-state FILE     after every update append one JSON line of state\n"
    "  --dump-tables         with --dump-state: include every object table\n"
    "  --shot N:FILE         save the N-th presented frame as PNG (repeatable)\n"
    "  --audio-out FILE      write the mixer's output as 48 kHz 16-bit stereo WAV\n"
    "  --scale N             window scale factor\n"
    "  --fullscreen          start fullscreen\n"
    "  --mute                no sound\n"
    "  --help, --version\n"
    "Keys: arrows walk, crouch and choose; Z or Space jump and start; Enter A;\n"
    "Backspace give up; Escape quit; F11 or Alt+Enter fullscreen.\n";

namespace {
bool whole_number(const std::string& text, long min, long max, long& value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = long(v);
    return true;
}

bool parse_stage(const std::string& text, Options& o) {
    // W-S-C, one digit each: world 1-9, stage 1-9, section 0-9.
    if (text.size() != 5 || text[1] != '-' || text[3] != '-') return false;
    auto digit = [&](int i) { return std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : -1; };
    o.world = digit(0);
    o.stage = digit(2);
    o.section = digit(4);
    return o.world >= 1 && o.stage >= 1 && o.section >= 0;
}

bool parse_shot(const std::string& text, Shot& shot) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    shot.path = text.substr(colon + 1);
    return whole_number(text.substr(0, colon), 1, 1'000'000'000, shot.frame);
}
}  // namespace

bool parse_options(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto bad = [&](const std::string& v, const char* what) {
            error = "bad value '" + v + "' for " + arg + ": " + what;
            return false;
        };
        std::string v;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--null") o.headless = o.null = true;
        else if (arg == "--dump-tables") o.dump_tables = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--mute") o.mute = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--input") { if (!value(o.input)) return false; }
        else if (arg == "--record") { if (!value(o.record)) return false; }
        else if (arg == "--dump-state") { if (!value(o.dump_state)) return false; }
        else if (arg == "--audio-out") { if (!value(o.audio_out)) return false; }
        else if (arg == "--updates") {
            if (!value(v)) return false;
            if (!whole_number(v, 0, 2'000'000'000, o.updates)) return bad(v, "a whole number of updates");
        } else if (arg == "--scale") {
            long scale = 0;
            if (!value(v)) return false;
            if (!whole_number(v, 1, 16, scale)) return bad(v, "a whole factor from 1 to 16");
            o.scale = int(scale);
        } else if (arg == "--stage") {
            if (!value(v)) return false;
            if (!parse_stage(v, o)) return bad(v, "world-stage-section, such as 1-1-0");
            o.has_stage = true;
        } else if (arg == "--shot") {
            Shot shot;
            if (!value(v)) return false;
            if (!parse_shot(v, shot)) return bad(v, "FRAME:FILE with a frame number from 1, such as 1:logo.png");
            o.shots.push_back(shot);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.headless && o.updates < 0 && !o.help && !o.version) {
        error = std::string(o.null ? "--null" : "--headless") + " needs --updates N, or the run would never end";
        return false;
    }
    if (o.null && (!o.shots.empty() || !o.audio_out.empty())) {
        error = std::string("--null draws and mixes nothing, so it cannot give ") +
                (o.shots.empty() ? "--audio-out" : "--shot");
        return false;
    }
    if (o.dump_tables && o.dump_state.empty()) {
        error = "--dump-tables goes with --dump-state FILE";
        return false;
    }
    return true;
}
