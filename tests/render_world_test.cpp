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

// The play area is 480x420 px with its corner at (80, 30) of the 640x480 frame, which leaves 80 px
// at either side and 30 px above and below. Expected pictures and probes count from that corner,
// so each read of a frame must add kAreaX and kAreaY.
constexpr int kAreaX = 80, kAreaY = 30, kAreaW = 480, kAreaH = 420;
// Colours are packed as red, green, blue, alpha from the high byte down: 0xA0, 0xB4, 0xFA are 160,
// 180, 250, and the low byte 0xFF means opaque.
constexpr std::uint32_t kSky = 0xA0B4FAFF;   // (160, 180, 250)
constexpr std::uint32_t kCave = 0x0A0A0AFF;  // (10, 10, 10)
constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kChainOrange = 0xE67800FF;

enum class Flip { none, mirrored, upside_down };

// Shift 24 gives red, 16 green, 8 blue and 0 alpha. The mask comes after the conversion to int, so
// a colour with its top bit set still yields 0 to 255.
int channel(std::uint32_t c, int shift) { return int(c >> shift) & 0xFF; }

// What the play area should show: the background with sprites blended on.
class Picture {
public:
    // The size of partial_blends_ is taken from pixels_, which works because pixels_ is the first
    // of the two members declared; members are initialised in that order whatever the list says.
    explicit Picture(std::uint32_t background)
        : pixels_(std::size_t(kAreaW) * kAreaH, background), partial_blends_(pixels_.size(), 0) {}

