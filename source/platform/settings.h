// The player's settings: read once at start from pratfall.ini (or a file
// given on the command line), written back when the player changes one in
// the game or asks with --write-config. The game's own
// state and every replay are untouched by them; they change only how the
// platform meets the player (keys, window, loudness, pausing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which of the two controllers a key stands in for, or none: the window's
// practice keys (window.h's kPracticeKeys), which take keys only and whose
// bit is the PracticeKey.
enum class PadKind { wii_remote, gamecube, practice };

// The keyboard keys and game controller buttons of one button, by name:
// keys as "Left", "Space", "Keypad Enter" (the lookup of a name is the
// backend's, platform_key_name), controller buttons by the names of SDL's
// controller mappings ("a" the south button, "b" east, "x", "y", "back",
// "start", "dpup", "dpdown", "dpleft", "dpright", ...). Names, so that any
// backend with a keyboard or a gamepad can use the table.
struct ButtonKeys {
    PadKind pad;
    std::string_view button; // its name in the file
    std::uint32_t bit;
    std::string_view role;   // what it does, for the written file
    std::vector<std::string> keys;
    std::vector<std::string> pad_buttons;
    bool operator==(const ButtonKeys&) const = default;
};

// Every button the game reads, with its keys and controller buttons out of
// the box, then the practice keys.
const std::vector<ButtonKeys>& default_button_keys();

// The game controller's button names the settings take, as SDL's mappings
// spell them; a name's own spelling ("DPUp" gives "dpup"), or "" for none.
std::string settings_pad_button_name(std::string_view name);

struct Settings {
    int scale = 0;                  // window scale; 0 picks the largest that fits
    bool fullscreen = false;
    int master_volume = 100;        // percent, as heard from the audio device
    int music_volume = 100;         // percent of the master volume
    int effect_volume = 100;        // percent of the master volume
    bool muted = false;             // M: no sound from the device at all
    bool pause_on_focus_loss = true;
    bool timer = false;             // F3: the speedrun timer over the picture
    bool show_inputs = false;       // F2: the buttons held, over the picture
    bool best_ghost = true;         // the category's best run as the ghost
    std::vector<ButtonKeys> keys = default_button_keys();
    bool operator==(const Settings&) const = default;
};

// The settings in force (the defaults until a file is read).
const Settings& platform_settings();
void platform_use_settings(const Settings& settings);
// The settings in force now, the file's and the command line's, are where
// the run starts: a save writes only what changes after this, so an option
// given for one run (--scale 3) never reaches the file. Called by the driver.
void platform_settings_started();

// The backend's key names: a name's own spelling ("left" gives "Left"), or
// "" when no key has that name.
std::string platform_key_name(std::string_view name);

// The text of a settings file read into settings (starting from the
// defaults); each bad line leaves its setting as it was and adds one
// problem "FILE:LINE: reason".
Settings parse_settings(std::string_view text, const std::string& file, std::vector<std::string>& problems);
// A settings file that lists every setting and button with a comment, the
// arrows' WASD alternative ready to uncomment; parse_settings reads it back
// to the same settings.
std::string format_settings(const Settings& settings);

// $XDG_CONFIG_HOME/pratfall/pratfall.ini, else ~/.config/pratfall/pratfall.ini;
// "" when neither variable gives an absolute folder.
std::string settings_default_path();
// The folder of the file read at start (where gamecontrollerdb.txt is
// looked for); "" when none was read.
const std::string& platform_settings_folder();

// At start: reads `file`, or the default path when it is empty, into the
// settings in force, reporting bad lines on stderr. A default file that is
// missing is no error; a named one is (false, with a message).
bool platform_read_settings(const std::string& file, std::string& error);
// Writes the settings in force to `file` (the default path when empty),
// making its folder; an existing file is never replaced, not even by a run
// racing this one. Gives the path written.
bool platform_write_settings(const std::string& file, std::string& written, std::string& error);

// The text of a settings file once it holds `settings`: the player's own
// comments, order, unknown and bad lines kept; only the lines whose value
// changed are rewritten (the line that counts, the last of its name), and a
// setting the text lacks gets a line at the end of its section (the section
// added at the end when the text has none). No text at all gives
// format_settings.
std::string update_settings_text(std::string_view text, const Settings& settings);
// Writes the settings changed since the start of the run (or the last
// save) to the file read at start (the default path when none was named)
// with update_settings_text, through a temporary file
// beside it and a rename, making its folder. When no file was read
// (--no-config, or a headless run without --config) nothing is written and
// the answer is true. On failure the file is as it was and error says why.
bool platform_save_settings(std::string& error);
