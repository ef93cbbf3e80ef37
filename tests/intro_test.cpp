// The intro before every attempt, and the zone banner and screen cover that
// play draws over the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "screen_picture.h"

namespace {

using screen_picture::Picture;

// Colours are 0xRRGGBBAA, so the low byte 0xFF makes both opaque.
constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Goes straight to the intro of section 1-1-0, past the title: main_ 10 is the intro, and maintm
// counts its updates from 0.
void enter_intro() {
    sta = 1, stb = 1, stc = 0;
    main_ = 10;
    maintm = 0;
}

// Draws the present state without running an update, so two pictures differ just by what the test
// changed between them. The pixels are copied, and the next drawing cannot alter them.
std::vector<std::uint32_t> drawn_now() {
    rpaint();
    const std::uint32_t* pixels = GRRLIB_FramePixels();
    return {pixels, pixels + GRRLIB_FRAME_W * GRRLIB_FRAME_H};
}

class Intro : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

TEST_F(Intro, LastsThirtyUpdatesWhateverIsPressedThenRequestsABuild) {
    enter_intro();
    zxon = 1; // left over from the section before a death
    // The three steps last ten scans each, so buttons are held during all thirty updates and none
    // may shorten the intro.
    harness::feed("10 a w2\n10 wright up wminus y\n10 down wleft wa\n");
    for (int update = 1; update <= 29; ++update) {
        harness::updates(1);
        ASSERT_EQ(main_, 10) << "update " << update;
        ASSERT_EQ(maintm, update);
    }
    harness::updates(1);
    // The thirtieth update moves main_ from 10 to 1, restarts the counter and clears the stale
    // zxon. Had it stayed 1, the old section would count as built and would not be built again.
    EXPECT_EQ(main_, 1);
    EXPECT_EQ(maintm, 0);
    EXPECT_EQ(zxon, 0);
    EXPECT_EQ(nokori, 2);
    EXPECT_TRUE(Picture(stage_background_color()).matches(harness::frame()))
        << "the update that ends the intro shows no world yet";
    harness::updates(1);
    EXPECT_EQ(zxon, 1) << "the next update builds the section";
}

TEST_F(Intro, FromTheTitlesStartToTheFirstBuild) {
    harness::feed("1 w2\n");
    // This update reads the press and enters the intro but is not one of its thirty, so a full
    // thirty follow.
    harness::updates(1);
    ASSERT_EQ(main_, 10);
    harness::updates(30);
    EXPECT_EQ(main_, 1);
    EXPECT_EQ(zxon, 0);
    harness::updates(1);
    EXPECT_EQ(zxon, 1);
    EXPECT_EQ(sta, 1);
    EXPECT_EQ(stb, 1);
    EXPECT_EQ(stc, 0);
}

TEST_F(Intro, ShowsTheHeroAndTheLivesEvenAtZeroAndBelow) {
    // Zero and negative counts are written as they are, sign included: -12 shows as "X -12".
    for (int lives : {2, 1, 0, -1, -12}) {
        harness::reset();
        enter_intro();
        nokori = lives;
        harness::updates(1);
        // The expected frame is built from plain black and compared whole, so any further thing
        // drawn would fail the test.
        Picture expected(kBlack);
        expected.sprite(grap[0][0], 190, 190);
        expected.text("X " + std::to_string(lives), 230, 200, kWhite);
        EXPECT_TRUE(expected.matches(harness::frame())) << "lives " << lives;
    }
}

class Overlays : public ::testing::Test {
protected:
    // One update builds the section; the tests then start with zxon at 1 and a world to draw over.
    void SetUp() override {
        harness::reset();
        harness::play_section(1, 1, 0);
        harness::updates(1);
        ASSERT_EQ(zxon, 1);
    }
};

TEST_F(Overlays, TheFirstStageFrameOfTheProgramIsCoveredOnceWithoutRebuild) {
    // SetUp's update drew twice: the first drawing used up the start value 1.
    EXPECT_EQ(blacktm, 0);
    EXPECT_EQ(zxon, 1);
}

// The cover counts drawings, two per update; armed by an area change it
// requests the rebuild in the drawing where it runs out.
TEST_F(Overlays, CoverCountsDrawingsAndRebuildsWhenArmedForIt) {
    struct Case {
        int cover;
        int armed;
        int updates_before_end;
        bool rebuild;
    } cases[] = {{20, 1, 9, true}, {3, 1, 1, true}, {20, 0, 9, false}, {4, 0, 1, false}};
    // Each update takes 2 off the cover. From 20, nine updates leave 2 and the tenth ends it; from
    // 3, one update leaves 1, which the first drawing of the next uses up. Unarmed covers end in
    // the same way but leave zxon at 1.
    for (const Case& c : cases) {
        // Every case starts from a freshly built section, since an armed one leaves it marked for
        // rebuilding.
        SetUp();
        blacktm = c.cover;
        blackx = c.armed;
        harness::updates(c.updates_before_end);
        EXPECT_EQ(blacktm, c.cover - 2 * c.updates_before_end) << "cover " << c.cover;
        EXPECT_EQ(zxon, 1) << "cover " << c.cover;
        // The cover's colour is read from the game's current drawing colour, before the next
        // update can change it.
        const std::uint32_t cover_colour = color;
        EXPECT_TRUE(Picture(cover_colour).matches(harness::frame())) << "covered: " << c.cover;
        harness::updates(1);
        EXPECT_EQ(blacktm, 0) << "cover " << c.cover;
        EXPECT_EQ(zxon, c.rebuild ? 0 : 1) << "cover " << c.cover << " armed " << c.armed;
    }
}

// Ending in the first drawing of an update, the second already has no world.
TEST_F(Overlays, CoverEndingInTheFirstDrawingLeavesTheSecondWithoutWorld) {
    blacktm = 1;
    blackx = 1;
    harness::updates(1);
    EXPECT_EQ(zxon, 0);
    EXPECT_TRUE(Picture(stage_background_color()).matches(harness::frame()));
}

TEST_F(Overlays, ZoneBannerIsWrittenOverTheWorld) {
    mainmsgtype = 0;
    // Nothing but mainmsgtype changes between the two drawings, so the plain world can serve as
    // background for the expected banner.
    const std::vector<std::uint32_t> world = drawn_now();
    mainmsgtype = 1;
    const std::vector<std::uint32_t> with_banner = drawn_now();
    Picture expected(world.data());
    expected.text("WELCOME TO ZODOR ZONE", 126, 100, kWhite);
    for (int x : {88, 231, 374}) expected.text("1", x, 210, kWhite);
    EXPECT_TRUE(expected.matches(with_banner.data()));
    // Guards against a comparison that would accept anything: the frame with the banner must not
    // match the one without it.
    EXPECT_FALSE(Picture(world.data()).matches(with_banner.data()));
}

}  // namespace