    // A missing sprite has already failed the test (see art below).
    void draw(const GRRLIB_texImg* sprite, int x, int y, Flip flip = Flip::none) {
        if (!sprite) return;
        for (int j = 0; j < int(sprite->h); ++j)
            for (int i = 0; i < int(sprite->w); ++i) {
                // A flipped axis reads the source from its far end: in a sprite 30 px wide, column
                // 0 of the picture takes source column 29.
                const int si = flip == Flip::mirrored ? int(sprite->w) - 1 - i : i;
                const int sj = flip == Flip::upside_down ? int(sprite->h) - 1 - j : j;
                // Clipping is left to blend, so a sprite may hang over any edge of the play area.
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
                // A pixel touched by no partly transparent texel must match exactly; one that took
                // three of them may be off by 6 in each colour channel.
                if (close(got, pixels_[k], 2 * partial_blends_[k])) continue;
                // Only the first mismatch is described, but all are counted, so the message tells
                // a single stray pixel from a sprite out of place.
                if (wrong++ == 0)
                    first = "first at play-area (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
    }

    // Lets a test prove that its expected picture can fail at all: a sprite that leaves no trace,
    // or looks the same when mirrored, would match a wrong drawing too.
    bool differs_from(const Picture& other) const { return pixels_ != other.pixels_; }

private:
    // Compares red, green and blue only; alpha plays no part.
    static bool close(std::uint32_t a, std::uint32_t b, int tolerance) {
        for (int shift : {24, 16, 8})
            if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
        return true;
    }

    // Lays one texel over the picture. Texels outside the play area and fully clear ones leave
    // both the pixel and its blend count untouched.
    void blend(int x, int y, std::uint32_t texel) {
        if (x < 0 || y < 0 || x >= kAreaW || y >= kAreaH) return;
        const int a = channel(texel, 0);
        if (a == 0) return;
        const std::size_t k = std::size_t(y) * kAreaW + x;
        std::uint32_t out = 0xFF;
        for (int shift : {24, 16, 8}) {
            // Source-over mixing, where adding 127 rounds to the nearest value. Texel 200 at alpha
            // 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. At alpha 255 the texel comes
            // through unchanged, so opaque sprites need no tolerance.
            const int mixed = (channel(texel, shift) * a + channel(pixels_[k], shift) * (255 - a) + 127) / 255;
            out |= std::uint32_t(mixed) << shift;
        }
        pixels_[k] = out;
        if (a != 255) ++partial_blends_[k];
    }

    std::vector<std::uint32_t> pixels_;
    // For each pixel, how many partly transparent texels were mixed in; matches turns this into
    // the pixel's tolerance.
    std::vector<int> partial_blends_;
};

// A missing sprite is recorded as a failure but still returned as null, and the test goes on.
// Callers that read the sprite themselves must stop with ASSERT_NE; those that only hand it to
// Picture::draw need not. The indices are not checked against the table's bounds.
const GRRLIB_texImg* art(int index, int family) {
    const GRRLIB_texImg* sprite = grap[index][family];
    EXPECT_NE(sprite, nullptr) << "no sprite grap[" << index << "][" << family << "]";
    return sprite;
}

// Each test fills a few slots of an otherwise empty section, draws once and compares. Tests that
// loop over cases call SetUp again for each one, so that no object, camera position or colour
// carries over from the case before.
class RenderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        harness::empty_section();
        stagecolor = 1;
        blacktm = 0;    // no screen cover over the world
        // World positions are in hundredths of a pixel, so this puts the hero 800000 px above the
        // view.
        mb = -80000000; // the hero out of sight unless a test shows it
    }
    // The order matters: rpaint draws, GRRLIB_Render presents, and only then does the harness's
    // frame hold this drawing and not the one before.
    static const std::uint32_t* drawn_frame() {
        rpaint();
        GRRLIB_Render();
        return harness::frame();
    }
    // The position is a world position, so a test with the camera moved must add fx itself.
    static void place_block(int slot, int x, int y, int kind, int variant) {
        ta[slot] = x;
        tb[slot] = y;
        ttype[slot] = kind;
        txtype[slot] = variant;
    }
    // Puts a 30x30 px enemy at (200, 200) of the view. The camera's fx is read here, so a test
    // that scrolls must set it before the call.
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
        // The value mrzimen must hold after the drawing: 1 for colour 5 and 0 for the others.
        int slippery;
    } cases[] = {{1, kSky, 0},  {3, kSky, 0},   {5, kSky, 1},   {2, kCave, 0},
                 {4, kCave, 0}, {0, kBlack, 0}, {6, kBlack, 0}, {-1, kBlack, 0}};
    for (const Case& c : cases) {
        SetUp();
        stagecolor = c.stage_color;
        // Starts from the opposite of the expected value, so the check below passes only if the
        // drawing itself writes mrzimen.
        mrzimen = 1 - c.slippery;
        EXPECT_TRUE(Picture(c.fill).matches(drawn_frame())) << "stagecolor " << c.stage_color;
        EXPECT_EQ(mrzimen, c.slippery) << "stagecolor " << c.stage_color;
    }
}

TEST_F(RenderWorld, NothingOfTheWorldBeforeTheSectionIsBuilt) {
    // The block and the hero both stand well within the view, so a plain sky can only come from
    // zxon being 0.
    place_block(0, 9000, 9000, 1, 0);
    ma = 10000;
    mb = 20000;
    zxon = 0;
    EXPECT_TRUE(Picture(kSky).matches(drawn_frame()));
}

TEST_F(RenderWorld, BlockShowsItsSpriteAtItsTilePosition) {
    struct Case {
        // The sprite expected is grap[index][family], moved by (dx, dy) from the block's corner.
        // Kind 1 shows the block sets 30 entries apart: 1 for colours 1 and 3, 31 for colour 2, 61
        // for colour 4 and 91 for colour 5. Not every kind follows that: kind 120 in colour 4
        // shows entry 16.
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
        // With the camera 600 px along, a drawing that forgot to subtract fx would put the block
        // at 750 px, outside the 480 px view.
        fx = 60000;
        // 150.5 and 270.99 px into the view: positions truncate.
        place_block(7, fx + 15050, 27099, c.kind, c.variant);
        const GRRLIB_texImg* sprite = art(c.index, c.family);
        ASSERT_NE(sprite, nullptr);
        Picture expected(c.stage_color == 2 || c.stage_color == 4 ? kCave : kSky);
        const Picture empty = expected;
        expected.draw(sprite, 150 + c.dx, 270 + c.dy);
        // If the sprite were wholly clear, the expected picture would be bare background and a
        // block never drawn would pass.
        ASSERT_TRUE(expected.differs_from(empty)) << "grap[" << c.index << "][" << c.family << "] shows nothing";
        EXPECT_TRUE(expected.matches(drawn_frame())) << "ttype " << c.kind << " txtype " << c.variant
                                                     << " stagecolor " << c.stage_color;
    }
}

