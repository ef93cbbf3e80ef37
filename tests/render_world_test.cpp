// Pictures of the world during play: each frame is compared, over the whole
// play area, with the sprites of the table composed over the background, so
// a sprite in the wrong place, the wrong sprite or a stray drawing all show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"

namespace {

constexpr int kAreaX = 80, kAreaY = 30, kAreaW = 480, kAreaH = 420;
constexpr std::uint32_t kSky = 0xA0B4FAFF;   // (160, 180, 250)
constexpr std::uint32_t kCave = 0x0A0A0AFF;  // (10, 10, 10)
constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kChainOrange = 0xE67800FF;

enum class Flip { none, mirrored, upside_down };

int channel(std::uint32_t c, int shift) { return int(c >> shift) & 0xFF; }

// What the play area should show: the background with sprites blended on.
class Picture {
public:
    explicit Picture(std::uint32_t background)
        : pixels_(std::size_t(kAreaW) * kAreaH, background), partial_blends_(pixels_.size(), 0) {}

    // A missing sprite has already failed the test (see art below).
    void draw(const GRRLIB_texImg* sprite, int x, int y, Flip flip = Flip::none) {
        if (!sprite) return;
        for (int j = 0; j < int(sprite->h); ++j)
            for (int i = 0; i < int(sprite->w); ++i) {
                const int si = flip == Flip::mirrored ? int(sprite->w) - 1 - i : i;
                const int sj = flip == Flip::upside_down ? int(sprite->h) - 1 - j : j;
                blend(x + i, y + j, sprite->pixels[std::size_t(sj) * sprite->w + si]);
            }
    }

    // Compares with the play area of a 640x480 frame; every blend of a
    // partly transparent texel may be off by rounding.
    ::testing::AssertionResult matches(const std::uint32_t* frame) const {
        int wrong = 0;
        std::string first;
        for (int y = 0; y < kAreaH; ++y)
            for (int x = 0; x < kAreaW; ++x) {
                const std::size_t k = std::size_t(y) * kAreaW + x;
                const std::uint32_t got = frame[std::size_t(kAreaY + y) * GRRLIB_FRAME_W + kAreaX + x];
                if (close(got, pixels_[k], 2 * partial_blends_[k])) continue;
                if (wrong++ == 0)
                    first = "first at play-area (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
    }

    bool differs_from(const Picture& other) const { return pixels_ != other.pixels_; }

private:
    static bool close(std::uint32_t a, std::uint32_t b, int tolerance) {
        for (int shift : {24, 16, 8})
            if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
        return true;
    }

    void blend(int x, int y, std::uint32_t texel) {
        if (x < 0 || y < 0 || x >= kAreaW || y >= kAreaH) return;
        const int a = channel(texel, 0);
        if (a == 0) return;
        const std::size_t k = std::size_t(y) * kAreaW + x;
        std::uint32_t out = 0xFF;
        for (int shift : {24, 16, 8}) {
            const int mixed = (channel(texel, shift) * a + channel(pixels_[k], shift) * (255 - a) + 127) / 255;
            out |= std::uint32_t(mixed) << shift;
        }
        pixels_[k] = out;
        if (a != 255) ++partial_blends_[k];
    }

    std::vector<std::uint32_t> pixels_;
    std::vector<int> partial_blends_;
};

const GRRLIB_texImg* art(int index, int family) {
    const GRRLIB_texImg* sprite = grap[index][family];
    EXPECT_NE(sprite, nullptr) << "no sprite grap[" << index << "][" << family << "]";
    return sprite;
}

class RenderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        stagecls();
        main_ = 1;
        zxon = 1;
        stagecolor = 1;
        mb = -80000000; // the hero out of sight unless a test shows it
    }
    static const std::uint32_t* drawn_frame() {
        rpaint();
        GRRLIB_Render();
        return harness::frame();
    }
    static void place_block(int slot, int x, int y, int kind, int variant) {
        ta[slot] = x;
        tb[slot] = y;
        ttype[slot] = kind;
        txtype[slot] = variant;
    }
    static void place_enemy(int slot, int kind, int variant, int facing) {
        aa[slot] = fx + 20000;
        ab[slot] = 20000;
        anobia[slot] = 3000;
        anobib[slot] = 3000;
        atype[slot] = kind;
        axtype[slot] = variant;
        amuki[slot] = facing;
    }
};

