// The ending: its music, the staff roll's one pixel per update, and the way
// back to the title in the very update the roll runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asnd.h"
#include "game.h"
#include "harness.h"
#include "main.h"
#include "screen_picture.h"
#include "staff_roll.h"

namespace {

using screen_picture::Picture;

using staff_roll::Line;
constexpr const auto& kRoll = staff_roll::kLines;
constexpr int kLastLine = staff_roll::kLineCount - 1;
constexpr int kPlayAreaBottom = 420;

// The game keeps positions in hundredths of a pixel; the division drops the fraction.
int line_y(int i) { return xx[12 + i] / 100; }
bool music_playing() { return ASND_StatusVoice(0) != 0; }

// As the final goal leaves it: play running, the ending requested.
void finish_the_game() {
    main_ = 1;
    zxon = 1;
    ending = 1;
    stagecolor = 1;
    // This and the stage numbers differ from what the title sets (2, and 1-1-0), so the checks at
    // the end prove a real reset.
    nokori = -1;
    ls = 3;
    sta = 2, stb = 4, stc = 2;
}

std::vector<std::uint32_t> first_title_frame() {
    harness::reset();
    harness::updates(1);
    return {harness::frame(), harness::frame() + GRRLIB_FRAME_W * GRRLIB_FRAME_H};
}

class Ending : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }

    // Runs to the given update of the ending (counted from its start).
    void run_to(int update) {
        // The target counts from the ending's start, not from the last call, so targets must not
        // go down: run_to(40) after run_to(1) runs 39 updates.
        harness::updates(update - done_);
        done_ = update;
    }
    int done_ = 0;
};

TEST_F(Ending, MusicAndRollRunTheirCourseWhateverIsPressed) {
    const std::vector<std::uint32_t> title = first_title_frame();
    // Taking the title picture used up an update of a fresh game, so the state is reset again
    // before the ending is set up. done_ is still 0, because the helper bypasses run_to.
    SetUp();
    finish_the_game();
    harness::feed("850 a z whome\n850 w2 wright wminus y\n");

    run_to(1);
    EXPECT_EQ(main_, 2);
    EXPECT_EQ(oto[0], 106);
    EXPECT_TRUE(music_playing());
    for (int i = 0; i <= kLastLine; ++i) EXPECT_EQ(line_y(i), kRoll[i].start_y - 1) << "line " << i;

    run_to(40);
    // 460 - 40 = 420; the last line gets there at 1800 - 1380 = 420.
    EXPECT_EQ(line_y(0), kPlayAreaBottom) << "the first line reaches the bottom edge";
    run_to(1380);
    EXPECT_EQ(line_y(kLastLine), kPlayAreaBottom) << "the last line reaches the bottom edge";

    run_to(1801);
    EXPECT_TRUE(music_playing());
    run_to(1802);
    // 1800 - 1802 is -2 px, or -200 in hundredths. The raw value is compared because line_y would
    // hide a fraction.
    EXPECT_EQ(xx[30], -200);
    EXPECT_FALSE(music_playing()) << "stopped two updates before the title";
    EXPECT_EQ(oto[0], 106);
    run_to(1803);
    EXPECT_EQ(main_, 2);
    EXPECT_FALSE(music_playing()) << "stopped, not restarted";

    run_to(1804);
    EXPECT_EQ(main_, 100);
    EXPECT_EQ(ending, 0);
    EXPECT_EQ(nokori, 2);
    EXPECT_EQ(maintm, 11) << "the title's first update ran in the same update";
    EXPECT_EQ(sta, 1);
    EXPECT_EQ(stb, 1);
    EXPECT_EQ(stc, 0);
    EXPECT_EQ(ls, 3) << "the selection is kept";
    EXPECT_TRUE(Picture(title.data()).matches(harness::frame())) << "the title is drawn in that update";
}

TEST_F(Ending, RollIsWrittenWhiteOverTheLastStagesColour) {
    finish_the_game();
    for (int update : {1, 300, 1000, 1700}) {
        run_to(update);
        Picture expected(stage_background_color());
        // Lines outside the frame are drawn too: at update 1700 the first line is at y -1240 while
        // the last is at 100.
        for (const Line& line : kRoll) expected.text(line.text, line.x, line.start_y - update, 0xFFFFFFFF);
        EXPECT_TRUE(expected.matches(harness::frame())) << "after update " << update;
    }
}

}  // namespace