TEST_F(RenderWorld, HiddenAndUnknownBlocksShowNothing) {
    struct Case {
        // Several of these kinds do show in another variant: 104 with 0 or 1, 114 with 1, 117 with
        // 1 or 3, 120 with 0 and 100 with 0. The pairs mark where the variant switches the drawing
        // off.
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
        // The order in which the fields decide shows in the cases: mtype 200 gives picture 3
        // although the hero stands, mtype 1 gives 41 although he does not, and in the air the
        // picture is 2 for either walk frame.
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
        // Both versions are composed, so the test can first show that they differ; with a
        // symmetric sprite the facing could not be told from the frame.
        mirrored.draw(sprite, 150, 300, Flip::mirrored);
        ASSERT_TRUE(plain.differs_from(mirrored)) << c.what << ": the picture reads the same both ways";
        EXPECT_TRUE((c.facing == 0 ? mirrored : plain).matches(drawn_frame())) << c.what;
        // The flip setting must be back at 0 after the frame, or what is drawn next would come out
        // mirrored.
        EXPECT_EQ(mirror, 0) << c.what;
    }
}

TEST_F(RenderWorld, WalkFrameChangesEveryTwentyPixelsOfTravel) {
    struct Case {
        // From 4500 and frame 1, two changes use up 4000: the frame goes to 0 and back to 1, and
        // 500 is left. From 1999 nothing happens, as the change needs a full 2000.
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
        // Set before place_enemy, which adds fx to the position; the enemy then stands at 500 px
        // in the section and at 200 px in the view.
        fx = 30000;
        place_enemy(0, c.kind, c.variant, c.facing);
        const GRRLIB_texImg* sprite = art(c.kind, 3);
        ASSERT_NE(sprite, nullptr);
        Picture expected(kSky);
        // The upside-down picture is centred on a point 13 px right of and 15 px below the enemy's
        // corner, whatever the sprite's size. A 30x30 sprite would start at (198, 200).
        if (c.flip == Flip::upside_down)
            expected.draw(sprite, 200 + 13 - int(sprite->w) / 2, 200 + 15 - int(sprite->h) / 2, c.flip);
        else
            expected.draw(sprite, 200, 200, c.flip);
        EXPECT_TRUE(expected.matches(drawn_frame())) << c.what;
    }
}

