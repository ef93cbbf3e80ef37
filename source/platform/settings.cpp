#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pads.h"
#include "printable.h"
#include "system.h"
#include "window.h"

namespace {
Settings current;
std::string folder;
// The file read at start, where the game saves the player's changes; ""
// when none was read.
std::string read_path;
// The settings as the run started, or as last saved: what differs from
// them is the player's change.
Settings saved;

constexpr std::string_view kWindow = "window", kSound = "sound", kWiiRemote = "wii_remote",
                           kGameCube = "gamecube", kPractice = "practice";

// The settings that are one number or one yes/no.
struct Scalar {
    std::string_view section, name;
    int Settings::*number; // or else a flag
    bool Settings::*flag;
    // Bounds for numbers only; flags leave both at 0 and read_flag does not look at them.
    int min, max;
    std::string_view comment;
};
const Scalar kScalars[] = {
    {kWindow, "scale", &Settings::scale, nullptr, 0, 16,
     "Window scale, 1 to 16; 0 picks the largest whole factor that fits the screen."},
    {kWindow, "fullscreen", nullptr, &Settings::fullscreen, 0, 0,
     "Start fullscreen (yes or no); F11 or Alt+Enter toggles it while playing."},
    {kWindow, "pause_on_focus_loss", nullptr, &Settings::pause_on_focus_loss, 0, 0,
     "Pause when the window loses the focus (yes or no)."},
    {kWindow, "timer", nullptr, &Settings::timer, 0, 0,
     "Show the speedrun timer and splits over the picture (yes or no); F3 toggles it."},
    {kWindow, "inputs", nullptr, &Settings::show_inputs, 0, 0,
     "Show the buttons held over the picture (yes or no); F2 toggles it while playing."},
    {kWindow, "ghost", nullptr, &Settings::best_ghost, 0, 0,
     "Show your best run of the category being played as a ghost when no --ghost is given (yes or no)."},
    {kSound, "master_volume", &Settings::master_volume, nullptr, 0, 100,
     "Overall loudness in percent, 0 to 100; - and = step it while playing."},
    {kSound, "music_volume", &Settings::music_volume, nullptr, 0, 100,
     "Music loudness in percent of the overall, 0 to 100."},
    {kSound, "effect_volume", &Settings::effect_volume, nullptr, 0, 100,
     "Sound effect loudness in percent of the overall, 0 to 100."},
    {kSound, "mute", nullptr, &Settings::muted, 0, 0, "No sound at all (yes or no); M toggles it while playing."},
};
constexpr int kScalarCount = int(std::size(kScalars));

// The game controller's buttons, by the names of SDL's controller mappings
// (the triggers are axes there, so no buttons).
constexpr std::string_view kPadButtons[] = {
    "a",        "b",         "x",          "y",           "back",          "guide",   "start",
    "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",   "dpdown",  "dpleft",
    "dpright",  "misc1",     "paddle1",    "paddle2",     "paddle3",       "paddle4", "touchpad",
};
// A button's line of controller buttons is its name and this.
constexpr std::string_view kPadSuffix = ".pad";

// The window's own keys, which no button may take.

bool is_window_key(std::string_view key) {
    if (key == kFullscreenKey) return true;
    for (const WindowKey& own : kWindowKeys)
        if (key == own.name) return true;
    return false;
}

// Held sideways, the remote's D-pad is turned a quarter: its "up" points to
// the player's left, and so on. WASD stands beside the arrows in the file.
struct Wasd {
    std::string_view button, key;
};
// Used only for the commented-out example at the end of the written file; these keys are not bound
// by default.
constexpr Wasd kWasd[] = {{"up", "A"}, {"down", "D"}, {"left", "S"}, {"right", "W"}};

std::string_view section_of(PadKind pad) {
    return pad == PadKind::wii_remote ? kWiiRemote : pad == PadKind::gamecube ? kGameCube : kPractice;
}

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

std::string names_in(std::string_view section) {
    std::string names, first_button;
    for (const Scalar& s : kScalars)
        if (s.section == section) names += (names.empty() ? "" : ", ") + std::string(s.name);
    for (const ButtonKeys& b : default_button_keys()) {
        if (section_of(b.pad) != section) continue;
        names += (names.empty() ? "" : ", ") + std::string(b.button);
        if (first_button.empty()) first_button = b.button;
    }
    if (!first_button.empty() && section != kPractice)
        names += ", each with " + std::string(kPadSuffix) + " for its game controller buttons (" + first_button +
                 std::string(kPadSuffix) + ")";
    return names;
}

bool known_section(std::string_view name) {
    return name == kWindow || name == kSound || name == kWiiRemote || name == kGameCube || name == kPractice;
}

// A whole number from min to max into out: "" or the reason it is none.
std::string read_number(std::string_view value, const Scalar& s, int& out) {
    const std::string range = std::to_string(s.min) + " to " + std::to_string(s.max);
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "'" + printable_token(value) + "' is not a whole number from " + range;
    const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
    const long number = digits.size() > 6 ? -1 : std::atol(std::string(digits).c_str());
    if (number < s.min || number > s.max)
        return "'" + printable_token(value) + "' is out of range: " + std::string(s.name) + " is " + range;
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
        return "'" + printable_token(value) + "' is neither yes nor no";
    }
    return "";
}

