// Speech bubbles and the hint box, on the open field: a message block just
// above the hero's head, a walker further along the floor.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "open_field.h"
#include "pads_script.h"
#include "screen_picture.h"

namespace {

using screen_picture::Picture;
using Frame = std::vector<std::uint32_t>;

constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr int kMessageBlock = 300;
constexpr int kFlyingMessage = 540; // the block variant that shows message 100
constexpr int kBoxLeft = 60, kBoxRight = 420, kBoxTop = 40, kRolledUpBottom = 223;
constexpr int kStepPx = 12;         // the box moves this far per drawing
constexpr int kPhaseDrawings = 15;
// Unrolling, the drawing with the text, rolling up: the drawings of a box.
constexpr int kBoxDrawings = kPhaseDrawings + 1 + kPhaseDrawings;

Frame drawn_now() {
    rpaint();
    const std::uint32_t* pixels = GRRLIB_FramePixels();
    return {pixels, pixels + GRRLIB_FRAME_W * GRRLIB_FRAME_H};
}

std::uint32_t& at(Frame& f, int x, int y) {
    return f[std::size_t(screen_picture::kAreaY + y) * GRRLIB_FRAME_W + screen_picture::kAreaX + x];
}

// The white rows of a play-area column right of every hint text: the box's
// top and bottom edges, nothing else on the open field's sky.
std::vector<int> white_rows(Frame f, int x = 410) {
    std::vector<int> rows;
    for (int y = 0; y < open_field::kFloorY - 100; ++y)
        if (at(f, x, y) == kWhite) rows.push_back(y);
    return rows;
}

std::vector<int> box_edges(int top, int bottom) { return {top, bottom}; }

struct World {
    int ma, mb, mc, md, aa, ab, ad, fx;
    bool operator==(const World&) const = default;
};

class Messages : public ::testing::Test {
protected:
    void SetUp() override { open_field::open(); }

    // Its bottom 25 px above the standing hero's head.
    static void message_block(int variant) {
        const int b = tco;
        tyobi(60, 270, kMessageBlock);
        txtype[b] = variant;
    }
    static int walker() {
        const int s = aco;
        ayobi(30000, 32000, 0, 0, 0, 0, 0);
        harness::updates(6); // onto the floor
        return s;
    }
    // Jumps into the block; the update that opens the box has drawn it twice.
    static void bump_it() {
        harness::feed("8 a\n");
        for (int n = 0; n < 20 && tmsgtype == 0; ++n) harness::updates(1);
        ASSERT_EQ(tmsgtype, 1) << "the jump did not reach the message block";
    }
    static World world(int enemy) { return {ma, mb, mc, md, aa[enemy], ab[enemy], ad[enemy], fx}; }
};

TEST_F(Messages, MessageBlockOpensTheBoxAndPlayStandsStillUntilItHasRolledUp) {
    struct Case {
        int variant, message;
    } cases[] = {{1, 1}, {kFlyingMessage, 100}, {57, 57}};
    for (const Case& c : cases) {
        SetUp();
        const int enemy = walker();
        message_block(c.variant);
        bump_it();
        EXPECT_EQ(tmsg, c.message);
        const World frozen = world(enemy);
        harness::feed("100\n1 w2\n"); // the press comes only long after the box waits
        int updates = 1;
        for (; updates < 40 && tmsgtype != 0; ++updates) {
            const int timer = tmsgtm;
            harness::updates(1);
            ASSERT_EQ(world(enemy), frozen) << "message " << c.message << ", update " << updates;
            if (tmsgtype == 1) {
                EXPECT_EQ(tmsgtm, timer - 2) << "the box counts drawings";
            }
        }
        EXPECT_EQ(updates, (kBoxDrawings + 1) / 2) << "message " << c.message;
        EXPECT_TRUE(pads_script_exhausted()) << "the box waited for the press";
        EXPECT_EQ(tmsgtm, -1);
        harness::updates(1);
        EXPECT_NE(world(enemy), frozen) << "play resumes with the next update";
    }
}

TEST_F(Messages, BoxUnrollsADrawingAtATimeAndRollsUpToAFixedBottom) {
    struct Case {
        int message, start; // start: tmsgy as the message block sets it
    } cases[] = {{1, 300}, {100, 400}, {50, 349}};
    for (const Case& c : cases) {
        SetUp();
        tmsgtype = 1, tmsgtm = kPhaseDrawings, tmsg = c.message, tmsgy = c.start;
        for (int i = 0; i < kPhaseDrawings; ++i)
            ASSERT_EQ(white_rows(drawn_now()), box_edges(kBoxTop, kBoxTop + c.start / 100 + kStepPx * i))
                << "message " << c.message << ", unrolling drawing " << i;
        const int full = (c.start + kPhaseDrawings * kStepPx * 100) / 100;
        EXPECT_EQ(white_rows(drawn_now()), box_edges(kBoxTop, kBoxTop + full)) << "the text's drawing";
        harness::feed("1 w2\n");
        for (int i = 0; i < kPhaseDrawings; ++i)
            ASSERT_EQ(white_rows(drawn_now()), box_edges(kBoxTop + kStepPx * i, kRolledUpBottom))
                << "message " << c.message << ", rolling-up drawing " << i;
        EXPECT_EQ(tmsgtype, 0);
        EXPECT_TRUE(white_rows(drawn_now()).empty()) << "closed";
    }
}

TEST_F(Messages, BoxThatNeverSeesAButtonNeverCloses) {
    // An ended input script while waiting ends the run: a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            open_field::open();
            tmsgtype = 3;
            tmsgtm = kPhaseDrawings;
            harness::feed("20 a\n");
            harness::updates(1);
        },
        ::testing::ExitedWithCode(3), "input script ended");
}

