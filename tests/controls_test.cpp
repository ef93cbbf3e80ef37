// The controls screen's rows and the changes it makes to the settings.
#include <gtest/gtest.h>

#include "settings.h"
#include "shell/controls.h"

namespace {
int row_named(const std::vector<ControlRow>& rows, const std::string& label) {
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[r].label == label) return r;
    ADD_FAILURE() << "no row " << label;
    return 0;
}

const ButtonKeys& button(const Settings& s, PadKind pad, std::string_view name) {
    for (const ButtonKeys& b : s.keys)
        if (b.pad == pad && b.button == name) return b;
    throw std::runtime_error("no such button");
}
}  // namespace

// A key already used by another action moves, and the note says from where;
// a second binding is added on "+", and one is removed.
TEST(Controls, BindingMovesAKeyFromAnotherActionAndSaysSo) {
    Settings s;
    const std::vector<ControlRow> rows = control_rows(s);
    const int walk_left = row_named(rows, "Walk left"), jump = row_named(rows, "Jump");
    EXPECT_EQ(rows[walk_left].cells.back().shown, "+");

    const int add = int(rows[walk_left].cells.size()) - 1;
    ControlChange change = control_bind(s, walk_left, add, false, "Space");
    EXPECT_TRUE(change.done && change.changed);
    EXPECT_EQ(change.note, "Space moved from \"Jump\" to \"Walk left\"");
    EXPECT_EQ(button(s, PadKind::wii_remote, "up").keys, (std::vector<std::string>{"Left", "Space"}));
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").keys, (std::vector<std::string>{"Z"}));

    // A pad button goes where the row's buttons are; the first cell of Jump
    // (Z) is replaced.
    change = control_bind(s, jump, 0, false, "C");
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").keys, (std::vector<std::string>{"C"}));
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").pad_buttons, (std::vector<std::string>{"a"}));
    change = control_bind(s, jump, int(control_rows(s)[jump].cells.size()) - 1, true, "x");
    EXPECT_EQ(change.note, "Pad X now does \"Jump\"");
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").pad_buttons, (std::vector<std::string>{"a", "x"}));

    change = control_remove(s, walk_left, 1);
    EXPECT_EQ(change.note, "Space removed from \"Walk left\"");
    EXPECT_EQ(button(s, PadKind::wii_remote, "up").keys, (std::vector<std::string>{"Left"}));

    // The pad's back button opens the pause menu: never bound.
    const Settings before = s;
    change = control_bind(s, jump, 0, true, "back");
    EXPECT_TRUE(change.done);
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(s, before);
}

// The practice keys are rows of their own, bound by the same rules: a key
// moves between them and the game's actions; controller buttons are refused.
TEST(Controls, PracticeKeysAreBoundAsTheGamesKeys) {
    Settings s;
    const std::vector<ControlRow> rows = control_rows(s);
    const int rewind = row_named(rows, "Rewind (held)"), jump = row_named(rows, "Jump");
    EXPECT_EQ(rows[rewind].cells.front().shown, "R");
    EXPECT_EQ(rows[row_named(rows, "Frame advance")].cells.front().shown, ".");

    ControlChange change = control_bind(s, rewind, 0, false, "Space");
    EXPECT_EQ(change.note, "Space moved from \"Jump\" to \"Rewind (held)\"");
    EXPECT_EQ(button(s, PadKind::practice, "rewind").keys, (std::vector<std::string>{"Space"}));
    change = control_bind(s, jump, int(control_rows(s)[jump].cells.size()) - 1, false, "F5");
    EXPECT_EQ(change.note, "F5 moved from \"Save a state\" to \"Jump\"");
    EXPECT_TRUE(button(s, PadKind::practice, "save_state").keys.empty());

    const Settings before = s;
    change = control_bind(s, rewind, 1, true, "x");
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.note, "The practice keys take keys only; nothing bound");
    EXPECT_EQ(s, before);

    // Their reset leaves the game's keys but what it takes back: jump had
    // F5 and now R for Z.
    control_bind(s, jump, 0, false, "R");
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").keys, (std::vector<std::string>{"F5", "R"}));
    control_bind(s, jump, int(control_rows(s)[jump].cells.size()) - 1, false, "C");
    control_reset(s, true);
    for (const ButtonKeys& b : Settings().keys)
        if (b.pad == PadKind::practice) {
            EXPECT_EQ(button(s, b.pad, b.button).keys, b.keys) << b.button;
        }
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").keys, (std::vector<std::string>{"C"}));
    EXPECT_EQ(button(s, PadKind::wii_remote, "2").pad_buttons, (std::vector<std::string>{"a"}));
}
