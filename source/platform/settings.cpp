/*
 * Reads the player's INI file into one settings object for the whole process, and writes that
 * object back out as a commented file. Reading finds the path, checks the file's kind and size,
 * and parses it line by line into a fresh object that then replaces the current one; refused lines
 * are collected as messages and printed. Scalar settings come from one table and buttons from
 * another, and both parser and writer walk these, so a new entry is read, written and named in
 * error messages together. Callers must read or hand over settings before asking for them, or they
 * get the built-in defaults.
 */
#include "settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pads.h"
#include "system.h"

namespace {
Settings current;
// Set by platform_read_settings as soon as it has a path, even if the file then turns out to be
// missing. It stays empty when there is no path at all.
std::string folder;

constexpr std::string_view kWindow = "window", kSound = "sound", kWiiRemote = "wii_remote",
                           kGameCube = "gamecube";

// The settings that are one number or one yes/no.
struct Scalar {
    std::string_view section, name;
    int Settings::*number; // or else a flag
    bool Settings::*flag;
    // Bounds for numbers only; flags leave both at 0 and read_flag does not look at them.
    int min, max;
    std::string_view comment;
};
// Entries of one section must stand together, because format_settings writes a heading whenever
// the section changes: a window entry after the sound ones would produce a second [window]. No
// minimum may be below 0, since read_number uses -1 to mean too large.
const Scalar kScalars[] = {
    {kWindow, "scale", &Settings::scale, nullptr, 0, 16,
     "Window scale, 1 to 16; 0 picks the largest whole factor that fits the screen."},
    {kWindow, "fullscreen", nullptr, &Settings::fullscreen, 0, 0,
     "Start fullscreen (yes or no); F11 or Alt+Enter toggles it while playing."},
    {kWindow, "pause_on_focus_loss", nullptr, &Settings::pause_on_focus_loss, 0, 0,
     "Pause when the window loses the focus (yes or no)."},
    {kSound, "music_volume", &Settings::music_volume, nullptr, 0, 100, "Music loudness in percent, 0 to 100."},
    {kSound, "effect_volume", &Settings::effect_volume, nullptr, 0, 100,
     "Sound effect loudness in percent, 0 to 100."},
};

// The window's own keys, which no button may take.
constexpr std::string_view kWindowKeys[] = {"Escape", "P", "Pause", "-", "=", "M", "F11", "F12"};

// Held sideways, the remote's D-pad is turned a quarter: its "up" points to
// the player's left, and so on. WASD stands beside the arrows in the file.
struct Wasd {
    std::string_view button, key;
};
// Used only for the commented-out example at the end of the written file; these keys are not bound
// by default.
constexpr Wasd kWasd[] = {{"up", "A"}, {"down", "D"}, {"left", "S"}, {"right", "W"}};

std::string_view section_of(PadKind pad) { return pad == PadKind::wii_remote ? kWiiRemote : kGameCube; }

// Changes ASCII letters only, so the result does not depend on the locale. Section names, setting
// names and yes/no words pass through it; key names do not.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view trimmed(std::string_view text) {
    // Counting the carriage return as blank lets files with CRLF line ends parse: it is gone
    // before parse_settings looks for control characters.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The result points into the caller's text, so it must not outlive it. Text of blanks alone
    // comes back empty.
    return text;
}

// A word from the file as a message shows it: escaped and cut, so that a
// NUL or a megabyte of garbage can neither hide nor flood the message.
std::string shown(std::string_view word) {
    constexpr std::size_t kShown = 40;
    std::string out;
    for (std::size_t i = 0; i < word.size() && i < kShown; ++i) {
        // Unsigned, so that a byte above 0x7F prints as two hex digits: 0xE9 becomes \xE9, four
        // characters that fill hex together with the terminator. A negative char would be widened
        // to a much longer number.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        // The backslash is escaped too, so that a literal \x41 in the file cannot be mistaken for
        // an escaped byte.
        out += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, char(c)) : std::string(hex);
    }
    return out + (word.size() > kShown ? "..." : "");
}