// Names between commas, each checked by `name_of` (which gives the name's own
// spelling, or the reason it is refused, with an empty name); a name given
// twice counts once.
template <typename NameOf>
std::string read_names(std::string_view value, std::string_view between, std::vector<std::string>& out,
                       NameOf name_of) {
    std::vector<std::string> names;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view word = trimmed(value.substr(0, comma));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        if (word.empty()) return "an empty " + std::string(between) + " name between commas";
        std::string reason;
        const std::string name = name_of(word, reason);
        if (name.empty()) return reason;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    out = names;
    return "";
}

// A key of the backend's and none of the window's own.
std::string key_of(std::string_view word, std::string& reason) {
    const std::string key = platform_key_name(word);
    if (key.empty()) {
        reason = "unknown key '" + printable_token(word) + "' (keys go by SDL's names: Left, Space, Keypad Enter, A, F1, ...)";
        return "";
    }
    if (is_window_key(key)) {
        reason = "'" + key + "' is the window's own key; pick another";
        return "";
    }
    return key;
}

std::string pad_button_of(std::string_view word, std::string& reason) {
    std::string name = settings_pad_button_name(word);
    if (name.empty())
        reason = "unknown game controller button '" + printable_token(word) +
                 "' (the buttons go by SDL's names: a, b, x, y, back, start, dpup, dpdown, dpleft, dpright, ...)";
    return name;
}

// The settings being read, with the line that gave each setting (0: none
// yet), so that a key given to two buttons names both lines.
struct Reader {
    Settings s;
    const std::string& file;
    std::vector<int> line_of;
};

// Settings by number: the scalars, then each button's keys and its
// controller buttons, in the order of default_button_keys.
int setting_count() { return kScalarCount + 2 * int(default_button_keys().size()); }

int setting_id(std::string_view section, std::string_view name) {
    for (int i = 0; i < kScalarCount; ++i)
        if (kScalars[i].section == section && kScalars[i].name == name) return i;
    const std::vector<ButtonKeys>& buttons = default_button_keys();
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (section_of(buttons[i].pad) != section) continue;
        if (name == buttons[i].button) return kScalarCount + 2 * i;
        if (buttons[i].pad == PadKind::practice) continue;  // keys only
        if (name.size() == buttons[i].button.size() + kPadSuffix.size() && name.substr(0, buttons[i].button.size()) ==
            buttons[i].button && name.substr(buttons[i].button.size()) == kPadSuffix)
            return kScalarCount + 2 * i + 1;
    }
    return -1;
}

template <typename AnySettings>
auto button_of(AnySettings& s, int id) -> decltype(&s.keys[0]) {
    const ButtonKeys& wanted = default_button_keys()[std::size_t((id - kScalarCount) / 2)];
    for (auto& b : s.keys)
        if (b.pad == wanted.pad && b.button == wanted.button) return &b;
    return nullptr;
}

std::vector<std::string> ButtonKeys::*list_of(int id) {
    return (id - kScalarCount) % 2 ? &ButtonKeys::pad_buttons : &ButtonKeys::keys;
}

std::string button_name(const ButtonKeys& b, bool pad) {
    return std::string(b.button) + (pad ? std::string(kPadSuffix) : "") + " in [" + std::string(section_of(b.pad)) +
           "]";
}

