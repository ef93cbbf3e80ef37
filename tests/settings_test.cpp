// The settings file: each line read or refused by itself with FILE:LINE and
// a reason, keys by name (several to a button, replacing the button's own),
// the written file read back to the same settings, a parser that takes any
// bytes, and the program's way to the file: the XDG folder, --config,
// --no-config, --write-config, headless runs that read none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pad_devices_sdl.h"
#include "pads.h"
#include "settings.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

ButtonKeys& button_in(Settings& s, PadKind pad, std::string_view button) {
    for (ButtonKeys& b : s.keys)
        if (b.pad == pad && b.button == button) return b;
    ADD_FAILURE() << "no button " << button;
    static ButtonKeys none;
    return none;
}
std::vector<std::string>& keys_of(Settings& s, PadKind pad, std::string_view button) {
    return button_in(s, pad, button).keys;
}
std::vector<std::string>& pads_of(Settings& s, PadKind pad, std::string_view button) {
    return button_in(s, pad, button).pad_buttons;
}

constexpr PadKind kWii = PadKind::wii_remote, kGc = PadKind::gamecube, kPractice = PadKind::practice;

// Creates the missing parent folders and replaces an existing file. The stream is a temporary and
// closes within the statement, so a program started next sees the full text.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsLines, EachLineIsReadOrRefusedByItself) {
    struct Case {
        std::string text;
        std::function<void(Settings&)> change; // what the text does to the defaults
        std::string problem;                   // the one expected, or none
    };
    const auto none = [](Settings&) {};
    const std::string nul("[window]\nscale = 3\0\n", 20);
    const Case cases[] = {
        {"[window]\nscale = 3\n", [](Settings& s) { s.scale = 3; }, ""},
        {"[window]\nscale = 0016\n", [](Settings& s) { s.scale = 16; }, ""},
        {"[window]\nscale = 17\n", none, "f.ini:2: '17' is out of range: scale is 0 to 16"},
        {"[window]\nscale = 99999999999999999999999\n", none, "f.ini:2: '99999999999999999999999' is out of range"},
        {"[window]\nscale = " + std::string(10'000'000, '9') + "\n", none,
         "f.ini:2: '" + std::string(40, '9') + "...' is out of range"},
        {"[window]\nscale = -1\n", none, "f.ini:2: '-1' is not a whole number from 0 to 16"},
        {"[window]\nscale =\n", none, "f.ini:2: '' is not a whole number"},
        {"[window]\nscale 3\n", none, "f.ini:2: expected 'name = value', not 'scale 3'"},
        {"[window]\ncolour = red\n", none, "f.ini:2: no setting 'colour' in [window]; it has scale, fullscreen"},
        {nul, none, "f.ini:2: a NUL byte in the line"},
        {"\xEF\xBB\xBF[Window]\r\n  FullScreen = On \r\n", [](Settings& s) { s.fullscreen = true; }, ""},
        {"[window]\npause_on_focus_loss = no\nfullscreen = TRUE\n",
         [](Settings& s) { s.pause_on_focus_loss = false, s.fullscreen = true; }, ""},
        {"[window]\ntimer = on\n", [](Settings& s) { s.timer = true; }, ""},
        {"[window]\nfullscreen = maybe\n", none, "f.ini:2: 'maybe' is neither yes nor no"},
        {"[sound]\nmusic_volume = 40\neffect_volume = 0\n",
         [](Settings& s) { s.music_volume = 40, s.effect_volume = 0; }, ""},
        {"[sound]\neffect_volume = 101\n", none, "f.ini:2: '101' is out of range: effect_volume is 0 to 100"},
        {"[sound]\nscale = 2\n", none, "f.ini:2: no setting 'scale' in [sound]"},
        {"scale = 2\n", none, "f.ini:1: 'scale = 2' comes before any [section]"},
        {"# a comment\n; another\n\n[video]\nscale = 2\n[window]\nscale = 2\n",
         [](Settings& s) { s.scale = 2; }, "f.ini:4: unknown section '[video]' (its lines are skipped)"},
        {"[window\nscale = 2\n", none, "f.ini:1: unknown section '[window'"},
        {"[]\nscale = 2\n", none, "f.ini:1: unknown section '[]'"},
        {"[window]\nscale = 2\nscale = 4\n", [](Settings& s) { s.scale = 4; }, ""},
        // Keys: names as SDL spells them, several to a button, replacing its own.
        // A key taken from another button's defaults moves; given by an
        // earlier line, the later line is refused with both lines named.
        {"[wii_remote]\n2 = x, left shift , Keypad Enter\n",
         [](Settings& s) { keys_of(s, kWii, "2") = {"X", "Left Shift", "Keypad Enter"}, keys_of(s, kWii, "a") = {"Return"}; },
         ""},
        {"[wii_remote]\n2 = X\n[gamecube]\nup = X\n", [](Settings& s) { keys_of(s, kWii, "2") = {"X"}; },
         "f.ini:4: 'X' is already the key of 2 in [wii_remote] at f.ini:2; one key presses one button"},
        {"[wii_remote]\n2 = X\n2 = Z\nup = X\n",
         [](Settings& s) { keys_of(s, kWii, "2") = {"Z"}, keys_of(s, kWii, "up") = {"X"}; }, ""},
        {"[wii_remote]\nhome =\n", [](Settings& s) { keys_of(s, kWii, "home") = {}; }, ""},
        {"[wii_remote]\nup = Left, Comma, left\n", [](Settings& s) { keys_of(s, kWii, "up") = {"Left", "Comma"}; }, ""},
        {"[gamecube]\nstart = F1\na = V\n",
         [](Settings& s) { keys_of(s, kGc, "start") = {"F1"}, keys_of(s, kGc, "a") = {"V"}; }, ""},
        {"[wii_remote]\n2 = Z,, Space\n", none, "f.ini:2: an empty key name between commas"},
        {"[wii_remote]\n2 = Z, Jump\n", none, "f.ini:2: unknown key 'Jump'"},
        {"[wii_remote]\n2 = Escape\n", none, "f.ini:2: 'Escape' is the window's own key; pick another"},
        {"[gamecube]\nz = f12\n", none, "f.ini:2: 'F12' is the window's own key"},
        {"[wii_remote]\nb = X\n", none, "f.ini:2: no setting 'b' in [wii_remote]; it has up, down, left, right, 2, a"},
        {"[sound]\nmaster_volume = 40\nmute = yes\n", [](Settings& s) { s.master_volume = 40, s.muted = true; }, ""},
        {"[sound]\nmaster_volume = 101\n", none, "f.ini:2: '101' is out of range: master_volume is 0 to 100"},
        {"[sound]\nmute = quiet\n", none, "f.ini:2: 'quiet' is neither yes nor no"},
        // Controller buttons: SDL's names, by the same rules as keys.
        {"[wii_remote]\n2.pad = B, x, b\n[gamecube]\nZ.pad =\n",
         [](Settings& s) { pads_of(s, kWii, "2") = {"b", "x"}, pads_of(s, kGc, "z") = {}; }, ""},
        {"[gamecube]\na.pad = a\n", [](Settings& s) { pads_of(s, kGc, "a") = {"a"}, pads_of(s, kWii, "2") = {}; }, ""},
        {"[wii_remote]\n2.pad = a, lefttrigger\n", none, "f.ini:2: unknown game controller button 'lefttrigger'"},
        {"[wii_remote]\nminus.pad = b\n[gamecube]\ny.pad = b\n", [](Settings& s) { pads_of(s, kWii, "minus") = {"b"}; },
         "f.ini:4: 'b' is already the controller button of minus.pad in [wii_remote] at f.ini:2"},
        {"[wii_remote]\n2.pads = a\n", none, "f.ini:2: no setting '2.pads' in [wii_remote]"},
        // The practice keys: keys only, by the same rules.
        {"[practice]\nrewind = Backspace, T\nframe_advance = Comma\n",
         [](Settings& s) {
             keys_of(s, kPractice, "rewind") = {"Backspace", "T"}, keys_of(s, kPractice, "frame_advance") = {"Comma"},
             keys_of(s, kWii, "minus") = {};
         },
         ""},
        {"[wii_remote]\n2 = R\n", [](Settings& s) { keys_of(s, kWii, "2") = {"R"}, keys_of(s, kPractice, "rewind") = {}; }, ""},
        {"[practice]\nsave_state = X\n[wii_remote]\n2 = X\n", [](Settings& s) { keys_of(s, kPractice, "save_state") = {"X"}; },
         "f.ini:4: 'X' is already the key of save_state in [practice] at f.ini:2"},
        {"[practice]\nrewind = M\n", none, "f.ini:2: 'M' is the window's own key"},
        {"[practice]\nrewind.pad = a\n", none, "f.ini:2: no setting 'rewind.pad' in [practice]; it has inputs, timer, pace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        Settings expected;
        c.change(expected);
        EXPECT_TRUE(parse_settings(c.text, "f.ini", problems) == expected);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        }
    }
}