// Lists a section's settings for the message about an unknown name, for example "music_volume,
// effect_volume" for sound. Buttons come from the default table, so the list does not depend on
// the settings being parsed.
std::string names_in(std::string_view section) {
    std::string names;
    for (const Scalar& s : kScalars)
        if (s.section == section) names += (names.empty() ? "" : ", ") + std::string(s.name);
    for (const ButtonKeys& b : default_button_keys())
        if (section_of(b.pad) == section) names += (names.empty() ? "" : ", ") + std::string(b.button);
    return names;
}

// Must accept each section used in kScalars or answered by section_of; the lines of a section left
// out here would be skipped by the parser.
bool known_section(std::string_view name) {
    return name == kWindow || name == kSound || name == kWiiRemote || name == kGameCube;
}

// A whole number from min to max into out: "" or the reason it is none.
std::string read_number(std::string_view value, const Scalar& s, int& out) {
    const std::string range = std::to_string(s.min) + " to " + std::to_string(s.max);
    // Digits only: a sign, a decimal point or an inner blank is refused here, so "-5" is reported
    // as no whole number rather than as out of range.
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "'" + shown(value) + "' is not a whole number from " + range;
    // Leading zeros go first so that they do not count towards the length limit: "00000016"
    // becomes "16". For "0" nothing is left, find_first_not_of answers npos, min turns that into
    // the size, and atol reads the empty text as 0.
    const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
    // More than six digits become -1, which is below every minimum in kScalars, so a huge value is
    // reported as out of range and atol never gets one that overflows.
    const long number = digits.size() > 6 ? -1 : std::atol(std::string(digits).c_str());
    if (number < s.min || number > s.max)
        return "'" + shown(value) + "' is out of range: " + std::string(s.name) + " is " + range;
    out = int(number);
    return "";
}

std::string read_flag(std::string_view value, bool& out) {
    const std::string v = lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1") {
        out = true;
    } else if (v == "no" || v == "false" || v == "off" || v == "0") {
        out = false;
    } else {
        return "'" + shown(value) + "' is neither yes nor no";
    }
    return "";
}

// The keys of a button: names between commas, each a key of the backend's
// and none of the window's own.
std::string read_keys(std::string_view value, std::vector<std::string>& out) {
    // Gathered apart from out, so that a bad name late in the list leaves the button's earlier
    // keys as they were. An empty value skips the loop and leaves the button with no keys.
    std::vector<std::string> keys;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view word = trimmed(value.substr(0, comma));
        // A comma at the very end leaves nothing to read and ends the loop, so "A," is accepted as
        // A, while "A,,B" and ",A" are refused for an empty name.
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        if (word.empty()) return "an empty key name between commas (the comma key is \"Comma\")";
        // The name the backend answers, not the word as typed, is what gets compared with the
        // window's keys, checked for repeats and stored.
        const std::string key = platform_key_name(word);
        if (key.empty())
            return "unknown key '" + shown(word) + "' (keys go by SDL's names: Left, Space, Keypad Enter, A, F1, ...)";
        for (std::string_view taken : kWindowKeys)
            if (key == taken) return "'" + key + "' is the window's own key; pick another";
        // A key given twice is kept once, at its first place: "Z, Space, Z" gives Z and Space.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    out = keys;
    return "";
}

// One "name = value" line of a section into the settings; "" or the reason
// the line is refused, with nothing changed.
std::string read_setting(std::string_view section, std::string_view line, Settings& s) {
    // Splits at the first equals sign, so a later one belongs to the value: "up = =" reaches
    // read_keys as "=" and is refused there as a window key.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "expected 'name = value', not '" + shown(line) + "'";
    const std::string name = lower(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    for (const Scalar& scalar : kScalars) {
        if (scalar.section != section || scalar.name != name) continue;
        return scalar.number ? read_number(value, scalar, s.*scalar.number) : read_flag(value, s.*scalar.flag);
    }
    // The section has to match as well as the name, because both pads have buttons called up,
    // down, left, right and a.
    for (ButtonKeys& b : s.keys)
        if (section_of(b.pad) == section && b.button == name) return read_keys(value, b.keys);
    return "no setting '" + shown(name) + "' in [" + std::string(section) + "]; it has " + names_in(section);
}

// The extra key goes last and only if it is not there already: Up with the extra W gives "Up, W",
// and so does a list that already holds both.
std::string join(const std::vector<std::string>& keys, std::string_view extra = {}) {
    std::string text;
    for (const std::string& k : keys) text += (text.empty() ? "" : ", ") + k;
    if (!extra.empty() && std::find(keys.begin(), keys.end(), extra) == keys.end())
        text += (text.empty() ? "" : ", ") + std::string(extra);
    return text;
}

// Puts "# " before each line and ends the last one with a newline even if the text has none. Empty
// text gives no lines, which is how a section without a head is written.
std::string comment_lines(std::string_view text) {
    std::string out;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) out += "# " + line + "\n";
    return out;
}