// One object of a layer, 150.5 px into the scrolled view and 200.99 px down;
// index -1: a picture the table does not hold, so nothing shows.
TEST_F(RenderWorld, LayersPickTheirPictureByKindAndStageColour) {
    // Selects which of the game's object tables a case fills; the others stay empty, so a single
    // object can show.
    enum Layer { scenery, effect, enemy, trap };
    struct Case {
        const char* what;
        Layer layer;
        int kind, variant, stage_color, index, family, dx;
        Flip flip;
    } cases[] = {
        {"hill", scenery, 0, 0, 1, 0, 4, 0, Flip::none},
        {"kind 3 stands 5 px left", scenery, 3, 0, 1, 3, 4, -5, Flip::none},
        {"no icy tuft in the table", scenery, 1, 0, 5, -1, 4, 0, Flip::none},
        {"tuft elsewhere", scenery, 1, 0, 3, 1, 4, 0, Flip::none},
        {"coin pop", effect, 0, 0, 1, 0, 2, 0, Flip::none},
        {"left lift half", effect, 2, 0, 1, 0, 5, 0, Flip::none},
        {"right lift half", effect, 3, 0, 1, 0, 5, 0, Flip::mirrored},
        {"arms up in its pose", enemy, 6, 15, 1, 150, 3, 0, Flip::none},
        {"arms down between", enemy, 6, 20, 1, 6, 3, 0, Flip::none},
        {"kind 30, second variant", enemy, 30, 1, 1, 155, 3, 0, Flip::none},
        {"kind 81 uncovered", enemy, 81, 1, 1, 130, 3, 0, Flip::none},
        {"block mimic in the cave set", enemy, 82, 0, 2, 35, 1, 0, Flip::none},
        {"block mimic, variant 2", enemy, 82, 2, 1, 1, 5, 0, Flip::none},
        {"kind 200", enemy, 200, 0, 1, 0, 3, 0, Flip::none},
        {"midpoint flag", trap, 500, 0, 1, 20, 4, 0, Flip::none},
    };
    for (const Case& c : cases) {
        SetUp();
        stagecolor = c.stage_color;
        fx = 60000;
        const int x = fx + 15050, y = 20099;
        if (c.layer == scenery) na[0] = x, nb[0] = y, ntype[0] = c.kind;
        if (c.layer == effect) eyobi(x, y, 0, 0, 0, 0, 3000, 3000, c.kind, 10);
        if (c.layer == enemy) {
            place_enemy(0, c.kind, c.variant, 0);
            // Replaces the position place_enemy chose with the one shared by all layers. The
            // variant goes into the timer as well as into axtype, so a case can drive a kind by
            // either: for kind 6, 15 gives the pose and 20 the ordinary picture.
            aa[0] = x, ab[0] = y, atm[0] = c.variant;
        }
        if (c.layer == trap) sa[0] = x, sb[0] = y, sc[0] = 3000, sd[0] = 3000, stype[0] = c.kind;
        Picture expected(c.stage_color == 2 ? kCave : kSky);
        // With no sprite expected, the bare background is compared, which fails if anything at all
        // is drawn.
        if (c.index >= 0) {
            const GRRLIB_texImg* sprite = art(c.index, c.family);
            ASSERT_NE(sprite, nullptr) << c.what;
            expected.draw(sprite, 150 + c.dx, 200, c.flip);
        }
        EXPECT_TRUE(expected.matches(drawn_frame())) << c.what;
    }
}

// Probed 30 px into a lift at (100, 200): near its top, and 13 px down,
// which is still inside a 14 px lift but below a 12 px one.
TEST_F(RenderWorld, LiftsTakeTheirColourAndThicknessFromTheirKind) {
    struct Case {
        int kind, width;
        // Colours expected at the two probes; kSky means no lift there. Kind 1 is the thin one,
        // with sky at the lower probe. For kind 12, a width of 5000 shows and 4999 does not, and a
        // width of 99 is less than one pixel.
        std::uint32_t top, low;
    } cases[] = {
        {0, 6000, 0xDCDC00FF, 0xDCDC00FF},  {1, 6000, 0xDCDC00FF, kSky},       {2, 6000, 0x00DC00FF, 0x00DC00FF},
        {3, 6000, 0x00DC00FF, 0x00DC00FF},  {21, 6000, 0xB4B4B4FF, 0xB4B4B4FF}, {12, 5000, 0x00C800FF, 0x00C800FF},
        {12, 4999, kSky, kSky},             {17, 6000, kSky, kSky},             {0, 99, kSky, kSky},
    };
    for (const Case& c : cases) {
        SetUp();
        sra[0] = 10000, srb[0] = 20000, src[0] = c.width, srsp[0] = c.kind;
        const std::uint32_t* frame = drawn_frame();
        // Takes a row of the play area; the column is fixed at 130, 30 px in from the lift's left
        // edge.
        auto at = [&](int y) { return frame[std::size_t(kAreaY + y) * GRRLIB_FRAME_W + kAreaX + 130]; };
        EXPECT_EQ(at(203), c.top) << "srsp " << c.kind << " width " << c.width;
        EXPECT_EQ(at(213), c.low) << "srsp " << c.kind << " width " << c.width;
    }
}

