// The title: the start button, the hidden stage selection stepped by both
// pads, the reset of a new game, and the picture it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "screen_picture.h"

namespace {

constexpr std::uint32_t kSky = 0xA0B4FAFF; // (160, 180, 250)

// One update per entry, with the buttons held during its scan.
void run(const std::vector<std::string>& per_update) {
    // An empty entry still becomes a scan line, "1 " with no button after it, so it stands for an
    // update with nothing held. The whole script is fed before the updates run, and the update
    // count equals the entry count, so no scan is left over for a later call.
    std::string script;
    for (const std::string& buttons : per_update) script += "1 " + buttons + "\n";
    harness::feed(script);
    harness::updates(int(per_update.size()));
}

// Each press is followed by an empty scan, because a button held over consecutive scans counts as
// one press. presses("up", 2) gives "up", "", "up", "", which is four updates and two raises.
std::vector<std::string> presses(const std::string& button, int times) {
    std::vector<std::string> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back(button);
        steps.push_back("");
    }
    return steps;
}

// Joins two step lists in playing order, left first. The left list is taken by value, so appending
// to it leaves the caller's list unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The stage as one string, so a single comparison covers all three numbers and a failure prints
// them together.
std::string stage_of_world() { return std::to_string(sta) + "-" + std::to_string(stb) + "-" + std::to_string(stc); }

class Title : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

TEST_F(Title, SelectionStepsThroughTheNineStartingStagesAndBack) {
    // Indexed by ls itself: entry 0 is an unused filler, because the selection starts at 1.
    const char* by_selection[] = {"", "1-1-0", "1-2-0", "1-3-0", "1-4-0", "2-1-0",
                                  "2-2-0", "2-3-0", "2-4-0", "3-1-0"};
    // The first update enters the title and sets the stage. The assertion stops the test here if
    // that starting point is wrong, since the later expectations build on it.
    harness::updates(1);
    ASSERT_EQ(stage_of_world(), "1-1-0");
    for (int selection = 2; selection <= 9; ++selection) {
        run(presses("wright", 1));
        EXPECT_EQ(ls, selection);
        EXPECT_EQ(stage_of_world(), by_selection[selection]) << "raised to " << selection;
    }
    // The way back starts at 8, because the first lowering leaves 9. Going down is checked stage
    // by stage, so the crossings 3-1 to 2-4 and 2-1 to 1-4 are covered too.
    for (int selection = 8; selection >= 1; --selection) {
        run(presses("wleft", 1));
        EXPECT_EQ(ls, selection);
        EXPECT_EQ(stage_of_world(), by_selection[selection]) << "lowered to " << selection;
    }
    EXPECT_EQ(main_, 100) << "stepping never starts";
}

TEST_F(Title, ButtonsOfBothPads) {
    // The final selection, the stage and whether the game started, after all steps of a case have
    // run.
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int selection;
        const char* stage;
        bool started;
    } cases[] = {
        {"Wii 2 at once after the logo", {"w2"}, 1, "1-1-0", true},
        {"GameCube A raises as it starts", {"a"}, 2, "1-2-0", true},
        {"Wii right and 2 together: raised, then started", {"wright w2"}, 2, "1-2-0", true},
        {"Wii 2 and left together: lowered from 1-2, then started", {"wright", "wleft w2"}, 1, "1-1-0", true},
        {"GameCube up raises without starting", presses("up", 2), 3, "1-3-0", false},
        {"GameCube down lowers", presses("up", 2) + presses("down", 1), 2, "1-2-0", false},
        {"a held raise counts once", {"wright", "wright", "wright"}, 2, "1-2-0", false},
        {"raise and lower together: only the raise", {"wright wleft"}, 2, "1-2-0", false},
        {"lowering from 1 changes nothing", presses("wleft", 2) + presses("down", 1), 1, "1-1-0", false},
        {"a ninth raise does nothing", presses("wright", 9), 9, "3-1-0", false},
        {"lowering 2-1 gives 1-4", presses("wright", 4) + presses("wleft", 1), 4, "1-4-0", false},
        {"lowering 3-1 gives 2-4", presses("wright", 8) + presses("wleft", 1), 8, "2-4-0", false},
        {"Z, HOME, Y and MINUS do nothing here", {"z whome", "y wminus"}, 1, "1-1-0", false},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each case needs its own reset or it would inherit
        // the selection of the one before.
        harness::reset();
        run(c.steps);
        EXPECT_EQ(ls, c.selection) << c.name;
        EXPECT_EQ(stage_of_world(), c.stage) << c.name;
        EXPECT_EQ(main_, c.started ? 10 : 100) << c.name;
    }
}