constexpr std::string_view kFileHead =
    "Pratfall settings, read at every start of the game in its window (runs with\n"
    "--headless read none unless given one with --config FILE). A line is\n"
    "\"name = value\" inside a [section]; a line that starts with # or ; is a\n"
    "comment. A bad line is reported and its setting keeps its default; when a\n"
    "name is given twice, the later line counts.\n";

constexpr std::string_view kKeysHead =
    "Keys go by SDL's key names, the places on a US keyboard whatever the layout:\n"
    "Left, Space, Return, Keypad Enter, Backspace, Home, A, 1, F1, Comma, ...\n"
    "Several keys to a button go between commas; \"name =\" with nothing after it\n"
    "leaves the button without keys. Keys given here replace the button's own.\n"
    "Escape, P, Pause, -, =, M, F11 and F12 belong to the window (pause, volume,\n"
    "screenshot, fullscreen) and cannot be taken.\n";

constexpr std::string_view kWiiRemoteHead =
    "The keyboard is a Wii Remote held sideways, its D-pad turned a quarter:\n"
    "the remote's up points to the player's left, down to the right.\n";

constexpr std::string_view kGameCubeHead =
    "The GameCube controller is played with a game controller (D-pad and left\n"
    "stick, A to jump and start, Y to give up, Back to quit, Start); keys given\n"
    "here press its buttons as well. Its A raises the title's hidden stage\n"
    "selection as it starts; a game controller's A is the remote's 2, which only\n"
    "starts. More controllers: gamecontrollerdb.txt beside this file, or\n"
    "SDL_GAMECONTROLLERCONFIG, hold SDL mappings.\n";
}  // namespace

// Built on the first call and shared afterwards. Each entry holds the pad, the name used in the
// file, the button's bit, its role for the written comment and its default keys. Entries of one
// pad must stand together for the same reason as in kScalars. The GameCube buttons start without
// keys.
const std::vector<ButtonKeys>& default_button_keys() {
    using P = PadKind;
    static const std::vector<ButtonKeys> keys = {
        {P::wii_remote, "up", WPAD_BUTTON_UP, "walk left", {"Left"}},
        {P::wii_remote, "down", WPAD_BUTTON_DOWN, "walk right", {"Right"}},
        {P::wii_remote, "left", WPAD_BUTTON_LEFT, "crouch, go down a pipe; lower the title's stage selection", {"Down"}},
        {P::wii_remote, "right", WPAD_BUTTON_RIGHT, "raise the title's stage selection", {"Up"}},
        {P::wii_remote, "2", WPAD_BUTTON_2, "jump; start the game on the title", {"Z", "Space"}},
        {P::wii_remote, "a", WPAD_BUTTON_A, "leave the missing-sound screen", {"Return", "Keypad Enter"}},
        {P::wii_remote, "minus", WPAD_BUTTON_MINUS, "give up (lose the life)", {"Backspace"}},
        {P::wii_remote, "home", WPAD_BUTTON_HOME, "quit the game (held, in play)", {"Home"}},
        {P::gamecube, "left", PAD_BUTTON_LEFT, "walk left", {}},
        {P::gamecube, "right", PAD_BUTTON_RIGHT, "walk right", {}},
        {P::gamecube, "down", PAD_BUTTON_DOWN, "crouch, go down a pipe; lower the title's stage selection", {}},
        {P::gamecube, "up", PAD_BUTTON_UP, "raise the title's stage selection", {}},
        {P::gamecube, "a", PAD_BUTTON_A, "jump; start the game on the title (raising the selection)", {}},
        {P::gamecube, "y", PAD_BUTTON_Y, "give up (lose the life)", {}},
        {P::gamecube, "z", PAD_TRIGGER_Z, "quit the game (held, in play)", {}},
        {P::gamecube, "start", PAD_BUTTON_START, "leave the missing-sound screen", {}},
    };
    return keys;
}