// The shown box over the closed-box frame, with its lines as the font draws them.
TEST_F(Messages, ShownBoxHasItsLinesAtTheirPlaces) {
    struct Case {
        int message, start;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {1, 300,
         {{0, "From the first stage."},
          {1, "Since special items are increased"},
          {2, "be careful!! Also, maybe you can "},
          {3, "use an item."},
          {6, "                       By Tobel"}}},
        {100, 400,
         {{0, "Uhm? Me?"},
          {2, "Noo, it's a very normal "},
          {3, "suggestion block lilke many other"},
          {5, "It's not a suspect block"},
          {6, "                           (Tch...)"}}},
        {42, 341, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        Frame expected = drawn_now();
        const int bottom = kBoxTop + (c.start + kPhaseDrawings * kStepPx * 100) / 100;
        for (int y = kBoxTop; y <= bottom; ++y)
            for (int x = kBoxLeft; x <= kBoxRight; ++x) {
                const bool edge = y == kBoxTop || y == bottom || x == kBoxLeft || x == kBoxRight;
                at(expected, x, y) = edge ? kWhite : kBlack;
            }
        Picture picture(expected.data());
        for (const auto& [k, text] : c.lines) picture.text(text, 66, 46 + 24 * k, kWhite);

        tmsgtype = 1, tmsgtm = kPhaseDrawings, tmsg = c.message, tmsgy = c.start;
        for (int i = 0; i < kPhaseDrawings; ++i) rpaint();
        ASSERT_EQ(tmsgtype, 2);
        EXPECT_TRUE(picture.matches(drawn_now().data())) << "message " << c.message;
    }
}

TEST_F(Messages, HeroBubbleShowsForThirtyDrawingsBesideTheHero) {
    struct Case {
        int number;
        std::string text;
    } cases[] = {{1, "Delicious..."}, {10, "\x90!!!!Wow!!!!"}, {53, "Ah, my legs...!"}, {12, ""}};
    for (const Case& c : cases) {
        SetUp();
        const Frame plain = drawn_now();
        mmsgtype = c.number;
        mmsgtm = 30;
        const int x = (ma + mnobia + 300) / 100, y = mb / 100;
        Picture bubble(plain.data());
        bubble.text(c.text, x - 1, y - 1, kBlack);
        bubble.text(c.text, x + 1, y + 1, kBlack);
        bubble.text(c.text, x, y, kWhite);
        harness::updates(15);
        EXPECT_EQ(mmsgtm, 0);
        EXPECT_TRUE(bubble.matches(harness::frame())) << "bubble " << c.number << " in its 30th drawing";
        harness::updates(1);
        EXPECT_TRUE(Picture(plain.data()).matches(harness::frame())) << "bubble " << c.number << " gone";
    }
}

TEST_F(Messages, EnemyBubbleIsWhiteBesideItsSlotAndOneMimicTauntStandsHigher) {
    struct Case {
        int number;
        std::string text;
        int raised_px;
    } cases[] = {{1001, "Too late!!!", 0}, {31, "Shakiin!!", 8}, {1038, "SUCCA 1038", 0}, {1009, "", 0}};
    for (const Case& c : cases) {
        SetUp();
        const int s = aco;
        ayobi(33000, 28000, 0, 0, 0, 0, 0);
        fx = 2000; // the bubble follows the view like its enemy
        const Frame plain = drawn_now();
        amsgtype[s] = c.number;
        amsgtm[s] = 60;
        Picture bubble(plain.data());
        bubble.text(c.text, (aa[s] + anobia[s] + 300 - fx) / 100, (ab[s] - fy) / 100 - c.raised_px, kWhite);
        EXPECT_TRUE(bubble.matches(drawn_now().data())) << "bubble " << c.number;
        EXPECT_EQ(amsgtm[s], 59);
        aa[s] = -800000; // removed: the bubble still runs down
        rpaint();
        EXPECT_EQ(amsgtm[s], 58);
    }
}

} // namespace
