// The player's settings: read once at start from pratfall.ini (or a file
// given on the command line), never written unless asked. The game's own
// state and every replay are untouched by them; they change only how the
// platform meets the player (keys, window, loudness, pausing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which of the two controllers a key stands in for.
enum class PadKind { wii_remote, gamecube };

// The keyboard keys of one button, by key name ("Left", "Space", "Keypad
// Enter"): names, so that any backend with a keyboard can use the table;
// the lookup of a name is the backend's (platform_key_name).
struct ButtonKeys {
    PadKind pad;
    std::string_view button; // its name in the file
    std::uint32_t bit;
    std::string_view role;   // what it does, for the written file
    std::vector<std::string> keys;
    bool operator==(const ButtonKeys&) const = default;
};

// Every button the game reads, with its keys out of the box.
const std::vector<ButtonKeys>& default_button_keys();

struct Settings {
    int scale = 0;                  // window scale; 0 picks the largest that fits
    bool fullscreen = false;
    int music_volume = 100;         // percent, as heard from the audio device
    int effect_volume = 100;        // percent
    bool pause_on_focus_loss = true;
    std::vector<ButtonKeys> keys = default_button_keys();
    bool operator==(const Settings&) const = default;
};

// The settings in force (the defaults until a file is read).
const Settings& platform_settings();
void platform_use_settings(const Settings& settings);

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
// making its folder; an existing regular file is never replaced. Gives the
// path written.
bool platform_write_settings(const std::string& file, std::string& written, std::string& error);