const Settings& platform_settings() { return current; }
void platform_use_settings(const Settings& settings) { current = settings; }
const std::string& platform_settings_folder() { return folder; }

// Starts from default settings and changes only what good lines name, so a refused line never
// stops the rest from being read. Each problem is reported as file:line: reason.
Settings parse_settings(std::string_view text, const std::string& file, std::vector<std::string>& problems) {
    Settings s;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first line and spoil
    // a section heading there.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    // Two flags, because the cases are reported differently: each setting before the first heading
    // gets a message, while an unknown section is reported once at its heading and its settings
    // are then passed over silently.
    bool in_section = false, section_known = false;
    for (int number = 1; !text.empty() || number == 1; ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto refuse = [&](const std::string& reason) {
            problems.push_back(file + ":" + std::to_string(number) + ": " + reason);
        };
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // The test for c >= 0 spares the bytes of UTF-8 letters, which are negative where char is
        // signed. Comment lines have been skipped by now, so control characters in them go
        // unreported.
        if (auto bad = std::find_if(line.begin(), line.end(), [](char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7F; });
            bad != line.end()) {
            refuse(std::string(*bad == 0 ? "a NUL byte" : "a control character") + " in the line; it is skipped");
        } else if (line[0] == '[') {
            // Without a closing bracket the rest of the line is taken as the name, and the check
            // of the last character below refuses it. That check also turns down "[sound] x",
            // although the name read is sound.
            section = lower(trimmed(line.substr(1, line.find(']') - 1)));
            in_section = true;
            section_known = line.back() == ']' && known_section(section);
            if (!section_known)
                refuse("unknown section '" + shown(line) +
                       "' (its lines are skipped); the sections are [window], [sound], [wii_remote], [gamecube]");
        } else if (!in_section) {
            refuse("'" + shown(line) + "' comes before any [section]");
        } else if (section_known) {
            if (std::string reason = read_setting(section, line, s); !reason.empty()) refuse(reason);
        }
    }
    return s;
}

// Writes text that parse_settings can read back. A heading comes out only when the section differs
// from the previous entry's, so the order of the two tables is the order of the file.
std::string format_settings(const Settings& s) {
    std::string text = comment_lines(kFileHead);
    std::string_view section;
    auto open_section = [&](std::string_view name, const std::string& head) {
        if (section == name) return;
        section = name;
        text += "\n[" + std::string(name) + "]\n" + comment_lines(head);
    };
    for (const Scalar& scalar : kScalars) {
        open_section(scalar.section, "");
        text += comment_lines(scalar.comment) + std::string(scalar.name) + " = " +
                (scalar.number ? std::to_string(s.*scalar.number) : (s.*scalar.flag ? "yes" : "no")) + "\n";
    }
    for (const ButtonKeys& b : s.keys) {
        const bool remote = b.pad == PadKind::wii_remote;
        open_section(section_of(b.pad),
                     remote ? std::string(kWiiRemoteHead) + std::string(kKeysHead) : std::string(kGameCubeHead));
        text += "# " + std::string(b.button) + ": " + std::string(b.role) + "\n";
        // A button without keys is written as "name =", which read_keys takes as an empty list, so
        // the absence of keys survives being written and read.
        text += std::string(b.button) + (b.keys.empty() ? " =" : " = ") + join(b.keys) + "\n";
    }
    // Uncommenting the block opens [wii_remote] a second time, which the parser allows, and the
    // later lines win. As they replace a button's keys, each repeats the present ones: up with
    // Left is written as "# up = Left, A".
    text += "\n# WASD as well as the arrows: uncomment these lines.\n# [wii_remote]\n";
    for (const Wasd& w : kWasd)
        for (const ButtonKeys& b : s.keys)
            if (b.pad == PadKind::wii_remote && b.button == w.button)
                text += "# " + std::string(b.button) + " = " + join(b.keys, w.key) + "\n";
    return text;
}