// The keys and controller buttons a file gives are the ones that press
// their buttons, and only those.
TEST(SettingsKeys, BoundKeysAndButtonsPressTheirButtonsAndTheOldOnesNoLonger) {
    std::vector<std::string> problems;
    const Settings s = parse_settings("[wii_remote]\n2 = X, C\nhome = Comma\n2.pad = b, x\n"
                                      "[gamecube]\na = V\nz.pad = guide\n", "f.ini", problems);
    ASSERT_TRUE(problems.empty());
    pad_devices_bind_keys(s.keys);
    constexpr int kNone = -1;
    struct Case {
        SDL_Scancode key;
        int button; // of the controller, or kNone
        std::uint32_t wii;
        std::uint16_t gc;
    };
    const Case cases[] = {
        {SDL_SCANCODE_X, kNone, WPAD_BUTTON_2, 0},        {SDL_SCANCODE_C, kNone, WPAD_BUTTON_2, 0},
        {SDL_SCANCODE_Z, kNone, 0, 0},                    {SDL_SCANCODE_SPACE, kNone, 0, 0},
        {SDL_SCANCODE_COMMA, kNone, WPAD_BUTTON_HOME, 0}, {SDL_SCANCODE_HOME, kNone, 0, 0},
        {SDL_SCANCODE_V, kNone, 0, PAD_BUTTON_A},         {SDL_SCANCODE_LEFT, kNone, WPAD_BUTTON_UP, 0},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_B, WPAD_BUTTON_2, 0},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_X, WPAD_BUTTON_2, 0},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_A, 0, 0},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_GUIDE, 0, PAD_TRIGGER_Z},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_BACK, 0, 0},
        {SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, PAD_BUTTON_UP},
    };
    for (const Case& c : cases) {
        Uint8 keys[SDL_NUM_SCANCODES] = {};
        ControllerSnapshot pad;
        if (c.button == kNone) keys[c.key] = 1;
        else pad.buttons[c.button] = true;
        SCOPED_TRACE(c.button == kNone ? SDL_GetScancodeName(c.key)
                                       : SDL_GameControllerGetStringForButton(SDL_GameControllerButton(c.button)));
        EXPECT_EQ(wii_bits_from_keys(keys, false) | wii_bits_from_controller(pad), c.wii);
        EXPECT_EQ(gc_bits_from_keys(keys, false) | gc_bits_from_controller(pad), c.gc);
    }
    pad_devices_bind_keys(default_button_keys());
}

