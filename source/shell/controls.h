// The controls screen's model: the game's actions as rows, each with its
// keys and controller buttons, built from the settings' button table and
// its role texts (a Wii Remote button and the GameCube button that does the
// same make one row), and the changes the screen makes to them.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

struct ControlCell {
    std::string shown;       // "Space", "Pad A", "D-pad left", or "+" to add one
    int entry = -1;          // the settings' button it belongs to
    bool pad_button = false;
    int index = -1;          // in that button's keys or pad buttons
    bool add = false;
};

struct ControlRow {
    std::string label, role;
    std::vector<int> entries; // into Settings::keys
    std::vector<ControlCell> cells;
    bool practice = false;    // a practice key of the window's, not the game's
};

std::vector<ControlRow> control_rows(const Settings& settings);

struct ControlChange {
    bool done = true;     // false: still waiting for a key or button
    bool changed = false; // the settings are to be used and saved
    std::string note;     // what the screen says about it
};

// The key (or controller button) name pressed for the cell of the row: it
// replaces the binding of that cell, or is added on "+". Taken from any
// other action, it is moved, and the note says from where. A controller's
// back button opens the pause menu, so it is never bound (nor shown): it cancels.
ControlChange control_bind(Settings& settings, int row, int cell, bool pad_button, const std::string& name);
ControlChange control_remove(Settings& settings, int row, int cell);

// The game's keys and controller buttons, or the practice keys, back to
// their defaults; a default taken back from the others leaves them.
void control_reset(Settings& settings, bool practice);

// "Pad A", "D-pad up" for SDL's button names.
std::string control_pad_button_shown(const std::string& button);
// What the player holds to quit on that pad, as the notice names it ("Home").
std::string quit_control_name(const Settings& settings, bool wii_remote);