// One key or controller button presses one button. Taken from a button
// that has it by default, it simply moves; given by an earlier line of the
// file, the later line is refused with both lines named.
std::string give_names(Reader& r, int id, const std::vector<std::string>& names) {
    const auto list = list_of(id);
    const bool pad = list == &ButtonKeys::pad_buttons;
    ButtonKeys* mine = button_of(r.s, id);
    for (const std::string& name : names)
        for (int other = kScalarCount + (pad ? 1 : 0); other < setting_count(); other += 2) {
            ButtonKeys* b = button_of(r.s, other);
            if (other == id || !b || r.line_of[std::size_t(other)] == 0) continue;
            const auto& has = (*b).*list;
            if (std::find(has.begin(), has.end(), name) == has.end()) continue;
            return "'" + printable_token(name) + "' is already the " + (pad ? "controller button" : "key") + " of " +
                   button_name(*b, pad) + " at " + r.file + ":" + std::to_string(r.line_of[std::size_t(other)]) +
                   "; one " + (pad ? "controller button" : "key") + " presses one button, so this line is skipped";
        }
    for (const std::string& name : names)
        for (ButtonKeys& b : r.s.keys)
            if (&b != mine) {
                auto& has = b.*list;
                has.erase(std::remove(has.begin(), has.end(), name), has.end());
            }
    if (mine) (*mine).*list = names;
    return "";
}

// One "name = value" line of a section into the settings; "" or the reason
// the line is refused, with nothing changed.
std::string read_setting(Reader& r, std::string_view section, std::string_view line, int number) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "expected 'name = value', not '" + printable_token(line) + "'";
    const std::string name = lower(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    const int id = setting_id(section, name);
    if (id < 0) return "no setting '" + printable_token(name) + "' in [" + std::string(section) + "]; it has " + names_in(section);
    std::string reason;
    if (id < kScalarCount) {
        const Scalar& scalar = kScalars[id];
        reason = scalar.number ? read_number(value, scalar, r.s.*scalar.number) : read_flag(value, r.s.*scalar.flag);
    } else {
        std::vector<std::string> names;
        if (list_of(id) == &ButtonKeys::keys)
            reason = read_names(value, "key", names, key_of);
        else
            reason = read_names(value, "controller button", names, pad_button_of);
        if (reason.empty()) reason = give_names(r, id, names);
        if (reason.rfind("an empty key", 0) == 0) reason += " (the comma key is \"Comma\")";
    }
    if (reason.empty()) r.line_of[std::size_t(id)] = number;
    return reason;
}

