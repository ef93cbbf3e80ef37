#include "options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "game/stage_catalogue.h"

namespace {
constexpr const char* kUsageHead =
    "usage: pratfall [options]\n"
    "  --headless            no window, no audio device; needs --updates\n"
    "  --null                as --headless, but nothing drawn or mixed: state only\n"
    "  --input FILE          controller input from an input script instead of devices\n"
    "  --record FILE         write this run's controller input as an input script\n"
    "  --updates N           end with status 0 after N updates\n"
    "  --stage W-S-C         skip logo, title and intro: play section W-S-C with 2 lives\n"
    "                        (W-S alone is the stage from its start, W-S-0)\n"
    "  --stage-file FILE     play the section in FILE, in place of the one it declares\n"
    "                        (its 'section W-S-C' line) or of --stage's; as --stage\n"
    "  --dump-state FILE     after every update append one JSON line of state\n"
    "  --dump-tables         with --dump-state: include every object table\n"
    "  --hashes FILE         after every update append \"update hash\" (the state's hash)\n"
    "  --compare A B         run nothing: the first update where two dumps or hash\n"
    "                        files differ, and the fields that differ there\n"
    "  --lint FILE...        run nothing: check stage files as the stage lint does,\n"
    "                        each finding as FILE:LINE: reason (status 0 clean,\n"
    "                        1 findings, 2 a file that does not read)\n"
    "  --shot N:FILE         save the N-th presented frame as PNG (repeatable)\n"
    "  --render-map W-S-C:FILE  draw section W-S-C whole, 1:1 as play draws it, into\n"
    "                        the PNG FILE, and end (FILE alone with --stage-file)\n"
    "  --map-markers         with --render-map: slots, triggers, reaches, starts,\n"
    "                        the scroll limit and the fall-death line, with a legend\n"
    "  --audio-out FILE      write the mixer's output as 48 kHz 16-bit stereo WAV\n"
    "  --ghost FILE          in the window, the hero of the recording FILE (played\n"
    "                        from the same start) drawn translucent beside yours;\n"
    "                        without it, your best run of the category (ghost = no\n"
    "                        in the settings turns that off)\n"
    "  --splits FILE         write the run's splits (game time at each stage clear\n"
    "                        and at the ending) as JSON\n"
    "  --video-out FILE      write one frame per update as a YUV4MPEG2 video\n"
    "                        (640x480, 30 frames a second, 4:2:0), in time with\n"
    "                        --audio-out\n"
    "  --save-state N:FILE   write a savestate of the run after update N (repeatable)\n"
    "  --load-state FILE     start from a savestate; --input's script is checked\n"
    "                        against the scans the state has played, then goes on\n"
    "  --scale N             window scale factor, 1 to 16 (capped to what fits the\n"
    "                        screen); 0 the largest that fits, as the settings say\n"
    "  --fullscreen          start fullscreen\n"
    "  --mute                no sound\n"
    "  --config FILE         read the settings from FILE, not from\n"
    "                        $XDG_CONFIG_HOME/pratfall/pratfall.ini (default\n"
    "                        ~/.config/...), which only a run in a window reads\n"
    "  --no-config           read no settings file\n"
    "  --write-config        write the settings, each one explained, to that file\n"
    "                        (or to --config FILE) and end; an existing file is kept\n"
    "  --help, --version\n"
    "An option's value follows it as the next word or after '=' (--updates=10);\n"
    "each is given once, but --shot and --save-state.\n";
constexpr const char* kUsageKeys =
    "Keys (the keyboard is a sideways Wii Remote; the settings file rebinds it):\n"
    "  Left, Right walk; Down crouch; on the title Up and Down choose the stage\n"
    "  Z or Space jump, and start the game on the title; Backspace give up\n"
    "  Home held a second (in play) quit; Enter leaves the missing-sound screen\n"
    "  Escape, P or Pause: the pause menu (Resume, Options, Controls, Screenshot,\n"
    "  Quit); in a menu Escape goes back and never quits; F11, Alt+Enter fullscreen\n"
    "  - and = volume down and up, M mute, F12 screenshot (to ~/Pictures/pratfall)\n"
    "  F5 save a state, F8 load it, F6 and F7 choose its slot (1-9); F2 inputs shown\n"
    "  F4 slow motion (100 %, 50 %, 25 %)\n"
    "  F3 the speedrun timer and splits\n"
    "A game controller: D-pad or left stick walk and crouch, D-pad up, down choose,\n"
    "  A jump and start, Y give up, Start; Back the pause menu (B goes back).\n"
    "Command-line --scale, --fullscreen and --mute win over the settings file.\n";

// One playable section; the name is kept ready-made because parse_stage matches the user's word
// against it as text.
struct Section {
    int world, stage, section;
    std::string name; // "W-S-C"
};

// Every section value some catalogue entry selects, the castle's back
// entrances and the way back from the sky included, in playing order.
const std::vector<Section>& stage_sections() {
    // Built on the first call and then kept, so references and element addresses stay good from
    // call to call. section_list relies on this to recognise the last element by its address.
    static const std::vector<Section> sections = [] {
        std::vector<Section> all;
        for (const CatalogueEntry& entry : catalogue_entries())
            for (int c : entry.sections)
                if (c != kKeep)
                    all.push_back({entry.world, entry.stage, c,
                                   std::to_string(entry.world) + "-" + std::to_string(entry.stage) + "-" +
                                       std::to_string(c)});
        // Orders by the numbers and not by the name: as text, "1-10-0" would come before "1-2-0".
        auto key = [](const Section& s) { return std::tie(s.world, s.stage, s.section); };
        std::sort(all.begin(), all.end(), [&](const Section& a, const Section& b) { return key(a) < key(b); });
        // unique drops equal neighbours only, so it has to follow the sort. Without it a section
        // selected by two entries would be listed twice.
        all.erase(std::unique(all.begin(), all.end(), [&](const Section& a, const Section& b) { return key(a) == key(b); }),
                  all.end());
        return all;
    }();
    return sections;
}

// The sections joined by `separator`, a line break before any that would
// pass `width` columns when `width` is not 0.
std::string section_list(const char* separator, std::size_t width, const char* indent) {
    // `line` is the row being filled and `text` the finished rows. The last row is joined on
    // return and gets no line break, which the caller adds if it wants one.
    std::string text, line = indent;
    for (const Section& s : stage_sections()) {
        std::string item = s.name + (&s == &stage_sections().back() ? "" : separator);
        // The separator counts towards the width. With width 78, a two-space indent and
        // five-letter names, a row grows by 6 from 2 to 74 after twelve names; the thirteenth
        // would make 80, so it starts a new row. The test against the indent keeps a name too long
        // for any row from leaving an empty row before it. Spaces left by the last separator are
        // trimmed from a broken row.
        if (width && line.size() + item.size() > width && line != indent) {
            while (line.back() == ' ') line.pop_back();
            text += line + "\n";
            line = indent;
        }
        line += item;
    }
    return text + line;
}

// The static string owns the characters kUsage points to, so it must not be changed once built.
const std::string& usage_text() {
    static const std::string text = std::string(kUsageHead) + "Sections for --stage:\n" +
                                    section_list(" ", 78, "  ") + "\n" + kUsageKeys;
    return text;
}
}  // namespace

