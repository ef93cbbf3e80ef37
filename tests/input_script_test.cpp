// Input scripts: parsing, errors, recording format, and the pads they feed.
#include <gtest/gtest.h>

#include "DxLib-wii.h"
#include "harness.h"
#include "input_script.h"
#include "pads.h"
#include "pads_script.h"

TEST(InputScript, ParsesCountsButtonsMasksAndComments) {
    std::vector<PadRun> runs;
    ScriptError e;
    // Comment lines and blank lines make no run, so these lines give five. A '#' after the buttons
    // ends its line early.
    ASSERT_TRUE(parse_input_script("# a comment\n\n30\n2 a   # held\n10 right w2\n"
                                   "1 gc=0x0101 wii=0x0400\n3 left down up z y start wa wminus "
                                   "whome wleft wright wdown wup\n",
                                   runs, e));
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0], (PadRun{30, 0, 0}));
    EXPECT_EQ(runs[1], (PadRun{2, 0x0100, 0}));
    EXPECT_EQ(runs[2], (PadRun{10, 0x0002, 0x0001}));
    EXPECT_EQ(runs[3], (PadRun{1, 0x0101, 0x0400}));
    // The names on a line are combined into one mask per pad, in whatever order they are written:
    // 0x181D for the GameCube pad and 0x0F98 for the remote.
    EXPECT_EQ(runs[4], (PadRun{3, 0x1000 | 0x0800 | 0x0010 | 0x0008 | 0x0004 | 0x0001,
                               0x0008 | 0x0010 | 0x0080 | 0x0100 | 0x0200 | 0x0400 | 0x0800}));
}

TEST(InputScript, ErrorsNameTheLineAndTheToken) {
    struct Case {
        const char* script;
        int line;
        const char* token;
    };
    const Case cases[] = {
        {"10\njump\n", 2, "jump"},          // no count
        {"0 a\n", 1, "0"},                  // a count starts at 1
        {"-3\n", 1, "-3"},
        {"5x\n", 1, "5x"},
        {"1\n\n2 a b\n", 3, "b"},           // unknown button
        {"1 gc=0x10000\n", 1, "gc=0x10000"}, // mask too wide
        {"1 wii=12\n", 1, "wii=12"},        // mask without 0x
        {"1 A\n", 1, "A"},                  // names are lower case
    };
    for (const Case& c : cases) {
        std::vector<PadRun> runs;
        ScriptError e;
        SCOPED_TRACE(c.script);
        // Stops here if the script was accepted, since the error means something only after a
        // refusal.
        ASSERT_FALSE(parse_input_script(c.script, runs, e));
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.token, c.token);
        EXPECT_FALSE(e.reason.empty());
    }
}

