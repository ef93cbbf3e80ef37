#include "controls.h"

#include <algorithm>

#include "pads.h"

namespace {
// The pad's back button opens the pause menu before anything else sees it,
// so it is shown as no action's and never bound.
constexpr const char* kPauseButton = "back";

// The first clause of a role text ("jump; start the game on the title"
// gives "jump"): the action's name in a row.
std::string first_clause(std::string_view role) { return std::string(role.substr(0, role.find(';'))); }

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::vector<std::string>& bindings(ButtonKeys& b, bool pad_button) { return pad_button ? b.pad_buttons : b.keys; }

// The button of the row a new binding goes to: the one that has that kind
// of binding out of the box (the keyboard is the Wii Remote, most
// controller buttons the GameCube pad's), else the row's first, or last for
// a controller button.
int target_entry(const ControlRow& row, bool pad_button) {
    const std::vector<ButtonKeys>& defaults = default_button_keys();
    for (int e : row.entries)
        if (e < int(defaults.size()) && !(pad_button ? defaults[e].pad_buttons : defaults[e].keys).empty()) return e;
    return pad_button ? row.entries.back() : row.entries.front();
}

std::string shown(bool pad_button, const std::string& name) {
    return pad_button ? control_pad_button_shown(name) : name;
}

int row_of_entry(const std::vector<ControlRow>& rows, int entry) {
    for (int r = 0; r < int(rows.size()); ++r)
        if (std::find(rows[r].entries.begin(), rows[r].entries.end(), entry) != rows[r].entries.end()) return r;
    return -1;
}
}  // namespace

std::vector<ControlRow> control_rows(const Settings& settings) {
    std::vector<ControlRow> rows;
    for (int e = 0; e < int(settings.keys.size()); ++e) {
        const std::string label = capitalised(first_clause(settings.keys[e].role));
        auto row = std::find_if(rows.begin(), rows.end(), [&](const ControlRow& r) { return r.label == label; });
        if (row == rows.end()) {
            rows.push_back({label, capitalised(std::string(settings.keys[e].role)), {}, {},
                            settings.keys[e].pad == PadKind::practice});
            row = rows.end() - 1;
        }
        row->entries.push_back(e);
    }
    for (ControlRow& row : rows) {
        for (bool pad : {false, true})
            for (int e : row.entries) {
                const ButtonKeys& b = settings.keys[e];
                const std::vector<std::string>& names = pad ? b.pad_buttons : b.keys;
                for (int i = 0; i < int(names.size()); ++i)
                    if (!(pad && names[i] == kPauseButton)) row.cells.push_back({shown(pad, names[i]), e, pad, i, false});
            }
        row.cells.push_back({"+", -1, false, -1, true});
    }
    return rows;
}

ControlChange control_bind(Settings& settings, int row, int cell, bool pad_button, const std::string& name) {
    std::vector<ControlRow> rows = control_rows(settings);
    if (row < 0 || row >= int(rows.size()) || name.empty()) return {};
    if (pad_button && name == kPauseButton) return {true, false, "The Back button opens the pause menu; nothing bound"};
    const ControlRow& r = rows[row];
    if (pad_button && settings.keys[r.entries.front()].pad == PadKind::practice)
        return {true, false, "The practice keys take keys only; nothing bound"};
    if (cell >= 0 && cell < int(r.cells.size()) && !r.cells[cell].add) {
        const ControlCell& old = r.cells[cell];
        std::vector<std::string>& list = bindings(settings.keys[old.entry], old.pad_button);
        list.erase(list.begin() + old.index);
    }
    std::string moved_from;
    for (int e = 0; e < int(settings.keys.size()); ++e) {
        std::vector<std::string>& list = bindings(settings.keys[e], pad_button);
        const auto found = std::find(list.begin(), list.end(), name);
        if (found == list.end()) continue;
        list.erase(found);
        if (const int other = row_of_entry(rows, e); other != row && other >= 0) moved_from = rows[other].label;
    }
    bindings(settings.keys[target_entry(r, pad_button)], pad_button).push_back(name);
    const std::string what = shown(pad_button, name);
    if (moved_from.empty()) return {true, true, what + " now does \"" + r.label + "\""};
    return {true, true, what + " moved from \"" + moved_from + "\" to \"" + r.label + "\""};
}

ControlChange control_remove(Settings& settings, int row, int cell) {
    const std::vector<ControlRow> rows = control_rows(settings);
    if (row < 0 || row >= int(rows.size()) || cell < 0 || cell >= int(rows[row].cells.size()) ||
        rows[row].cells[cell].add)
        return {};
    const ControlCell& c = rows[row].cells[cell];
    std::vector<std::string>& list = bindings(settings.keys[c.entry], c.pad_button);
    list.erase(list.begin() + c.index);
    return {true, true, c.shown + " removed from \"" + rows[row].label + "\""};
}

void control_reset(Settings& settings, bool practice) {
    const std::vector<ButtonKeys>& defaults = default_button_keys();
    std::vector<std::string> keys, pad_buttons;
    for (ButtonKeys& b : settings.keys)
        for (const ButtonKeys& d : defaults)
            if ((b.pad == PadKind::practice) == practice && d.pad == b.pad && d.button == b.button) {
                b.keys = d.keys;
                b.pad_buttons = d.pad_buttons;
                keys.insert(keys.end(), b.keys.begin(), b.keys.end());
                pad_buttons.insert(pad_buttons.end(), b.pad_buttons.begin(), b.pad_buttons.end());
            }
    for (ButtonKeys& b : settings.keys) {
        if ((b.pad == PadKind::practice) == practice) continue;
        for (const std::string& k : keys) b.keys.erase(std::remove(b.keys.begin(), b.keys.end(), k), b.keys.end());
        for (const std::string& p : pad_buttons)
            b.pad_buttons.erase(std::remove(b.pad_buttons.begin(), b.pad_buttons.end(), p), b.pad_buttons.end());
    }
}

std::string control_pad_button_shown(const std::string& button) {
    struct Name {
        const char* button;
        const char* shown;
    };
    static const Name kNames[] = {
        {"dpup", "D-pad up"},        {"dpdown", "D-pad down"},   {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},  {"leftshoulder", "Pad LB"}, {"rightshoulder", "Pad RB"},
        {"leftstick", "Pad L3"},     {"rightstick", "Pad R3"},
    };
    for (const Name& n : kNames)
        if (button == n.button) return n.shown;
    return "Pad " + capitalised(button);
}

std::string quit_control_name(const Settings& settings, bool wii_remote) {
    for (const ButtonKeys& b : settings.keys) {
        const bool quits = wii_remote ? b.pad == PadKind::wii_remote && b.bit == WPAD_BUTTON_HOME
                                      : b.pad == PadKind::gamecube && b.bit == PAD_TRIGGER_Z;
        if (!quits) continue;
        const std::vector<std::string>& first = wii_remote ? b.keys : b.pad_buttons;
        const std::vector<std::string>& second = wii_remote ? b.pad_buttons : b.keys;
        if (!first.empty()) return wii_remote ? first.front() : control_pad_button_shown(first.front());
        if (!second.empty()) return wii_remote ? control_pad_button_shown(second.front()) : second.front();
    }
    return "the quit button";
}