// Filled in during static initialization, so an initializer in another source file may still find
// it null; read it from main onwards.
const char* const kUsage = usage_text().c_str();

namespace {
// Accepts plain decimal digits and nothing else, and writes `value` only on success. The first
// character is tested here because strtoll itself would accept leading blanks and a sign, as in "
// 5" or "+5".
bool whole_number(const std::string& text, long min, long max, long& value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches numbers too big for long long. The end test refuses "10x", and also text with
    // a NUL inside, where strtoll stops early. The range is checked before the value is narrowed
    // to long, so the limits passed in must themselves fit a long.
    if (errno != 0 || end != text.c_str() + text.size() || v < min || v > max) return false;
    value = long(v);
    return true;
}

bool parse_stage(const std::string& text, Options& o) {
    // "W-S" is the stage from its start.
    const std::string name = std::count(text.begin(), text.end(), '-') == 1 ? text + "-0" : text;
    for (const Section& s : stage_sections())
        if (s.name == name) {
            o.world = s.world;
            o.stage = s.stage;
            o.section = s.section;
            return true;
        }
    return false;
}

// Splits at the first colon, so the path may hold more of them: "1:a:b.png" is frame 1 and file
// "a:b.png". The path is stored before the number is checked, so `shot` counts only when true is
// returned.
bool parse_shot(const std::string& text, Shot& shot) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    shot.path = text.substr(colon + 1);
    return whole_number(text.substr(0, colon), 1, 1'000'000'000, shot.frame);
}

// Ties an option without a value to the bool it sets, so a new one needs only a field and a row in
// the table.
struct Flag {
    const char* name;
    bool Options::*field;
};
constexpr Flag kFlags[] = {
    {"--headless", &Options::headless}, {"--null", &Options::null},       {"--dump-tables", &Options::dump_tables},
    {"--fullscreen", &Options::fullscreen}, {"--mute", &Options::mute},   {"--help", &Options::help},
    {"-h", &Options::help},             {"--version", &Options::version},
    {"--no-config", &Options::no_config}, {"--write-config", &Options::write_config},
    {"--map-markers", &Options::map_markers},
};

struct FileOption {
    const char* name;
    std::string Options::*field;
};
constexpr FileOption kFileOptions[] = {
    {"--input", &Options::input},
    {"--record", &Options::record},
    {"--dump-state", &Options::dump_state},
    {"--hashes", &Options::hashes},
    {"--audio-out", &Options::audio_out},
    {"--video-out", &Options::video_out},
    {"--splits", &Options::splits},
    {"--ghost", &Options::ghost},
    {"--stage-file", &Options::stage_file},
    {"--config", &Options::config},
    {"--render-map", &Options::render_map},
    {"--load-state", &Options::load_state},
};
constexpr const char* kValueOptions[] = {"--updates", "--scale", "--stage", "--compare", "--lint", "--shot",
                                         "--save-state"};

// Edits between two words, a swap of neighbours counting as one.
std::size_t edits_between(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The option a mistyped one most likely meant: the nearest within two edits
// (one for a short word), or the only one it begins; "" when none is near.
std::string nearest_option(const std::string& name) {
    if (name.size() > 40) return ""; // no word that long is a slip of the fingers
    std::vector<std::string> names;
    for (const Flag& f : kFlags) names.push_back(f.name);
    for (const FileOption& f : kFileOptions) names.push_back(f.name);
    for (const char* n : kValueOptions) names.push_back(n);
    const std::size_t near = name.size() <= 4 ? 1 : 2;
    std::string best, begun;
    std::size_t best_edits = near + 1;
    int begins = 0;
    for (const std::string& known : names) {
        if (known.size() <= 2) continue; // -h: every short word is near it
        if (const std::size_t edits = edits_between(name, known); edits < best_edits) best = known, best_edits = edits;
        if (name.size() > 3 && known.rfind(name, 0) == 0) ++begins, begun = known;
    }
    return !best.empty() ? best : begins == 1 ? begun : "";
}
}  // namespace

namespace {
// --render-map draws one picture and plays nothing: W-S-C:FILE, or FILE of
// the section --stage-file reads.
bool check_render_map(Options& o, std::string& error) {
    if (o.render_map.empty()) {
        if (o.map_markers) error = "--map-markers goes with --render-map";
        return !o.map_markers;
    }
    const std::pair<bool, const char*> playing[] = {
        {!o.input.empty(), "--input"},       {!o.record.empty(), "--record"},
        {o.updates >= 0, "--updates"},       {o.has_stage && o.stage_file.empty(), "--stage"},
        {!o.dump_state.empty(), "--dump-state"}, {!o.hashes.empty(), "--hashes"},
        {!o.shots.empty(), "--shot"},        {!o.audio_out.empty(), "--audio-out"},
        {!o.video_out.empty(), "--video-out"}, {!o.splits.empty(), "--splits"},
        {o.null, "--null"},                  {!o.save_states.empty(), "--save-state"},
        {!o.load_state.empty(), "--load-state"},
    };
    for (const auto& [given, name] : playing)
        if (given) {
            error = std::string("--render-map draws a picture and plays nothing, so it cannot go with ") + name;
            return false;
        }
    const std::string value = o.render_map;
    const auto colon = value.find(':');
    Options section;
    const bool named = colon != std::string::npos && parse_stage(value.substr(0, colon), section);
    auto bad = [&](const std::string& what) {
        error = "bad value '" + printable_token(value) + "' for --render-map: " + what;
        return false;
    };
    o.headless = true; // no window, so no player's settings either
    if (!o.stage_file.empty()) {
        if (named) return bad("with --stage-file the section is the file's; give the PNG file alone");
        return true;
    }
    if (colon == std::string::npos)
        return bad("W-S-C:FILE.png, such as 1-1-0:map.png (FILE.png alone with --stage-file)");
    if (!named)
        return bad("'" + printable_token(value.substr(0, colon)) + "' is not a section of the game; the sections are " +
                   section_list(", ", 0, ""));
    if (colon + 1 == value.size()) return bad("no file after the colon: W-S-C:FILE.png");
    o.render_map = value.substr(colon + 1);
    o.map_world = section.world;
    o.map_stage = section.stage;
    o.map_section = section.section;
    return true;
}
}  // namespace

bool parse_options(int argc, const char* const* argv, Options& o, std::string& error) {
    int others = 0; // options besides --compare
    std::vector<std::string> given; // the options that take one value
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // --name=value: the value is the rest of the word, empty or not.
        std::string name = word;
        std::optional<std::string> attached;
        if (auto equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            attached = word.substr(equals + 1);
        }
        auto value = [&](std::string& out) {
            if (attached) {
                out = *attached;
            } else if (i + 1 < argc) {
                out = argv[++i];
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
            if (out.empty()) error = "option " + name + " needs a value, not an empty one";
            return !out.empty();
        };
        auto bad = [&](const std::string& v, const std::string& what) {
            error = "bad value '" + printable_token(v) + "' for " + name + ": " + what;
            return false;
        };
        auto option_is = [&](const char* known) { return name == known; };
        others += name != "--compare";
        // A second value would silently win over the first.
        auto once = [&]() {
            if (std::find(given.begin(), given.end(), name) == given.end()) {
                given.push_back(name);
                return true;
            }
            error = "option " + name + " is given twice; it takes one value";
            return false;
        };

        if (auto flag = std::find_if(std::begin(kFlags), std::end(kFlags), [&](const Flag& f) { return option_is(f.name); });
            flag != std::end(kFlags)) {
            if (attached) {
                error = "option " + name + " takes no value";
                return false;
            }
            o.*(flag->field) = true;
            continue;
        }
        if (auto file = std::find_if(std::begin(kFileOptions), std::end(kFileOptions),
                                     [&](const FileOption& f) { return option_is(f.name); });
            file != std::end(kFileOptions)) {
            if (!once() || !value(o.*(file->field))) return false;
            continue;
        }
        std::string v;
        if (option_is("--updates")) {
            if (!once() || !value(v)) return false;
            if (!whole_number(v, 0, 2'000'000'000, o.updates)) return bad(v, "a whole number of updates");
        } else if (option_is("--scale")) {
            long scale = 0;
            if (!once() || !value(v)) return false;
            if (!whole_number(v, 0, 16, scale))
                return bad(v, "a whole factor from 1 to 16, or 0 for the largest that fits");
            o.scale = int(scale);
        } else if (option_is("--stage")) {
            if (!once() || !value(v)) return false;
            if (!parse_stage(v, o)) return bad(v, "not a section of the game; the sections are " + section_list(", ", 0, ""));
            o.has_stage = true;
        } else if (option_is("--compare")) {
            if (!once()) return false;
            for (int k = 0; k < 2; ++k) {
                if (!value(v)) {
                    error = "option --compare needs two files, A and B";
                    return false;
                }
                o.compare.push_back(v);
                attached.reset();
            }
        } else if (option_is("--lint")) {
            if (!value(v)) return false;
            o.lint.push_back(v);
            while (i + 1 < argc && argv[i + 1][0] != '-') o.lint.push_back(argv[++i]);
        } else if (option_is("--save-state")) {
            Shot at;
            if (!value(v)) return false;
            if (!parse_shot(v, at) || at.frame < 1)
                return bad(v, "UPDATE:FILE with an update number from 1, such as 600:trap.state");
            o.save_states.push_back({at.frame, at.path});
        } else if (option_is("--shot")) {
            Shot shot;
            if (!value(v)) return false;
            if (!parse_shot(v, shot)) return bad(v, "FRAME:FILE with a frame number from 1, such as 1:logo.png");
            o.shots.push_back(shot);
        } else {
            error = "unknown option '" + printable_token(word) + "'";
            Options section;
            if (const std::string near = word[0] == '-' ? nearest_option(name) : ""; !near.empty())
                error += "; did you mean " + near + "?";
            else if (parse_stage(word, section))
                error += "; did you mean --stage " + word + "?";
            return false;
        }
    }
    if (!o.compare.empty()) {
        if (o.compare.size() != 2 || others) {
            error = "--compare A B runs nothing and takes no other option";
            return false;
        }
        return true;
    }
    if (!o.lint.empty() && others != 1) {
        error = "--lint FILE... runs nothing and takes no other option";
        return false;
    }
    if (!check_render_map(o, error)) return false;
    if (o.null) o.headless = true;
    if (o.headless && o.updates < 0 && !o.help && !o.version && o.render_map.empty()) {
        error = std::string(o.null ? "--null" : "--headless") + " needs --updates N, or the run would never end";
        return false;
    }
    if (o.null && (!o.shots.empty() || !o.audio_out.empty() || !o.video_out.empty())) {
        error = std::string("--null draws and mixes nothing, so it cannot give ") +
                (!o.shots.empty() ? "--shot" : !o.audio_out.empty() ? "--audio-out" : "--video-out");
        return false;
    }
    if (o.no_config && !o.config.empty()) {
        error = "--no-config reads no settings file, so it cannot go with --config FILE";
        return false;
    }
    if (!o.load_state.empty() && (o.has_stage || !o.stage_file.empty())) {
        error = o.stage_file.empty() ? "--load-state starts where the state stands, so it cannot go with --stage"
                                     : "--load-state starts where the state stands, so it cannot go with --stage-file";
        return false;
    }
    if (o.dump_tables && o.dump_state.empty()) {
        error = "--dump-tables goes with --dump-state FILE";
        return false;
    }
    return true;
}