TEST_F(RenderWorld, FireChainBallsReachOutFromTheCentre) {
    // With axtype 105 six balls, 18 px apart; the timer turns the chain half a
    // degree per step, and kind 88 turns the other way.
    struct Case {
        // The unit step from one ball to the next. 180 timer steps are 90 degrees: kind 87 goes
        // from right to down and kind 88 from left to down, so both point down then, having turned
        // opposite ways.
        int kind, timer, step_x, step_y;
    } cases[] = {{87, 0, 1, 0}, {88, 0, -1, 0}, {87, 180, 0, 1}, {88, 180, 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        place_enemy(0, c.kind, 105, 0);
        // Without a body size the chain's centre is the enemy's own position, (200, 200) in the
        // view, where ball 0 is probed.
        anobia[0] = anobib[0] = 0;
        atm[0] = c.timer;
        const std::uint32_t* frame = drawn_frame();
        auto at = [&](int k) {
            const int x = kAreaX + 200 + 18 * k * c.step_x, y = kAreaY + 200 + 18 * k * c.step_y;
            return frame[std::size_t(y) * GRRLIB_FRAME_W + x];
        };
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(at(k), kChainOrange) << "kind " << c.kind << " ball " << k;
        // The next ball would be centred 108 px out, 18 px beyond the last one.
        EXPECT_EQ(at(6), kSky) << "kind " << c.kind << ": a seventh ball";
    }
}

TEST_F(RenderWorld, FallingCeilingTilesOverlapByOnePixel) {
    struct Case {
        // The counts follow width / 3000 + 1 in whole numbers: 3000 gives 2, 2999 gives 1, 9000
        // gives 4 and -3000 gives 0.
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
        // Tiles start every 29 px, at 100, 129, 158 and 187 for the widest case, drawn left to
        // right so that each lies over the last column of the one before.
        for (int p = 0; p < c.tiles; ++p) expected.draw(art(1, 1), 100 + 29 * p, 100);
        EXPECT_TRUE(expected.matches(drawn_frame())) << "width " << c.width;
    }
}

// Section 1-1-0 as built and drawn by the game. Only fully opaque texels
// are compared, as they show the sprite exactly whatever lies under it, and
// only where nothing drawn later (blocks, trap objects) may cover them.
class SectionFrame : public ::testing::Test {
protected:
    struct Rect {
        int x, y, w, h;
        // The right and bottom edges are exclusive, so a rectangle of no width or height holds no
        // point.
        bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    using Covers = std::vector<Rect>;

    // This only selects the section; its objects are built by the first update. A test must run at
    // least one before it reads the slots or the frame.
    void SetUp() override {
        harness::reset();
        harness::play_section(1, 1, 0);
    }

    // Checks a sprite at (x, y) of the play area and stops at the first wrong texel. The sprite
    // must not be null and must lie inside the play area, as neither is checked here.
    static ::testing::AssertionResult opaque_texels_shown(const GRRLIB_texImg* sprite, int x, int y, bool mirrored,
                                                          const Covers& covers) {
        const std::uint32_t* frame = harness::frame();
        int opaque = 0, compared = 0;
        for (int j = 0; j < int(sprite->h); ++j)
            for (int i = 0; i < int(sprite->w); ++i) {
                const int si = mirrored ? int(sprite->w) - 1 - i : i;
                const std::uint32_t texel = sprite->pixels[std::size_t(j) * sprite->w + si];
                if ((texel & 0xFF) != 0xFF) continue;
                ++opaque;
                const int px = x + i, py = y + j;
                if (std::any_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.holds(px, py); }))
                    continue;
                const std::uint32_t got = frame[std::size_t(kAreaY + py) * GRRLIB_FRAME_W + kAreaX + px];
                if (got != texel)
                    return ::testing::AssertionFailure() << "texel (" << si << ", " << j << ") not at (" << px << ", "
                                                         << py << ")";
                ++compared;
            }
        // Too little evidence counts as failure: with 900 opaque texels, 450 compared are enough
        // and 449 are not. The test for 0 catches a sprite with no opaque texel, which the second
        // condition would let through.
        if (compared == 0 || compared * 2 < opaque)
            return ::testing::AssertionFailure() << "only " << compared << " of " << opaque << " opaque texels in sight";
        return ::testing::AssertionSuccess();
    }

    // Truncates as the game does, and takes 32 px instead of the tile's 30 to leave room for
    // pictures set a little off the corner.
    static Rect block_rect(int t) { return {(ta[t] - fx) / 100, (tb[t] - fy) / 100, 32, 32}; }

    // Later blocks and every trap object (with room for their tiles and rims).
    static Covers drawn_after_block(int t) {
        Covers covers;
        // Blocks are drawn in slot order, so those in lower slots lie underneath and cannot hide
        // this one. Passing -1 as t takes in every block. Slots more than 800 px left of the
        // section's start are treated as unused.
        for (int u = t + 1; u < T_BLOCK; ++u)
            if (ta[u] > -80000) covers.push_back(block_rect(u));
        for (int s = 0; s < T_TRAP; ++s)
            if (sa[s] > -80000)
                covers.push_back({(sa[s] - fx) / 100, (sb[s] - fy) / 100, std::max(sc[s] / 100, 60) + 32,
                                  sd[s] / 100 + 32});
        return covers;
    }
};