TEST_F(RenderWorld, BackgroundAndSlipperyGroundFollowTheStageColour) {
    struct Case {
        int stage_color;
        std::uint32_t fill;
        int slippery;
    } cases[] = {{1, kSky, 0},  {3, kSky, 0},   {5, kSky, 1},   {2, kCave, 0},
                 {4, kCave, 0}, {0, kBlack, 0}, {6, kBlack, 0}, {-1, kBlack, 0}};
    for (const Case& c : cases) {
        SetUp();
        stagecolor = c.stage_color;
        mrzimen = 1 - c.slippery;
        EXPECT_TRUE(Picture(c.fill).matches(drawn_frame())) << "stagecolor " << c.stage_color;
        EXPECT_EQ(mrzimen, c.slippery) << "stagecolor " << c.stage_color;
    }
}

TEST_F(RenderWorld, NothingOfTheWorldBeforeTheSectionIsBuilt) {
    place_block(0, 9000, 9000, 1, 0);
    ma = 10000;
    mb = 20000;
    zxon = 0;
    EXPECT_TRUE(Picture(kSky).matches(drawn_frame()));
}

TEST_F(RenderWorld, BlockShowsItsSpriteAtItsTilePosition) {
    struct Case {
        int kind, variant, stage_color, index, family, dx, dy;
    } cases[] = {
        {1, 0, 1, 1, 1, 0, 0},     {1, 0, 3, 1, 1, 0, 0},     {1, 0, 2, 31, 1, 0, 0},
        {1, 0, 4, 61, 1, 0, 0},    {1, 0, 5, 91, 1, 0, 0},    {6, 0, 1, 6, 1, 0, 0},
        {100, 0, 1, 2, 1, 0, 0},   {116, 0, 2, 32, 1, 0, 0},  {104, 1, 1, 2, 1, 0, 0},
        {104, 0, 4, 61, 1, 0, 0},  {112, 0, 1, 1, 1, 0, 0},   {114, 1, 1, 2, 1, 0, 0},
        {115, 0, 1, 3, 1, 0, 0},   {115, 1, 1, 1, 1, 0, 0},   {115, 3, 2, 31, 1, 0, 0},
        {124, 0, 1, 3, 1, 0, 0},   {117, 1, 1, 4, 5, 0, 0},   {117, 3, 1, 3, 5, 0, 0},
        {120, 0, 4, 16, 1, 3, 2},  {130, 0, 1, 10, 5, 0, 0},  {131, 0, 1, 11, 5, 0, 0},
        {300, 0, 1, 1, 5, 0, 0},   {400, 0, 1, 2, 5, 0, 0},   {800, 0, 1, 0, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        stagecolor = c.stage_color;
        fx = 60000;
        // 150.5 and 270.99 px into the view: positions truncate.
        place_block(7, fx + 15050, 27099, c.kind, c.variant);
        const GRRLIB_texImg* sprite = art(c.index, c.family);
        ASSERT_NE(sprite, nullptr);
        Picture expected(c.stage_color == 2 || c.stage_color == 4 ? kCave : kSky);
        const Picture empty = expected;
        expected.draw(sprite, 150 + c.dx, 270 + c.dy);
        ASSERT_TRUE(expected.differs_from(empty)) << "grap[" << c.index << "][" << c.family << "] shows nothing";
        EXPECT_TRUE(expected.matches(drawn_frame())) << "ttype " << c.kind << " txtype " << c.variant
                                                     << " stagecolor " << c.stage_color;
    }
}

TEST_F(RenderWorld, HiddenAndUnknownBlocksShowNothing) {
    struct Case {
        int kind, variant;
    } cases[] = {{104, 2}, {117, 0}, {117, 2}, {100, 10}, {114, 0}, {105, 0}, {110, 0}, {118, 0}, {120, 1}};
    for (const Case& c : cases) {
        SetUp();
        place_block(0, 15000, 27000, c.kind, c.variant);
        EXPECT_TRUE(Picture(kSky).matches(drawn_frame())) << "ttype " << c.kind << " txtype " << c.variant;
    }
}

TEST_F(RenderWorld, HeroIsMirroredWhenFacingLeft) {
    struct Case {
        const char* what;
        int state, standing, walk_frame, facing, index;
    } cases[] = {
        {"standing, facing right", 0, 1, 0, 1, 0}, {"standing, facing left", 0, 1, 0, 0, 0},
        {"walking, facing left", 0, 1, 1, 0, 1},   {"in the air, facing right", 0, 0, 1, 1, 2},
        {"in the air, facing left", 0, 0, 0, 0, 2}, {"dead, facing left", 200, 1, 0, 0, 3},
        {"giant, facing right", 1, 0, 0, 1, 41},
    };
    for (const Case& c : cases) {
        SetUp();
        ma = 15000;
        mb = 30099;
        mtype = c.state;
        mzimen = c.standing;
        mact = c.walk_frame;
        mmuki = c.facing;
        const GRRLIB_texImg* sprite = art(c.index, 0);
        ASSERT_NE(sprite, nullptr);
        Picture plain(kSky), mirrored(kSky);
        plain.draw(sprite, 150, 300);
        mirrored.draw(sprite, 150, 300, Flip::mirrored);
        ASSERT_TRUE(plain.differs_from(mirrored)) << c.what << ": the picture reads the same both ways";
        EXPECT_TRUE((c.facing == 0 ? mirrored : plain).matches(drawn_frame())) << c.what;
        EXPECT_EQ(mirror, 0) << c.what;
    }
}

TEST_F(RenderWorld, WalkFrameChangesEveryTwentyPixelsOfTravel) {
    struct Case {
        int travelled, frame, travelled_after, frame_after;
    } cases[] = {{1999, 0, 1999, 0}, {2000, 0, 0, 1}, {3999, 1, 1999, 0}, {4500, 1, 500, 1}};
    for (const Case& c : cases) {
        SetUp();
        mactp = c.travelled;
        mact = c.frame;
        drawn_frame(); // one update draws twice
        drawn_frame();
        EXPECT_EQ(mactp, c.travelled_after) << "from " << c.travelled;
        EXPECT_EQ(mact, c.frame_after) << "from " << c.travelled;
    }
}

TEST_F(RenderWorld, EnemiesFaceLeftItemsNeverTurnAndFlippedOnesShowOnlyFlipped) {
    struct Case {
        const char* what;
        int kind, variant, facing;
        Flip flip;
    } cases[] = {
        {"enemy facing left", 0, 0, 0, Flip::none},
        {"enemy turned right", 0, 0, 1, Flip::mirrored},
        {"item turned right", 100, 0, 1, Flip::none},
        {"upside-down enemy", 3, 1, 0, Flip::upside_down},
    };
    for (const Case& c : cases) {
        SetUp();
        fx = 30000;
        place_enemy(0, c.kind, c.variant, c.facing);
        const GRRLIB_texImg* sprite = art(c.kind, 3);
        ASSERT_NE(sprite, nullptr);
        Picture expected(kSky);
        if (c.flip == Flip::upside_down)
            expected.draw(sprite, 200 + 13 - int(sprite->w) / 2, 200 + 15 - int(sprite->h) / 2, c.flip);
        else
            expected.draw(sprite, 200, 200, c.flip);
        EXPECT_TRUE(expected.matches(drawn_frame())) << c.what;
    }
}

TEST_F(RenderWorld, FireChainBallsReachOutFromTheCentre) {
    // With axtype 105 six balls, 18 px apart; the timer turns the chain half a
    // degree per step, and kind 88 turns the other way.
    struct Case {
        int kind, timer, step_x, step_y;
    } cases[] = {{87, 0, 1, 0}, {88, 0, -1, 0}, {87, 180, 0, 1}, {88, 180, 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        place_enemy(0, c.kind, 105, 0);
        anobia[0] = anobib[0] = 0;
        atm[0] = c.timer;
        const std::uint32_t* frame = drawn_frame();
        auto at = [&](int k) {
            const int x = kAreaX + 200 + 18 * k * c.step_x, y = kAreaY + 200 + 18 * k * c.step_y;
            return frame[std::size_t(y) * GRRLIB_FRAME_W + x];
        };
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(at(k), kChainOrange) << "kind " << c.kind << " ball " << k;
        EXPECT_EQ(at(6), kSky) << "kind " << c.kind << ": a seventh ball";
    }
}

TEST_F(RenderWorld, FallingCeilingTilesOverlapByOnePixel) {
    struct Case {
        int width, tiles;
    } cases[] = {{3000, 2}, {2999, 1}, {9000, 4}, {-3000, 0}};
    for (const Case& c : cases) {
        SetUp();
        sa[0] = 10000;
        sb[0] = 10000;
        sc[0] = c.width;
        sd[0] = 3000;
        stype[0] = 51;
        sxtype[0] = 0;
        Picture expected(kSky);
        for (int p = 0; p < c.tiles; ++p) expected.draw(art(1, 1), 100 + 29 * p, 100);
        EXPECT_TRUE(expected.matches(drawn_frame())) << "width " << c.width;
    }
}

}  // namespace