TEST(SettingsFile, TheWrittenFileReadsBackToTheSameSettings) {
    Settings s;
    s.scale = 3;
    s.fullscreen = true;
    s.music_volume = 35;
    s.effect_volume = 0;
    s.master_volume = 70;
    s.muted = true;
    s.pause_on_focus_loss = false;
    s.timer = true;
    pads_of(s, kWii, "2") = {"b", "x"};
    pads_of(s, kGc, "z") = {};
    keys_of(s, kWii, "2") = {"X", "Keypad 0"};
    keys_of(s, kWii, "home") = {};
    keys_of(s, kGc, "y") = {"Comma", "Right Ctrl"};
    for (const Settings& settings : {Settings(), s}) {
        std::vector<std::string> problems;
        const std::string text = format_settings(settings);
        EXPECT_TRUE(parse_settings(text, "f.ini", problems) == settings) << text;
        EXPECT_TRUE(problems.empty()) << problems.front();
        for (const ButtonKeys& b : default_button_keys()) {
            const std::size_t section = text.find(b.pad == kWii   ? "\n[wii_remote]\n"
                                                  : b.pad == kGc ? "\n[gamecube]\n"
                                                                 : "\n[practice]\n");
            ASSERT_NE(section, std::string::npos);
            EXPECT_NE(text.find("\n" + std::string(b.button) + " =", section), std::string::npos) << b.button;
            EXPECT_EQ(text.find("\n" + std::string(b.button) + ".pad =", section) != std::string::npos, b.pad != kPractice)
                << b.button;
        }
    }
}