TEST_F(SectionFrame, BlocksShowTheirSpriteAtTheirTilePosition) {
    harness::updates(1);
    int checked = 0;
    for (int t = 0; t < T_BLOCK; ++t) {
        const Rect r = block_rect(t);
        // The plain kinds with a picture in every block set.
        const bool plain = ttype[t] == 8 || ttype[t] == 10 || (ttype[t] >= 0 && ttype[t] <= 6);
        // Kinds 100 to 103 share picture 2, except in variant 10, which shows nothing.
        const bool question = ttype[t] >= 100 && ttype[t] <= 103 && txtype[t] != 10;
        // Only blocks whose whole 32 px square is in view are judged, so the corner may be at 448
        // px across and 388 px down at most. This also drops unused slots, which lie far to the
        // left.
        if (!(plain || question) || r.x < 0 || r.y < 0 || r.x > kAreaW - 32 || r.y > kAreaH - 32) continue;
        const GRRLIB_texImg* sprite = art(plain ? ttype[t] : 2, 1);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(opaque_texels_shown(sprite, r.x, r.y, false, drawn_after_block(t))) << "block slot " << t;
        ++checked;
    }
    // Without a minimum, a section that built no blocks would pass with nothing compared.
    EXPECT_GE(checked, 10) << "too few blocks in the opening view to judge";
}

TEST_F(SectionFrame, HeroWalkingLeftIsMirrored) {
    // The script's counts, 1 and 6, add up to the 7 updates run next, so the frame examined is the
    // last one with left held.
    harness::feed("1\n6 left\n");
    harness::updates(7);
    // The sprite chosen below is right only for a hero who faces left and stands on the ground, so
    // the test stops here if either does not hold.
    ASSERT_EQ(mmuki, 0);
    ASSERT_EQ(mzimen, 1);
    const GRRLIB_texImg* sprite = art(mact == 1 ? 1 : 0, 0);
    ASSERT_NE(sprite, nullptr);
    Covers covers = drawn_after_block(-1);
    // Enemies may overlap the hero as well, so each adds a 64x64 px cover to those of all blocks
    // and trap objects.
    for (int a = 0; a < T_ENEMY; ++a)
        if (aa[a] > -80000) covers.push_back({(aa[a] - fx) / 100, (ab[a] - fy) / 100, 64, 64});
    // The hero's ma and mb are already view positions, so unlike blocks and enemies they are used
    // without subtracting fx and fy.
    EXPECT_TRUE(opaque_texels_shown(sprite, ma / 100, mb / 100, true, covers));
    EXPECT_FALSE(opaque_texels_shown(sprite, ma / 100, mb / 100, false, covers));
}

}  // namespace
