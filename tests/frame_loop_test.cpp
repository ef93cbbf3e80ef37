// The update loop: screen dispatch in sequence, the freeze, two presents.
#include <gtest/gtest.h>

#include "assets.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "platform.h"

TEST(FrameLoop, EveryUpdateIsPresentedTwice) {
    harness::reset();
    long before = platform_frames_presented();
    harness::updates(3);
    EXPECT_EQ(platform_frames_presented() - before, 6);
}

TEST(FrameLoop, EndingFlagSwitchesScreensBeforeTheStageRuns) {
    harness::reset();
    harness::play_section(1, 1, 0);
    ending = 1;
    harness::updates(1);
    EXPECT_EQ(main_, 2);
    EXPECT_EQ(zxon, 0); // the stage block saw main_ = 2 and did not build
}

TEST(FrameLoop, OpenHintBoxFreezesTheStageUpdate) {
    harness::reset();
    harness::play_section(1, 1, 0);
    tmsgtype = 1;
    harness::updates(1);
    EXPECT_EQ(zxon, 0);
    tmsgtype = 0;
    harness::updates(1);
    EXPECT_EQ(zxon, 1); // built at the first unfrozen play update
}

TEST(FrameLoop, FrameOutsideThePlayAreaIsMasked) {
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::updates(1);
    for (int x = 0; x < 640; x += 7) {
        EXPECT_EQ(harness::pixel(x, 0), 0x000000FFu);
        EXPECT_EQ(harness::pixel(x, 479), 0x000000FFu);
    }
    for (int y = 0; y < 480; y += 7) {
        EXPECT_EQ(harness::pixel(79, y), 0x000000FFu);
        EXPECT_EQ(harness::pixel(560, y), 0x000000FFu);
    }
}

TEST(Splash, ShowsTheLogoCentredOnWhiteFor180Frames) {
    harness::reset();
    long before = platform_frames_presented();
    splash();
    EXPECT_EQ(platform_frames_presented() - before, 180);
    GRRLIB_texImg* logo = GRRLIB_LoadTexture(vek_logo_png, vek_logo_png_size);
    ASSERT_EQ(logo->w, 240u);
    ASSERT_EQ(logo->h, 96u);
    EXPECT_EQ(harness::pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(harness::pixel(639, 479), 0xFFFFFFFFu);
    EXPECT_EQ(harness::pixel(199, 240), 0xFFFFFFFFu);
    for (unsigned y = 0; y < logo->h; y += 5)
        for (unsigned x = 0; x < logo->w; x += 3)
            ASSERT_EQ(harness::pixel(200 + x, 192 + y) | 0xFF, logo->pixels[y * logo->w + x] | 0xFF)
                << x << "," << y;
}

TEST(FrameLoop, ScreenTestsRunInSequenceWithinOneUpdate) {
    // The title's start goes to the intro, whose test comes earlier in the
    // update: the intro's first update waits for the next update.
    harness::reset();
    harness::feed("1 w2\n");
    harness::updates(1);
    EXPECT_EQ(main_, 10);
    EXPECT_EQ(maintm, 0);
    harness::updates(1);
    EXPECT_EQ(maintm, 1);

    // The ending flag is turned into the ending screen before any screen
    // runs, and the ending's block comes after the stage's: both the switch
    // and the ending's first update happen in this update.
    harness::reset();
    harness::play_section(1, 1, 0);
    harness::updates(1);
    ending = 1;
    harness::updates(1);
    EXPECT_EQ(main_, 2);
    EXPECT_EQ(oto[0], 106); // the ending's first update chose its music
}