// The file's commented WASD lines, uncommented, add the letters to the arrows.
TEST(SettingsFile, TheWasdLinesAreReadyToUncomment) {
    std::string text = format_settings(Settings());
    const std::size_t wasd = text.find("# WASD");
    ASSERT_NE(wasd, std::string::npos);
    // Starts after the WASD heading's own line, so the heading is not uncommented along with the
    // lines below it.
    std::string tail = text.substr(text.find('\n', wasd) + 1), uncommented;
    std::istringstream lines(tail);
    // Takes the first two characters off lines that start with "# " and leaves the others alone,
    // as a player editing the file would: "# x = y" becomes "x = y".
    for (std::string line; std::getline(lines, line);) uncommented += line.substr(line.rfind("# ", 0) == 0 ? 2 : 0) + "\n";
    std::vector<std::string> problems;
    Settings s = parse_settings(text.substr(0, wasd) + uncommented, "f.ini", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    // A key line replaces the button's keys instead of adding to them, so each WASD line has to
    // repeat the arrow key beside the letter.
    EXPECT_EQ(keys_of(s, kWii, "up"), (std::vector<std::string>{"Left", "A"}));
    EXPECT_EQ(keys_of(s, kWii, "down"), (std::vector<std::string>{"Right", "D"}));
    EXPECT_EQ(keys_of(s, kWii, "left"), (std::vector<std::string>{"Down", "S"}));
    EXPECT_EQ(keys_of(s, kWii, "right"), (std::vector<std::string>{"Up", "W"}));
}

// The game writes a player's changes into the player's own file: every
// other byte stays as it was, and the text reads back to the settings.
TEST(SettingsUpdate, OnlyTheChangedValuesAreRewritten) {
    struct Case {
        std::string text;
        std::function<void(Settings&)> change; // to the settings the text gives
        std::string expected;
    };
    const std::string mine = "# my settings\n[sound]\n; loud\nmusic_volume = 80\ncolour = red\n[window]\nFullScreen = On\nscale = 2\n";
    const Case cases[] = {
        // Comments, order, unknown lines and the player's spelling are kept.
        {mine, [](Settings&) {}, mine},
        {mine, [](Settings& s) { s.scale = 3; },
         "# my settings\n[sound]\n; loud\nmusic_volume = 80\ncolour = red\n[window]\nFullScreen = On\nscale = 3\n"},
        {mine, [](Settings& s) { s.fullscreen = false, s.music_volume = 0; },
         "# my settings\n[sound]\n; loud\nmusic_volume = 0\ncolour = red\n[window]\nFullScreen = no\nscale = 2\n"},
        // Of a name given twice the later line counts, so it is the one rewritten;
        // a bad line is rewritten the same way.
        {"[window]\nscale = 2\nscale = 4\n", [](Settings& s) { s.scale = 5; }, "[window]\nscale = 2\nscale = 5\n"},
        {"[window]\nscale = big\n", [](Settings& s) { s.scale = 1; }, "[window]\nscale = 1\n"},
        // A setting the file lacks goes at the end of its section; a missing
        // section at the end of the file.
        {"[sound]\nmusic_volume = 80\n# the window\n\n[window]\nscale = 2\n",
         [](Settings& s) { s.master_volume = 50, s.muted = true; },
         "[sound]\nmusic_volume = 80\nmaster_volume = 50\nmute = yes\n# the window\n\n[window]\nscale = 2\n"},
        {"[window]\nscale = 2\n", [](Settings& s) { s.muted = true, keys_of(s, kGc, "a") = {"V"}; },
         "[window]\nscale = 2\n\n[sound]\nmute = yes\n\n[gamecube]\na = V\n"},
        {"# F3 too\n[window]\n; the timer\ntimer = on\n", [](Settings& s) { s.timer = false; },
         "# F3 too\n[window]\n; the timer\ntimer = no\n"},
        {"[video]\nscale = 2\n", [](Settings& s) { s.scale = 3; }, "[video]\nscale = 2\n\n[window]\nscale = 3\n"},
        {"[window]\nscale = 2", [](Settings& s) { s.fullscreen = true; }, "[window]\nscale = 2\nfullscreen = yes\n"},
        {"[window]\r\nscale = 2\r\n", [](Settings& s) { s.scale = 3, s.fullscreen = true; },
         "[window]\r\nscale = 3\r\nfullscreen = yes\r\n"},
        {"\xEF\xBB\xBF[window]\nscale = 2\n", [](Settings& s) { s.scale = 3; }, "\xEF\xBB\xBF[window]\nscale = 3\n"},
        // Keys and controller buttons; a key moved from one button to another.
        {"[wii_remote]\nup = Left\n2 = Z, Space\n",
         [](Settings& s) { keys_of(s, kWii, "up") = {"Left", "Z"}, keys_of(s, kWii, "2") = {"Space"}; },
         "[wii_remote]\nup = Left, Z\n2 = Space\n"},
        {"[wii_remote]\nhome = Home\n",
         [](Settings& s) { keys_of(s, kWii, "home") = {}, pads_of(s, kWii, "home") = {"guide"}; },
         "[wii_remote]\nhome =\nhome.pad = guide\n"},
        {"", [](Settings& s) { s.scale = 2; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        Settings wanted = parse_settings(c.text, "f.ini", problems);
        c.change(wanted);
        const std::string text = update_settings_text(c.text, wanted);
        EXPECT_EQ(text, c.expected.empty() ? format_settings(wanted) : c.expected);
        EXPECT_TRUE(parse_settings(text, "f.ini", problems) == wanted) << text;
    }
}

// The file step: the folder made, the old file replaced whole by a rename
// (nothing else left in the folder, its permissions kept), a symbolic link
// written through, and a failure that leaves the file as it was.
TEST(SettingsUpdate, SavingReplacesTheFileReadAtStart) {
    const fs::path dir = fs::temp_directory_path() / ("pratfall_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path ini = dir / "made" / "pratfall.ini";
    std::string error;
    ASSERT_TRUE(platform_read_settings(ini.string(), error) == false); // a named file must exist
    setenv("XDG_CONFIG_HOME", (dir / "made").c_str(), 1);
    const fs::path fresh = dir / "made" / "pratfall" / "pratfall.ini";
    ASSERT_TRUE(platform_read_settings("", error)) << error;
    Settings s = platform_settings();
    s.master_volume = 60;
    platform_use_settings(s);
    ASSERT_TRUE(platform_save_settings(error)) << error;
    EXPECT_EQ(slurp(fresh), format_settings(s));

    // A command line's setting for the run (--scale 3) stays out of the file;
    // a change made back after a save is saved too.
    write_file(dir / "real.ini", "# mine\n[window]\nscale = 2\n[sound]\nmaster_volume = 20\n");
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.ini", dir / "link.ini");
    ASSERT_TRUE(platform_read_settings((dir / "link.ini").string(), error)) << error;
    s = platform_settings();
    s.scale = 3;
    platform_use_settings(s);
    platform_settings_started();
    for (int volume : {30, 20, 30}) {
        s.master_volume = volume;
        platform_use_settings(s);
        ASSERT_TRUE(platform_save_settings(error)) << error;
        EXPECT_EQ(slurp(dir / "real.ini"),
                  "# mine\n[window]\nscale = 2\n[sound]\nmaster_volume = " + std::to_string(volume) + "\n");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(fs::status(dir / "real.ini").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.ini", "made", "real.ini"}));

    // The folder gone and a file in its place: refused, with the reason.
    fs::remove_all(dir / "made");
    ASSERT_TRUE(platform_read_settings("", error)) << error;
    write_file(dir / "made", "not a folder");
    s.master_volume = 40;
    platform_use_settings(s);
    EXPECT_FALSE(platform_save_settings(error));
    EXPECT_NE(error.find("cannot save the settings: " + fresh.string()), std::string::npos) << error;
    EXPECT_EQ(slurp(dir / "made"), "not a folder");
    unsetenv("XDG_CONFIG_HOME");
    platform_use_settings(Settings());
    fs::remove_all(dir);
}

// Any bytes at all: every problem names its file and a line that exists,
// prints as plain ASCII and stays short, and every line has one at most.
TEST(SettingsFile, AnyBytesAreReadSafely) {
    // A fixed seed makes a failing case come up again on the next run with the same standard
    // library.
    constexpr unsigned kSeed = 20261220;
    constexpr int kCases = 3000;
    // The NUL is built by count, since a literal holding just a NUL would make an empty string.
    // The long entries go past the length limit on messages, and the escape sequence would reach a
    // terminal if a message repeated it raw.
    const std::vector<std::string> nasty = {std::string(1, '\0'), "\xEF\xBB\xBF", "\xFF", "\x1B[2J", "\r", "\t",
                                            "[", "]", "=", ",", "#", std::string(300, '9'), std::string(5000, 'k')};
    const std::string good = format_settings(Settings());
    std::mt19937 rng(kSeed);
    // n must be at least 1: with 0 the upper bound would wrap around to the largest size_t.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int i = 0; i < kCases; ++i) {
        // Mostly the good file mutated; now and then bytes from nowhere.
        std::string text = good;
        // Every eighth case drops the good file for 0 to 3999 random bytes; the insertions below
        // then apply to these too.
        if (i % 8 == 0) {
            text.resize(pick(4000));
            for (char& c : text) c = char(pick(256));
        }
        for (int r = 0, rounds = int(1 + pick(12)); r < rounds; ++r) {
            // The extra 1 allows an insertion at the very end and keeps the range valid when the
            // text is empty.
            const std::size_t at = pick(text.size() + 1);
            if (pick(2)) text.insert(at, nasty[pick(nasty.size())]);
            else text.insert(at, 1, char(pick(256)));
        }
        // Counts the last line even without a newline after it. When the text does end in one, the
        // limit is a line too generous.
        const int line_count = int(std::count(text.begin(), text.end(), '\n')) + 1;
        std::vector<std::string> problems;
        parse_settings(text, "f.ini", problems);
        int last_line = 0;
        for (const std::string& p : problems) {
            ASSERT_EQ(p.rfind("f.ini:", 0), 0u) << p;
            // Skips the six characters of "f.ini:". If no number follows, atoi gives 0 and the
            // next check fails.
            const int line = std::atoi(p.c_str() + 6);
            // Strictly rising line numbers prove two things at once: problems come in file order,
            // and no line has two.
            ASSERT_GT(line, last_line) << p;
            ASSERT_LE(line, line_count) << p;
            last_line = line;
            // Works whether char is signed or not: a byte from 0x80 up is either negative or above
            // 0x7E, and fails both ways.
            ASSERT_TRUE(std::all_of(p.begin(), p.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << p;
            // With values of 5000 characters among the insertions, this holds only if messages
            // shorten what they quote.
            ASSERT_LT(p.size(), 400u) << p;
        }
    }
}

// The program itself, as a player runs it, in a settings folder of its own.
struct RunResult {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it.
    int status = -1;
    std::string err;
};

class Program : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, and the two paths below are built
    // from this one, so it has to stay first.
    fs::path dir = fs::temp_directory_path() / ("pratfall_settings_" + std::to_string(::getpid()));
    fs::path config = dir / "config";
    fs::path ini = config / "pratfall" / "pratfall.ini";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Without a display, so that a window run stops at opening the window,
    // after the settings are read.
    RunResult pratfall(const std::string& args, const std::string& xdg = "") {
        // The program runs inside the scratch folder, so relative names in args, such as
        // named.ini, are found there. HOME and XDG_CONFIG_HOME both point into it, which keeps the
        // real settings of whoever runs the tests out of play. An empty xdg stands for the usual
        // config folder. Each run replaces the output files of the one before.
        const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME='" +
                                dir.string() + "/home' XDG_CONFIG_HOME='" + (xdg.empty() ? config.string() : xdg) +
                                "' '" PRATFALL_BINARY_DIR "/pratfall' " + args + " 2> stderr.txt > stdout.txt";
        // std::system returns a wait status, not the exit code, so it has to be taken apart first.
        const int raw = std::system(cmd.c_str());
        return RunResult{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stderr.txt")};
    }
};

// Moves on by one character after each match, so overlapping matches count separately.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Program, WriteConfigWritesTheXdgFileOnceAndKeepsItAfterwards) {
    RunResult r = pratfall("--write-config --scale 3 --fullscreen");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(ini.string()), std::string::npos) << r.err;
    // The options on the same command line end up in the written file; everything else in it is a
    // default.
    Settings expected;
    expected.scale = 3;
    expected.fullscreen = true;
    std::vector<std::string> problems;
    EXPECT_TRUE(parse_settings(slurp(ini), "f.ini", problems) == expected);
    EXPECT_TRUE(problems.empty());
    // Different content from what the program would write, so the comparison after the refused
    // second run shows that the file was left alone.
    write_file(ini, "[window]\nscale = 2\n");
    r = pratfall("--write-config");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(ini), "[window]\nscale = 2\n");
    // Without HOME's folder the XDG one is used: ~/.config only when it is unset.
    r = pratfall("--write-config", "relative/ignored");
    EXPECT_EQ(r.status, 0) << r.err;
    // A relative XDG_CONFIG_HOME is ignored and the file goes below HOME's .config; no folder of
    // the relative name appears.
    EXPECT_TRUE(fs::exists(dir / "home" / ".config" / "pratfall" / "pratfall.ini")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "relative"));
    // The file at the default place still exists here, but it does not stand in the way of one
    // named by --config.
    r = pratfall("--write-config --config other.ini");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "other.ini"), format_settings(Settings()));
}

// Which runs read which file: the window reads the player's, a headless run
// reads none unless named; a named file must exist.
TEST_F(Program, WhoReadsTheSettingsFile) {
    // The values in this file and the next are bad on purpose: the message about them on stderr is
    // the sign that a run has read the file.
    write_file(ini, "[window]\nscale = 3\nscale = big\n");
    write_file(dir / "named.ini", "[sound]\nmusic_volume = loud\n");
    // 2 << 20 is two mebibytes of comment, twice the limit. The size alone must refuse the file,
    // as its content is harmless.
    write_file(dir / "huge.ini", "[window]\n" + std::string(2 << 20, '#') + "\n");
    const std::string bad_default = ini.string() + ":3: 'big' is not a whole number";
    const std::string bad_named = "named.ini:2: 'loud' is not a whole number";
    // Status 0 is a completed run, 1 a window that could not open, 2 a command line or file the
    // program refuses. A bad line in a readable file is reported but does not stop the run; a file
    // that is missing, too large or a folder does.
    struct Case {
        const char* args;
        int status;
        std::string mentions; // once each
        std::string absent;
    } cases[] = {
        {"", 1, bad_default, bad_named},                     // the window: reported, then no display
        {"--no-config", 1, "", bad_default},
        {"--config named.ini", 1, bad_named, bad_default},
        {"--headless --updates 1", 0, "", bad_default},      // replays never see the player's file
        {"--headless --updates 1 --config named.ini", 0, bad_named, bad_default},
        {"--headless --updates 1 --config missing.ini", 2, "missing.ini", ""},
        {"--headless --updates 1 --config huge.ini", 2, "huge.ini: larger than 1 MiB, so no settings file", ""},
        {"--headless --updates 1 --config .", 2, "cannot read the settings file .: it is a folder", ""},
        {"--headless --updates 1 --no-config --config named.ini", 2, "--no-config", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = pratfall(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.mentions.empty()) {
            // Exactly one, because a file read twice would report its bad line twice.
            EXPECT_EQ(count(r.err, c.mentions), 1) << r.err;
        }
        if (!c.absent.empty()) {
            EXPECT_EQ(count(r.err, c.absent), 0) << r.err;
        }
    }
}

// In a real window (Xvfb): the key the player's file binds is held from the
// moment the window shows until the run ends, and the recording says which
// button the game saw.
TEST_F(Program, AKeyBoundInThePlayersFileTakesEffectInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    write_file(ini, "[wii_remote]\n2 = X\n");
    struct Case {
        const char* args;
        // True when the X key is expected to reach the game as the remote's 2. The run with
        // --no-config is the counter-check: the same key, window and file, but the binding is not
        // read.
        bool jumps;
    } cases[] = {{"", true}, {"--no-config", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Without this the second run could pass or fail on the recording the first one left.
        fs::remove(dir / "rec.txt");
        // The program goes to the background while xdotool waits for a visible window and presses
        // x without releasing it. The final wait passes on the program's exit status, which is
        // checked below. There are no single quotes in the script because the whole of it is put
        // between single quotes for sh -c.
        const std::string script = "cd " + dir.string() + " && XDG_CONFIG_HOME=" + config.string() +
                                   " " PRATFALL_BINARY_DIR "/pratfall --mute --stage 1-1-0 --updates 90 --record rec.txt " +
                                   c.args + " & id=$(xdotool search --sync --onlyvisible --name . | head -1); "
                                   "xdotool keydown --window \"$id\" x; wait $!";
        // A display of its own for each run: a server just ended may hold its number a while.
        const std::string display = std::to_string(5300 + ::getpid() % 2000 * 2 + (&c - cases));
        // The display number steps by two per process id and adds the case's index: process 4001
        // gets 5302 and 5303. The time limit ends a run in which no window ever shows, since
        // xdotool would wait for it forever.
        const int raw = std::system(("timeout 120 xvfb-run -n " + display + " -s '-screen 0 1280x1024x24' sh -c '" +
                                     script + "' >/dev/null 2>&1")
                                        .c_str());
        ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
        const std::string recording = slurp(dir / "rec.txt");
        EXPECT_EQ(recording.find(" w2\n") != std::string::npos, c.jumps) << recording;
    }
}

// gamecontrollerdb.txt beside the settings file teaches SDL a controller
// it does not know; SDL_GAMECONTROLLERCONFIG does the same by itself.
class ControllerMappings : public ::testing::TestWithParam<bool> {
protected:
    SDL_VirtualJoystickDesc desc{};
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        // Enough for button index 2, the one the mapping names and the test presses.
        desc.nbuttons = 4;
        desc.name = "Pratfall Test Stick";
        desc.vendor_id = 0x1234; // a GUID of vendor and product, as real sticks have
        desc.product_id = 0x5678;
    }
    // SDL names a joystick by a GUID made from its description: the same
    // for every stick attached with it.
    std::string mapping() {
        // Attaches the stick just long enough to read its GUID, then shuts the joystick subsystem
        // down again, so that opening the pads later starts SDL afresh with the mapping in place.
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        char guid[64] = "";
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        // a:b2 makes the stick's button with index 2 the controller's A. The platform field limits
        // the line to Linux.
        return std::string(guid) + ",Pratfall Test Stick,a:b2,platform:Linux,";
    }
};

TEST_P(ControllerMappings, MakeAnUnknownJoystickAGameController) {
    const bool from_file = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("pratfall_mappings_" + std::to_string(::getpid()));
    // The settings file is empty; it is there for its folder, in which gamecontrollerdb.txt is
    // looked for.
    write_file(dir / "pratfall.ini", "");
    if (from_file) write_file(dir / "gamecontrollerdb.txt", "# a stick of our own\n" + mapping() + "\n");
    else setenv("SDL_GAMECONTROLLERCONFIG", mapping().c_str(), 1);
    std::string error;
    // Has to come before pad_devices_open: the path given here is what tells the program which
    // folder the mappings file is in.
    ASSERT_TRUE(platform_read_settings((dir / "pratfall.ini").string(), error)) << error;
    pad_devices_open();
    // Attached after the pads are open, so the stick arrives as an event, like one plugged in
    // during play, and the loop below has to hand it on.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Event event;
    while (SDL_PollEvent(&event)) pad_devices_event(event);
    EXPECT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    // Setting a virtual button does not show by itself; the update after it makes SDL take the new
    // state over.
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    SDL_JoystickUpdate();
    EXPECT_EQ(pad_devices_wii_held(), WPAD_BUTTON_2) << "its button 2 is A, the remote's 2";

    // The detach is followed by another round of events, so the pad code learns that the stick is
    // gone before SDL is shut down.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    while (SDL_PollEvent(&event)) pad_devices_event(event);
    // Both variants may run in one process; a variable left behind would let the file variant pass
    // without its file.
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(FileAndVariable, ControllerMappings, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "gamecontrollerdb" : "environment"; });

}  // namespace