// A setting's value as the file writes it.
std::string value_text(const Settings& s, int id) {
    if (id < kScalarCount) {
        const Scalar& scalar = kScalars[id];
        return scalar.number ? std::to_string(s.*scalar.number) : (s.*scalar.flag ? "yes" : "no");
    }
    const ButtonKeys* b = button_of(s, id);
    if (!b) return "";
    std::string text;
    for (const std::string& name : (*b).*list_of(id)) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string setting_name(int id) {
    if (id < kScalarCount) return std::string(kScalars[id].name);
    const ButtonKeys& b = default_button_keys()[std::size_t((id - kScalarCount) / 2)];
    return std::string(b.button) + ((id - kScalarCount) % 2 ? std::string(kPadSuffix) : "");
}

void copy_setting(Settings& to, const Settings& from, int id) {
    if (id < kScalarCount) {
        const Scalar& scalar = kScalars[id];
        if (scalar.number) to.*scalar.number = from.*scalar.number;
        else to.*scalar.flag = from.*scalar.flag;
        return;
    }
    ButtonKeys* mine = button_of(to, id);
    const ButtonKeys* theirs = button_of(from, id);
    if (mine && theirs) (*mine).*list_of(id) = (*theirs).*list_of(id);
}

std::string_view section_of_setting(int id) {
    if (id < kScalarCount) return kScalars[id].section;
    return section_of(default_button_keys()[std::size_t((id - kScalarCount) / 2)].pad);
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

std::string comment_lines(std::string_view text) {
    std::string out;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) out += (line.empty() ? "#" : "# ") + line + "\n";
    return out;
}

constexpr std::string_view kFileHead =
    "Pratfall settings, read at every start of the game in its window (runs with\n"
    "--headless read none unless given one with --config FILE). A line is\n"
    "\"name = value\" inside a [section]; a line that starts with # or ; is a\n"
    "comment. A bad line is reported and its setting keeps its default; when a\n"
    "name is given twice, the later line counts. What the player changes in the\n"
    "game is written back here: only those values, comments and order kept.\n";

constexpr std::string_view kKeysHead =
    "Keys go by SDL's key names, the places on a US keyboard whatever the layout:\n"
    "Left, Space, Return, Keypad Enter, Backspace, Home, A, 1, F1, Comma, ...\n"
    "Several keys to a button go between commas; \"name =\" with nothing after it\n"
    "leaves the button without keys. Keys given here replace the button's own.\n"
    "Escape, P, Pause, -, =, M, F11 and F12 belong to the window (pause, volume,\n"
    "screenshot, fullscreen) and cannot be taken. A key presses one button: a\n"
    "key another line has already given is refused.\n"
    "\n"
    "NAME.pad gives a button the game controller buttons that press it, by the\n"
    "names of SDL's controller mappings: a (south), b (east), x (west), y (north),\n"
    "back, guide, start, leftshoulder, rightshoulder, leftstick, rightstick,\n"
    "dpup, dpdown, dpleft, dpright, misc1, paddle1 to paddle4, touchpad; the same\n"
    "rules as for keys. The left stick always walks and crouches.\n";

constexpr std::string_view kPracticeHead =
    "The practice keys of the window: savestates, rewind, frame advance, slow\n"
    "motion and the overlays. Keys only, by the same names and rules as the\n"
    "buttons' keys: a key does one thing, so a key given to a button is no\n"
    "practice key, and the window's own keys cannot be taken.\n";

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

// The lines of a settings file as the reader takes them, one at a time.
struct LineWalker {
    enum Kind { skipped, control, header, before_section, setting, unknown_section };
    std::string section;
    bool in_section = false, section_known = false;

    Kind step(std::string_view line) {
        if (line.empty() || line[0] == '#' || line[0] == ';') return skipped;
        if (std::any_of(line.begin(), line.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return (u < 0x20 && c != '\t') || u == 0x7F;
            }))
            return control;
        if (line[0] == '[') {
            section = lower(trimmed(line.substr(1, line.find(']') - 1)));
            in_section = true;
            section_known = line.back() == ']' && known_section(section);
            return header;
        }
        if (!in_section) return before_section;
        return section_known ? setting : unknown_section;
    }
};

// The text of a file cut into lines, each without its end of line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Every byte to fd: 0, or the system's reason.
int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

// Through symbolic links to the file they lead to (which may not exist yet).
std::string link_target(std::string path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) break;
        path = (to.is_absolute() ? to : fs::path(path).parent_path() / to).string();
    }
    return path;
}

// A file written whole or not at all, through a temporary file beside it,
// its folder made. Replacing: renamed over the old file (through a
// symbolic link, over the file it leads to), whose permissions it keeps.
// Not replacing: linked in under the name, which fails if anything has the
// name, even a file another run made a moment ago.
bool write_whole_file(const std::string& path, std::string_view text, bool replace, std::string& error) {
    namespace fs = std::filesystem;
    auto fail = [&](int number) {
        error = number == EEXIST && !replace
                    ? printable_path(path) + " already exists and is kept as it is; move it away, or name another file with --config FILE"
                    : "cannot write " + printable_path(path) + ": " + std::strerror(number);
        return false;
    };
    const fs::path target(replace ? link_target(path) : path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(ec.value());
    struct stat st {};
    const bool keep_mode = replace && ::stat(target.c_str(), &st) == 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                       std::to_string(attempt)))
                   .string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); // less the umask
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);
    int problem = keep_mode && ::fchmod(fd, st.st_mode & 07777) != 0 ? errno : 0;
    if (!problem) problem = write_all(fd, text);
    if (!problem && ::fsync(fd) != 0) problem = errno;
    if (::close(fd) != 0 && !problem) problem = errno;
    if (!problem && replace && ::rename(temp.c_str(), target.c_str()) != 0) problem = errno;
    if (!problem && !replace && ::link(temp.c_str(), target.c_str()) != 0) {
        problem = errno;
        // A file system without hard links: created only if nothing has the name.
        if (problem == EPERM || problem == ENOTSUP || problem == ENOSYS) {
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            problem = out < 0 ? errno : write_all(out, text);
            if (out >= 0 && ::close(out) != 0 && !problem) problem = errno;
            if (out >= 0 && problem) ::unlink(target.c_str());
        }
    }
    if (problem || !replace) ::unlink(temp.c_str());
    return problem ? fail(problem) : true;
}