// With HOME as /home/user and no XDG_CONFIG_HOME this gives
// /home/user/.config/pratfall/pratfall.ini. An empty answer means there is no place for the file:
// reading then keeps the settings as they are, and writing fails.
std::string settings_default_path() {
    namespace fs = std::filesystem;
    // The XDG rules: a relative folder in the variable is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config && fs::path(config).is_absolute()) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".config";
    } else {
        return "";
    }
    return (base / "pratfall" / "pratfall.ini").string();
}

// An empty file name means the default path, and failures then weigh less: a missing file is no
// error, and one that is a folder, too large or unreadable only prints a message and returns true.
// A file the caller named must be readable, or the answer is false.
bool platform_read_settings(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    // A settings file is a few kilobytes; anything much larger is some other file.
    constexpr std::uintmax_t kLargest = 1 << 20;
    const std::string path = file.empty() ? settings_default_path() : file;
    if (path.empty()) return true;
    folder = fs::path(path).parent_path().string();
    // A bare name such as my.ini has no parent path, so its folder is the working one.
    if (folder.empty()) folder = ".";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT && file.empty()) return true;
        error = "cannot read the settings file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string problem;
    // Checked before reading because opening a folder as a stream can succeed on some systems and
    // then yield no text, which would pass for an empty settings file.
    if (S_ISDIR(st.st_mode)) problem = "it is a folder";
    else if (S_ISREG(st.st_mode) && std::uintmax_t(st.st_size) > kLargest) problem = "larger than 1 MiB, so no settings file";
    std::ifstream in(path, std::ios::binary);
    if (problem.empty() && !in) problem = std::strerror(errno);
    std::ostringstream text;
    if (problem.empty()) text << in.rdbuf();
    // The size is checked again on what was read, because the test above covers regular files
    // only; a pipe, for instance, has no useful size beforehand.
    if (problem.empty() && text.str().size() > kLargest) problem = "larger than 1 MiB, so no settings file";
    if (!problem.empty()) {
        error = "cannot read the settings file " + path + ": " + problem;
        if (!file.empty()) return false;
        // The player's own file spoilt: say so, and play with the defaults.
        std::fprintf(stderr, "pratfall: %s; playing with the default settings\n", error.c_str());
        error.clear();
        return true;
    }
    std::vector<std::string> problems;
    // Replaces the settings as a whole, so nothing set earlier survives a successful read. Refused
    // lines are printed to stderr and do not make the call fail.
    current = parse_settings(text.str(), path, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return true;
}

// Writes the settings now in force and never replaces an existing regular file. The path goes into
// written before the later checks, so it is filled in on most failures too.
bool platform_write_settings(const std::string& file, std::string& written, std::string& error) {
    namespace fs = std::filesystem;
    static OutputFile out;
    written = file.empty() ? settings_default_path() : file;
    if (written.empty()) {
        error = "no folder for the settings: set HOME or XDG_CONFIG_HOME, or name a file with --config FILE";
        return false;
    }
    struct stat st {};
    // Only a regular file counts as taken, so a device such as /dev/stdout can still be named as
    // the target.
    if (::stat(written.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        error = written + " already exists and is kept as it is; move it away, or name another file with --config FILE";
        return false;
    }
    std::error_code ec;
    // A bare file name has no parent and needs no folder made. A folder that already exists is not
    // an error for create_directories.
    if (fs::path dir = fs::path(written).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot write " + written + ": " + ec.message();
        return false;
    }
    const std::string text = format_settings(current);
    if (!out.open(written, error)) return false;
    // The steps run in this order and stop at the first that fails; the output's own message then
    // becomes the error and the output is discarded.
    if (out.write(text.data(), text.size()) && out.finish() && out.commit()) return true;
    error = out.message();
    out.discard();
    return false;
}