TEST_F(Title, StartingBeginsANewGameAndTheIntroFollowsNextUpdate) {
    // Leftovers of an earlier game. The values differ from those expected below, so the checks can
    // pass only if the title and the start overwrite them.
    sta = 2, stb = 3, stc = 4;
    nokori = -3;
    tyuukan = 2;
    zxon = 1;
    run({""});
    EXPECT_EQ(maintm, 11) << "entered once per visit";
    EXPECT_EQ(stage_of_world(), "1-1-0");
    run({"w2"});
    EXPECT_EQ(main_, 10);
    EXPECT_EQ(maintm, 0) << "the intro has not run yet";
    EXPECT_EQ(nokori, 2);
    EXPECT_EQ(tyuukan, 0);
    EXPECT_EQ(zxon, 0);
    run({""});
    EXPECT_EQ(maintm, 1) << "the intro's first update";
}

// After the ending the title starts over at 1-1 but keeps ls, so the stage
// and ls stay shifted until ls reaches 1, 5 or 9; the stage never passes 4.
TEST_F(Title, KeptSelectionRunsShiftedUntilAWorldStart) {
    struct Case {
        int kept;
        std::vector<std::string> steps;
        int selection;
        const char* stage;
    } cases[] = {
        {3, {""}, 3, "1-1-0"},
        {3, presses("wright", 1), 4, "1-2-0"},
        {3, presses("wright", 2), 5, "2-1-0"},
        {3, presses("wright", 3), 6, "2-2-0"},
        {4, presses("wleft", 1), 3, "1-4-0"},
        {4, presses("wleft", 1) + presses("wright", 1), 4, "1-4-0"},
        {7, presses("wright", 1), 8, "2-2-0"},
    };
    for (const Case& c : cases) {
        harness::reset();
        // Set after the reset and before the first update, so the title is entered with this
        // selection. The stage 2-3 is stale on purpose: entering must replace it with 1-1.
        ls = c.kept;
        sta = 2, stb = 3;
        // With ls kept at 3, two raises give ls 4 with stage 1-2, then ls 5 with stage 2-1, where
        // both agree again. With 4 kept, lowering gives ls 3 and stage 1-4, and a raise then
        // leaves the stage at 1-4.
        run(c.steps);
        EXPECT_EQ(ls, c.selection) << "kept " << c.kept << ", " << c.steps.size() << " steps";
        EXPECT_EQ(stage_of_world(), c.stage) << "kept " << c.kept << ", " << c.steps.size() << " steps";
    }
}

TEST_F(Title, PictureOfTheTitle) {
    harness::updates(1);
    screen_picture::Picture expected(kSky);
    expected.sprite(mgrap[30], 50, 60);
    expected.sprite(grap[0][4], 360, 278);
    expected.sprite(grap[1][4], 180, 336);
    expected.sprite(grap[0][0], 60, 330);
    // Seventeen columns 29 apart, from x 0 to 464, in two rows whose y values also differ by 29.
    for (int i = 0; i <= 16; ++i) {
        expected.sprite(grap[5][1], 29 * i, 365);
        expected.sprite(grap[6][1], 29 * i, 394);
    }
    expected.text("PRESS JUMP BUTTON!!", 160, 250, 0x000000FF);
    EXPECT_TRUE(expected.matches(harness::frame()));
}

}  // namespace