std::string read_reason(int problem) {
    if (problem == EISDIR) return "it is a folder";
    if (problem == EFBIG) return "larger than 1 MiB, so no settings file";
    return std::strerror(problem);
}

// A settings file is a few kilobytes; anything much larger is some other file.
constexpr std::size_t kLargest = 1 << 20;
}  // namespace

const std::vector<ButtonKeys>& default_button_keys() {
    using P = PadKind;
    // A game controller's D-pad is the GameCube's (its up "raises the
    // selection", so a pad steps through the stages without starting); its
    // A is the remote's 2, which jumps and starts and does only that.
    static const std::vector<ButtonKeys> keys = {
        {P::wii_remote, "up", WPAD_BUTTON_UP, "walk left", {"Left"}, {}},
        {P::wii_remote, "down", WPAD_BUTTON_DOWN, "walk right", {"Right"}, {}},
        {P::wii_remote, "left", WPAD_BUTTON_LEFT, "crouch, go down a pipe; lower the title's stage selection", {"Down"}, {}},
        {P::wii_remote, "right", WPAD_BUTTON_RIGHT, "raise the title's stage selection", {"Up"}, {}},
        {P::wii_remote, "2", WPAD_BUTTON_2, "jump; start the game on the title", {"Z", "Space"}, {"a"}},
        {P::wii_remote, "a", WPAD_BUTTON_A, "leave the missing-sound screen", {"Return", "Keypad Enter"}, {}},
        {P::wii_remote, "minus", WPAD_BUTTON_MINUS, "give up (lose the life)", {"Backspace"}, {}},
        {P::wii_remote, "home", WPAD_BUTTON_HOME, "quit the game (held, in play)", {"Home"}, {}},
        {P::gamecube, "left", PAD_BUTTON_LEFT, "walk left", {}, {"dpleft"}},
        {P::gamecube, "right", PAD_BUTTON_RIGHT, "walk right", {}, {"dpright"}},
        {P::gamecube, "down", PAD_BUTTON_DOWN, "crouch, go down a pipe; lower the title's stage selection", {}, {"dpdown"}},
        {P::gamecube, "up", PAD_BUTTON_UP, "raise the title's stage selection", {}, {"dpup"}},
        {P::gamecube, "a", PAD_BUTTON_A, "jump; start the game on the title (raising the selection)", {}, {}},
        {P::gamecube, "y", PAD_BUTTON_Y, "give up (lose the life)", {}, {"y"}},
        {P::gamecube, "z", PAD_TRIGGER_Z, "quit the game (held, in play)", {}, {"back"}},
        {P::gamecube, "start", PAD_BUTTON_START, "leave the missing-sound screen", {}, {"start"}},
    };
    static const std::vector<ButtonKeys> with_practice = [] {
        std::vector<ButtonKeys> all = keys;
        for (const PracticeKeyName& k : kPracticeKeys)
            all.push_back({P::practice, k.setting, std::uint32_t(k.key), k.role, {std::string(k.name)}, {}});
        return all;
    }();
    return with_practice;
}

std::string settings_pad_button_name(std::string_view name) {
    const std::string wanted = lower(name);
    for (std::string_view known : kPadButtons)
        if (known == wanted) return wanted;
    return "";
}

const Settings& platform_settings() { return current; }
void platform_use_settings(const Settings& settings) { current = settings; }
void platform_settings_started() { saved = current; }
const std::string& platform_settings_folder() { return folder; }