// Each action is the button the game reads for it, alone or among others;
// a recording of it names the button.
TEST(InputScript, ActionsParseToTheirButtons) {
    struct Case {
        const char* action;
        const char* button;
    };
    const Case cases[] = {
        {"run-left", "left"}, {"run-right", "right"}, {"crouch", "down"},
        {"jump", "a"},        {"give-up", "y"},       {"quit", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        std::vector<PadRun> by_action, by_button;
        ScriptError e;
        // The action is tried beside another button and alone on its line, and both lines must
        // equal those of the plain button name.
        ASSERT_TRUE(parse_input_script(std::string("3 ") + c.action + " w2\n2 " + c.action + "\n", by_action, e))
            << e.reason;
        ASSERT_TRUE(parse_input_script(std::string("3 ") + c.button + " w2\n2 " + c.button + "\n", by_button, e));
        EXPECT_EQ(by_action, by_button);
        // Rules out that both spellings agree merely because neither sets a bit.
        EXPECT_NE(by_action[1].gc, 0);
        EXPECT_EQ(format_input_script(by_action), std::string("3 ") + c.button + " w2\n2 " + c.button + "\n");
    }
    std::vector<PadRun> runs;
    ScriptError e;
    ASSERT_TRUE(parse_input_script("1 start\n", runs, e));
    EXPECT_EQ(runs[0].gc, 0x1000) << "start stays the START button, as recordings write it";
    // The near miss with an underscore is refused, and the reason has to mention the right
    // spelling.
    EXPECT_FALSE(parse_input_script("1 run_left\n", runs, e));
    EXPECT_NE(e.reason.find("run-left"), std::string::npos) << e.reason;
}

TEST(InputScript, FormattedRunsParseBackToTheSameRuns) {
    // 0x8000, and bit 16 of 0x00010800, belong to none of the button names parsed above, so the
    // written script has to carry them in another way than by name.
    const std::vector<PadRun> runs = {{4, 0, 0}, {1, 0x0102, 0x0001}, {7, 0x8000, 0x00010800}, {2, 0, 0x0400}};
    std::vector<PadRun> back;
    ScriptError e;
    ASSERT_TRUE(parse_input_script(format_input_script(runs), back, e)) << e.token;
    EXPECT_EQ(back, runs);
}

TEST(Pads, PressedMeansHeldNowAndNotAtThePreviousScan) {
    harness::reset();
    harness::feed("1 a w2\n2 a w2 wa\n1\n1 a\n");
    struct Scan {
        std::uint16_t gc_held, gc_down;
        std::uint32_t wii_held, wii_down;
    };
    // w2 and wa together are 0x0001 | 0x0008 = 0x0009, and just wa, 0x0008, is new in the second
    // scan. The last row is one scan past the end of the script.
    const Scan expected[] = {
        {0x0100, 0x0100, 0x0001, 0x0001}, {0x0100, 0, 0x0009, 0x0008}, {0x0100, 0, 0x0009, 0},
        {0, 0, 0, 0},                     {0x0100, 0x0100, 0, 0},      {0, 0, 0, 0},
    };
    for (const Scan& s : expected) {
        // Either order of the pair reads the same scan of the script.
        WPAD_ScanPads();
        PAD_ScanPads();
        EXPECT_EQ(PAD_ButtonsHeld(0), s.gc_held);
        EXPECT_EQ(PAD_ButtonsDown(0), s.gc_down);
        EXPECT_EQ(WPAD_ButtonsHeld(0), s.wii_held);
        EXPECT_EQ(WPAD_ButtonsDown(0), s.wii_down);
    }
    EXPECT_TRUE(pads_script_exhausted());
}

TEST(Pads, RecordingIsTheScriptThatWasPlayed) {
    harness::reset();
    // The four runs last 3 + 2 + 1 + 4 = 10 scans, as many as the loop takes. The recording must
    // join the single scans back into runs of equal masks, the empty ones at both ends included.
    const std::vector<PadRun> played = {{3, 0, 0}, {2, 0x0002, 0x0001}, {1, 0, 0x0080}, {4, 0, 0}};
    pads_use_script(played);
    pads_start_recording();
    for (int i = 0; i < 10; ++i) {
        PAD_ScanPads();
        WPAD_ScanPads();
    }
    EXPECT_EQ(pads_recording(), played);
}

TEST(PadsDeathTest, ScriptEndingWhileWaitingForAButtonEndsTheRunWithStatus3) {
    // In this style the child starts the test program afresh instead of going on from a plain
    // fork, which suits a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The reset and the script belong inside the statement, so that they happen in the child that
    // waits and exits.
    EXPECT_EXIT(
        {
            harness::reset();
            harness::feed("3\n");
            WaitKey();
        },
        testing::ExitedWithCode(3), "input script ended");
}

TEST(Pads, WaitKeyReturnsOnTheFirstNewlyPressedButton) {
    harness::reset();
    // The press comes at the third scan. The four empty steps after it must be left over, which
    // shows that the wait reads no further than the press.
    harness::feed("2\n1 wdown\n4\n");
    WaitKey();
    EXPECT_EQ(WPAD_ButtonsDown(0), 0x0400u);
    EXPECT_FALSE(pads_script_exhausted());
}