Settings parse_settings(std::string_view text, const std::string& file, std::vector<std::string>& problems) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Reader r{Settings(), file, std::vector<int>(std::size_t(setting_count()), 0)};
    LineWalker walker;
    int number = 0;
    for (std::string_view raw : lines_of(text)) {
        ++number;
        const std::string_view line = trimmed(raw);
        auto refuse = [&](const std::string& reason) {
            problems.push_back(file + ":" + std::to_string(number) + ": " + reason);
        };
        switch (walker.step(line)) {
        case LineWalker::control:
            refuse(std::string(line.find('\0') != std::string_view::npos ? "a NUL byte" : "a control character") +
                   " in the line; it is skipped");
            break;
        case LineWalker::header:
            if (!walker.section_known)
                refuse("unknown section '" + printable_token(line) +
                       "' (its lines are skipped); the sections are [window], [sound], [wii_remote], [gamecube], [practice]");
            break;
        case LineWalker::before_section: refuse("'" + printable_token(line) + "' comes before any [section]"); break;
        case LineWalker::setting:
            if (std::string reason = read_setting(r, walker.section, line, number); !reason.empty()) refuse(reason);
            break;
        default: break;
        }
    }
    return r.s;
}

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
        const bool remote = b.pad == PadKind::wii_remote, practice = b.pad == PadKind::practice;
        open_section(section_of(b.pad), remote     ? std::string(kWiiRemoteHead) + std::string(kKeysHead)
                                        : practice ? std::string(kPracticeHead)
                                                   : std::string(kGameCubeHead));
        text += "# " + std::string(b.button) + ": " + std::string(b.role) + "\n";
        text += std::string(b.button) + (b.keys.empty() ? " =" : " = ") + join(b.keys) + "\n";
        if (!practice)
            text += std::string(b.button) + std::string(kPadSuffix) + (b.pad_buttons.empty() ? " =" : " = ") +
                    join(b.pad_buttons) + "\n";
    }
    text += "\n# WASD as well as the arrows: uncomment these lines.\n# [wii_remote]\n";
    for (const Wasd& w : kWasd)
        for (const ButtonKeys& b : s.keys)
            if (b.pad == PadKind::wii_remote && b.button == w.button)
                text += "# " + std::string(b.button) + " = " + join(b.keys, w.key) + "\n";
    return text;
}

std::string update_settings_text(std::string_view text, const Settings& settings) {
    if (text.empty()) return format_settings(settings);
    // A byte-order mark stays where it is, outside the lines.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, 3) == kByteOrderMark) return std::string(kByteOrderMark) + update_settings_text(text.substr(3), settings);
    std::vector<std::string> ignored;
    const Settings old = parse_settings(text, "", ignored);
    const std::vector<std::string_view> lines = lines_of(text);
    const std::size_t none = lines.size();
    // Where each setting stands (the line that counts: the last), and the
    // last line worth keeping a new setting after in each section.
    std::vector<std::size_t> line_of(std::size_t(setting_count()), none);
    std::vector<std::pair<std::string, std::size_t>> section_end;
    LineWalker walker;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        const LineWalker::Kind kind = walker.step(line);
        if (kind == LineWalker::header && walker.section_known) {
            section_end.erase(std::remove_if(section_end.begin(), section_end.end(),
                                             [&](const auto& e) { return e.first == walker.section; }),
                              section_end.end());
            section_end.emplace_back(walker.section, i);
        }
        if (kind != LineWalker::setting) continue;
        section_end.back().second = i;
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
            if (int id = setting_id(walker.section, lower(trimmed(line.substr(0, equals)))); id >= 0)
                line_of[std::size_t(id)] = i;
    }
    std::vector<std::string> out(lines.begin(), lines.end());
    std::vector<std::string> added_after(lines.size()), missing_sections;
    std::string appended;
    for (int id = 0; id < setting_count(); ++id) {
        const std::string value = value_text(settings, id);
        if (value == value_text(old, id)) continue;
        if (const std::size_t at = line_of[std::size_t(id)]; at != none) {
            // The name as the player wrote it, then the new value.
            const std::string_view raw = lines[at];
            std::size_t cut = raw.find('=') + 1;
            while (cut < raw.size() && (raw[cut] == ' ' || raw[cut] == '\t')) ++cut;
            std::string line(raw.substr(0, cut));
            if (value.empty()) line.erase(line.find_last_not_of(" \t") + 1);
            out[at] = line + value + (!raw.empty() && raw.back() == '\r' ? "\r" : "");
            continue;
        }
        const std::string line = setting_name(id) + (value.empty() ? " =" : " = ") + value;
        const std::string_view section = section_of_setting(id);
        const auto end = std::find_if(section_end.begin(), section_end.end(),
                                      [&](const auto& e) { return e.first == section; });
        if (end != section_end.end()) {
            added_after[end->second] += line + "\n";
            continue;
        }
        if (std::find(missing_sections.begin(), missing_sections.end(), section) == missing_sections.end()) {
            missing_sections.emplace_back(section);
            appended += "\n[" + std::string(section) + "]\n";
        }
        // The sections come in the order of their settings, each whole.
        const std::size_t header = appended.find("[" + std::string(section) + "]\n");
        const std::size_t next = appended.find("\n[", header);
        appended.insert(next == std::string::npos ? appended.size() : next, line + "\n");
    }
    // New lines end as the file's own do.
    const bool crlf = !lines[0].empty() && lines[0].back() == '\r';
    auto ended = [&](std::string more) {
        if (crlf)
            for (std::size_t at = more.find('\n'); at != std::string::npos; at = more.find('\n', at + 2))
                more.insert(at, "\r");
        return more;
    };
    const std::string eol = crlf ? "\r\n" : "\n";
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool last = i + 1 == out.size();
        result += out[i];
        if (!last) result += "\n";
        if (added_after[i].empty()) continue;
        if (last) result += eol; // the text ended without an end of line
        result += ended(added_after[i]);
    }
    if (appended.empty()) return result;
    if (result.back() != '\n') result += eol;
    return result + ended(appended);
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

bool platform_read_settings(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    const std::string path = file.empty() ? settings_default_path() : file;
    read_path.clear();
    if (path.empty()) return true;
    folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    std::string text;
    if (const int problem = platform_read_small_file(path, kLargest, text)) {
        if (problem == ENOENT && file.empty()) {
            read_path = path; // the player's first change makes it
            saved = current;
            return true;
        }
        error = "cannot read the settings file " + printable_path(path) + ": " + read_reason(problem);
        if (!file.empty()) return false;
        // The player's own file spoilt: say so, and play with the defaults.
        std::fprintf(stderr, "pratfall: %s; playing with the default settings\n", error.c_str());
        error.clear();
        return true;
    }
    read_path = path;
    std::vector<std::string> problems;
    saved = current = parse_settings(text, path, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "pratfall: %s\n", p.c_str());
    return true;
}

bool platform_write_settings(const std::string& file, std::string& written, std::string& error) {
    written = file.empty() ? settings_default_path() : file;
    if (written.empty()) {
        error = "no folder for the settings: set HOME or XDG_CONFIG_HOME, or name a file with --config FILE";
        return false;
    }
    const std::string text = format_settings(current);
    // A device (/dev/stdout) or a pipe is written straight through.
    struct stat st {};
    if (::stat(written.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        std::FILE* out = std::fopen(written.c_str(), "wb");
        const bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if ((out && std::fclose(out) != 0) || !ok) {
            error = "cannot write " + written + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    return write_whole_file(written, text, false, error);
}

bool platform_save_settings(std::string& error) {
    if (read_path.empty()) return true;
    std::string text;
    struct stat st {};
    if (::stat(read_path.c_str(), &st) == 0) {
        // A device or a pipe read at start is no file to keep settings in.
        if (!S_ISREG(st.st_mode)) return true;
        if (const int problem = platform_read_small_file(read_path, kLargest, text)) {
            error = "cannot save the settings to " + printable_path(read_path) + ": " + read_reason(problem);
            return false;
        }
    }
    // The file's own settings, with what the player changed in the game.
    std::vector<std::string> ignored;
    Settings wanted = parse_settings(text, read_path, ignored);
    for (int id = 0; id < setting_count(); ++id)
        if (value_text(current, id) != value_text(saved, id)) copy_setting(wanted, current, id);
    const std::string updated = update_settings_text(text, wanted);
    if (updated == text || write_whole_file(read_path, updated, true, error)) {
        saved = current;
        return true;
    }
    error = "cannot save the settings: " + error.substr(error.rfind("cannot write ", 0) == 0 ? 13 : 0);
    return false;
}

bool platform_replace_file(const std::string& path, std::string_view text, std::string& error) {
    return write_whole_file(path, text, true, error);
}
