// Trap objects, one pass at a time on an emptied world: the solid pieces and
// the falling ones, pipe entries, the triggers, the goal pole, midpoint flags
// and the mimic fountain.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game.h"
#include "harness.h"
#include "main.h"

namespace {

// Every object of these tests stands here, in world and (fx = 0) screen units.
constexpr int kX = 20000, kY = 30000;
// Where a spent trigger's x is parked. Midpoint flags and gap wideners use other values, -80000000
// and -8000000, so this constant fits the enemy and event triggers alone.
constexpr int kFiredTrigger = -800000000;

// Values of stype, which selects what an object does. The variant in sxtype then refines it, and
// the same variant number means different things for different kinds.
constexpr int kSolid = 1, kSidePipe = 40, kPipe = 50, kFallingCeiling = 51, kDroppingFloor = 52,
              kRisingEnemy = 100, kFallingEnemy = 101, kEvent = 102, kBullet = 103, kVolley = 104,
              kGapWidener = 105, kFountain = 180, kHeroOnly = 200, kGoalPole = 300,
              kMidpointFlag = 500;

// Fills one slot of the trap tables. sr and sgtype are cleared as well, so a falling piece starts
// at rest and a fountain gets period 0. A test that wants another starting condition must set them
// after this call.
void put_trap(int s, int kind, int variant, int width, int height, int x = kX, int y = kY) {
    sa[s] = x;
    sb[s] = y;
    sc[s] = width;
    sd[s] = height;
    stype[s] = kind;
    sxtype[s] = variant;
    sr[s] = 0;
    sgtype[s] = 0;
}

// Puts a hero of 3000 by 3600 at rest, in the air and with one hit point. It overwrites mc, md,
// mhp and mzimen, so tests that need other values assign them afterwards.
void hero(int x, int y, int state = 0) {
    ma = x;
    mb = y;
    mc = 0;
    md = 0;
    mnobia = 3000;
    mnobib = 3600;
    mhp = 1;
    mtype = state;
    mzimen = 0;
}

// The top of the hero's box when it stands on something whose top is y.
int standing_on(int y) { return y - 3600 + 100; }

class Traps : public ::testing::Test {
protected:
    // Booting is done once for the suite. Each test then begins from an emptied section, which
    // keeps objects of one test out of the next.
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override {
        harness::empty_section();
        // With the camera at 0, world and screen coordinates are the same, so the expected numbers
        // need no conversion.
        fx = 0;
        fy = 0;
        scrollx = 0;
        // Clear of objects at kX: this hero spans x 5600 to 8600, while they begin at 20000. Tests
        // that never place the hero rely on it touching nothing.
        hero(5600, 10000);
    }
};

// ---- solid pieces -------------------------------------------------------

struct SolidCase {
    // The first group of numbers is the hero before the pass and the second is the hero after it.
    // standing is the expected mzimen.
    const char* name;
    int kind, state;
    int x, y, mc, md;
    int x_after, y_after, mc_after, md_after, standing;
};

// Traps supplies the fixture and WithParamInterface supplies GetParam(). The other parameterized
// fixtures here are built the same way.
class SolidPiece : public Traps, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(SolidPiece, StopsTheHero) {
    const SolidCase& c = GetParam();
    put_trap(0, c.kind, 0, 6000, 6000);
    hero(c.x, c.y, c.state);
    // These must follow hero(), which sets both to 0.
    mc = c.mc;
    md = c.md;
    trap_pass();
    EXPECT_EQ(ma, c.x_after);
    EXPECT_EQ(mb, c.y_after);
    EXPECT_EQ(mc, c.mc_after);
    EXPECT_EQ(md, c.md_after);
    EXPECT_EQ(mzimen, c.standing);
}

// The piece covers x 20000 to 26000 and y 30000 to 36000. In "lands" the feet are at 26900 + 3600
// = 30500, so the hero is lifted to 26500, leaving them 100 deep. In "left_face" the right edge is
// at 17100 + 3000 = 20100, and the push to 16800 leaves it 200 short of the face. In
// "underside_sends_back_down" the head comes to rest 200 below the piece and md turns from -900 to
// 600.
INSTANTIATE_TEST_SUITE_P(
    Sides, SolidPiece,
    ::testing::Values(
        SolidCase{"lands", kSolid, 0, 21000, kY - 3100, 0, 300, 21000, standing_on(kY), 0, 0, 1},
        SolidCase{"rising_fast_passes_the_top", kSolid, 0, 21000, kY - 3100, 0, -200, 21000,
                  kY - 3100, 0, -200, 0},
        SolidCase{"left_face", kSolid, 0, 17100, 31000, 500, 0, 16800, 31000, 0, 0, 0},
        SolidCase{"right_face", kSolid, 0, 25900, 31000, -500, 0, 26200, 31000, 0, 0, 0},
        SolidCase{"underside_sends_back_down", kSolid, 0, 21000, 35000, 0, -900, 21000, 36200, 0,
                  600, 0},
        // Landing lifts the feet above the side band, so no side push follows.
        SolidCase{"landing_before_the_side", kSolid, 0, 17300, kY + 2300 - 3600, 0, 100, 17300,
                  standing_on(kY), 0, 0, 1},
        SolidCase{"hero_only_piece_lands", kHeroOnly, 0, 21000, kY - 3100, 0, 300, 21000,
                  standing_on(kY), 0, 0, 1},
        SolidCase{"not_in_a_pipe", kSolid, 100, 21000, kY - 3100, 0, 300, 21000, kY - 3100, 0, 300,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- falling ceilings ---------------------------------------------------

struct CeilingCase {
    const char* name;
    int variant;
    int x, y, hit_points;
    int rocket_x, rocket_y; // trap objects 27 and 28 for variants 1 and 2
    // How far the ceiling moves in the very pass that triggers it, so it gives the starting speed
    // too.
    int first_drop;         // 0: the ceiling stays
};

class CeilingTrigger : public Traps, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(CeilingTrigger, FallsWhenItsVariantSaysSo) {
    const CeilingCase& c = GetParam();
    put_trap(0, kFallingCeiling, c.variant, 6000, 3000, kX, 10000);
    // Slots 27 and 28 get the same position, so one pair of coordinates serves both variant 1 and
    // variant 2. For the other variants they stand at x 90000, out of the way.
    put_trap(27, kSolid, 0, 3000, 3000, c.rocket_x, c.rocket_y);
    put_trap(28, kSolid, 0, 3000, 3000, c.rocket_x, c.rocket_y);
    hero(c.x, c.y);
    // Overrides the single hit point from hero(), for the case where variant 3 must ignore a dead
    // hero.
    mhp = c.hit_points;
    trap_pass();
    // sgtype changes to 1 and the first drop happens in the same pass, so one call is enough to
    // see both.
    EXPECT_EQ(sgtype[0], c.first_drop > 0 ? 1 : 0);
    EXPECT_EQ(sb[0] - 10000, c.first_drop);
}

// The hero stands at y 32000 on nothing, under the ceiling at 10000.
INSTANTIATE_TEST_SUITE_P(
    Variants, CeilingTrigger,
    ::testing::Values(CeilingCase{"v0_under", 0, 21000, 32000, 1, 90000, 0, 120},
                      CeilingCase{"v0_short_of_32px", 0, 20100, 32000, 1, 90000, 0, 0},
                      CeilingCase{"v10_reaches_12px", 10, 20100, 32000, 1, 90000, 0, 120},
                      CeilingCase{"v3_low_enough", 3, 21000, 30000, 1, 90000, 0, 120},
                      CeilingCase{"v3_too_high", 3, 21000, 29999, 1, 90000, 0, 0},
                      CeilingCase{"v3_needs_a_live_hero", 3, 21000, 30000, 0, 90000, 0, 0},
                      CeilingCase{"v4_starts_faster", 4, 21000, 25000, 1, 90000, 0, 220},
                      CeilingCase{"v1_neighbour_fallen", 1, 5600, 32000, 1, 9000, 25000, 120},
                      CeilingCase{"v1_neighbour_behind", 1, 5600, 32000, 1, 8600, 25000, 0},
                      CeilingCase{"v2_rocket_gone", 2, 5600, 32000, 1, 90000, 48000, 120},
                      CeilingCase{"v2_rocket_still_low", 2, 5600, 32000, 1, 90000, 47999, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Traps, FallingCeilingReachesFullSpeedInItsFourteenthUpdateAndStopsBelowTheScreen) {
    put_trap(0, kFallingCeiling, 0, 6000, 3000, kX, 10000);
    // Starts the fall directly, since the fixture's hero is not under the ceiling and would not
    // trigger it.
    sgtype[0] = 1;
    int updates = 0;
    while (sr[0] < 1600) {
        trap_pass();
        ++updates;
    }
    // A gain of 120 a pass from rest gives 120 * 13 = 1560 after thirteen passes, still short of
    // 1600, so the fourteenth is the one that gets there.
    EXPECT_EQ(updates, 14);
    while (sb[0] <= fymax + 18000) trap_pass();
    // The loop above ends once the piece is more than 18000 below fymax. One further pass must
    // leave it exactly where it is.
    const int resting = sb[0];
    trap_pass();
    EXPECT_EQ(sb[0], resting);
}

TEST_F(Traps, FallingCeilingCrushesAHeroOnItsTopEveryUpdateWithoutPushingItOut) {
    put_trap(0, kFallingCeiling, 0, 6000, 3000);
    sgtype[0] = 1;
    hero(21000, standing_on(kY));
    // More hit points than passes, so the loss can be counted: three passes take one each, from 5
    // to 2.
    mhp = 5;
    for (int i = 0; i < 3; ++i) {
        // The ceiling has fallen away since the last pass and does not carry the hero, so the hero
        // is put back on its top for each new hit.
        mb = standing_on(sb[0]);
        const int top_before = mb;
        trap_pass();
        EXPECT_EQ(mb, top_before) << "a crushing piece does not carry the hero";
    }
    EXPECT_EQ(mhp, 2);
    EXPECT_EQ(mzimen, 0);
}

// ---- dropping floors ----------------------------------------------------

TEST_F(Traps, DroppingFloorCarriesTheStandingHeroOutOfThePlayArea) {
    put_trap(0, kDroppingFloor, 0, 9000, 3000);
    hero(22500, standing_on(kY));
    // The drops add up: from 30000 the top goes to 30120, 30360 and 30720. Full updates run here,
    // not bare trap passes, so the hero's own movement must agree with the floor's.
    const int drops[] = {120, 240, 360};
    int top = kY;
    for (int drop : drops) {
        harness::updates(1);
        top += drop;
        ASSERT_EQ(sb[0], top);
        EXPECT_EQ(mb, standing_on(top)) << "the feet stay 1 px deep in the falling top";
    }
    // The limit of 60 updates ends the loop even if the hero never dies, and the check below then
    // fails instead of the test hanging.
    for (int i = 0; i < 60 && mtype == 0; ++i) harness::updates(1);
    EXPECT_EQ(mtype, 200) << "carried below the screen, the hero dies";
}

TEST_F(Traps, DroppingFloorFarBelowComesToRestWithoutWrappingRound) {
    // Only 10000 short of the largest int. At 1600 a pass, an unchecked fall would overflow on the
    // seventh pass, as 7 * 1600 = 11200.
    const int start = INT_MAX - 10000;
    put_trap(0, kDroppingFloor, 0, 9000, 3000, kX, start);
    sgtype[0] = 1;
    sr[0] = 1600;
    int lowest = start;
    for (int i = 0; i < 20; ++i) {
        trap_pass();
        // Greater y is lower on the screen, so y may grow or stay but not shrink. A value that
        // wrapped round would be negative and fail here at once.
        ASSERT_GE(sb[0], lowest) << "pass " << i;
        lowest = sb[0];
    }
}

// ---- pipes --------------------------------------------------------------

struct PipeCase {
    const char* name;
    int kind, variant;
    int x, y, md;
    int down, direction; // actaon[3], actaon[4]
    // The mtype and mxtype expected after the pass. A pipe variant of -1 means that mxtype was not
    // written.
    int state_after, pipe_variant_after;
};

class PipeEntry : public Traps, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(PipeEntry, SwallowsTheHeroOnlyFromItsMouth) {
    const PipeCase& c = GetParam();
    put_trap(0, c.kind, c.variant, 6000, 6000);
    hero(c.x, c.y);
    md = c.md;
    // Beside a side pipe the hero stands on the floor; on a pipe it lands.
    mzimen = c.kind == kSidePipe ? 1 : 0;
    // No case expects a pipe to store -1, so finding it again proves that the pipe left mxtype
    // alone.
    mxtype = -1;
    actaon[3] = c.down;
    actaon[4] = c.direction;
    actaon[0] = c.direction;
    trap_pass();
    EXPECT_EQ(mtype, c.state_after);
    EXPECT_EQ(mxtype, c.pipe_variant_after);
    // Checked for every case, swallowed or not: the pass clears both direction entries either way.
    EXPECT_EQ(actaon[0], 0) << "the walking direction is spent after the pass";
    EXPECT_EQ(actaon[4], 0);
}

// With the feet at 30500 the hero is 500 deep in the pipe's top, the same depth as in the "lands"
// case of the solid pieces, so it lands during the pass that tests the entry.
constexpr int kOnTop = kY - 3100;

// From above, the hero's x must lie strictly between 19800 and 23000, hence the pairs 19801 and
// 19800, 22999 and 23000. For a side pipe at x 20000 the right edge must come close enough: 16800
// + 3000 = 19800 enters, while 19700 does not. The stored number need not equal the pipe's
// variant: side variant 0 gives 10 and side variant 2 gives 3.
INSTANTIATE_TEST_SUITE_P(
    Mouths, PipeEntry,
    ::testing::Values(
        PipeCase{"down_pipe", kPipe, 1, 21000, kOnTop, 0, 1, 0, 100, 1},
        PipeCase{"left_limit", kPipe, 1, 19801, kOnTop, 0, 1, 0, 100, 1},
        PipeCase{"left_of_the_mouth", kPipe, 1, 19800, kOnTop, 0, 1, 0, 0, -1},
        PipeCase{"right_limit", kPipe, 1, 22999, kOnTop, 0, 1, 0, 100, 1},
        PipeCase{"right_of_the_mouth", kPipe, 1, 23000, kOnTop, 0, 1, 0, 0, -1},
        PipeCase{"rocket", kPipe, 0, 21000, kOnTop, 0, 1, 0, 100, 0},
        PipeCase{"trap_2", kPipe, 2, 21000, kOnTop, 0, 1, 0, 100, 2},
        PipeCase{"trap_5", kPipe, 5, 21000, kOnTop, 0, 1, 0, 100, 5},
        PipeCase{"castle_return", kPipe, 6, 21000, kOnTop, 0, 1, 0, 100, 6},
        PipeCase{"variant_3_is_shut", kPipe, 3, 21000, kOnTop, 0, 1, 0, 0, -1},
        PipeCase{"without_down", kPipe, 1, 21000, kOnTop, 0, 0, 0, 0, -1},
        PipeCase{"jumping_past", kPipe, 1, 21000, kOnTop, -500, 1, 0, 0, -1},
        PipeCase{"side_spitting", kSidePipe, 0, 16800, 32000, 0, 0, 1, 100, 10},
        PipeCase{"side_ordinary", kSidePipe, 2, 16800, 32000, 0, 0, 1, 100, 3},
        PipeCase{"side_deadly_launch", kSidePipe, 6, 16800, 32000, 0, 0, 1, 3, 6},
        PipeCase{"side_variant_1_is_shut", kSidePipe, 1, 16800, 32000, 0, 0, 1, 0, -1},
        PipeCase{"side_not_walking_in", kSidePipe, 2, 16800, 32000, 0, 0, 0, 0, -1},
        PipeCase{"side_a_pixel_short", kSidePipe, 2, 16700, 32000, 0, 0, 1, 0, -1},
        // The face pushes the hero back 2 px left of it, still inside the mouth.
        PipeCase{"side_pushed_then_in", kSidePipe, 2, 17000, 32000, 0, 0, 1, 100, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- enemy and event triggers -------------------------------------------

struct EventCase {
    const char* name;
    int kind, variant, hero_y;
    // When no enemy is expected, enemy_kind, first_dx and first_y are left at 0 and are not
    // checked.
    int enemies, enemy_kind, first_dx, first_y; // first_* relative to kX, absolute y
    bool parked;
    // An address rather than a value, so the global is read after the pass and shows what the
    // trigger did to it.
    int* effect; // a global the trigger sets, or nullptr
    int effect_value;
};

class Trigger : public Traps, public ::testing::WithParamInterface<EventCase> {};

TEST_P(Trigger, FiresOnTouch) {
    const EventCase& c = GetParam();
    // The trigger reaches from y -6000 to 64000, so hero_y can vary between cases without leaving
    // it.
    put_trap(0, c.kind, c.variant, 3000, 70000, kX, -6000);
    hero(kX, c.hero_y, 200); // the triggers do not care that the hero is dying
    // Starting values that differ from what the effects write, so that "banner" and "camera_stop"
    // cannot pass by accident.
    mainmsgtype = 0;
    scrollx = 99999;
    // Any value but 3 would do for the waiting glider here; a later test covers the 3 that holds
    // it back.
    ttype[1] = 5;
    trap_pass();
    // An assertion, because the table reads below make sense only if that many enemies exist.
    ASSERT_EQ(aco, c.enemies);
    for (int e = 0; e < c.enemies; ++e) EXPECT_EQ(atype[e], c.enemy_kind) << "enemy " << e;
    if (c.enemies > 0) {
        EXPECT_EQ(aa[0], kX + c.first_dx);
        EXPECT_EQ(ab[0], c.first_y);
    }
    // Compares two truth values, so a trigger that should not be spent is checked as well as one
    // that should.
    EXPECT_EQ(sa[0] == kFiredTrigger, c.parked);
    if (c.effect) {
        EXPECT_EQ(*c.effect, c.effect_value);
    }
}

// first_dx is an offset: "fast_walker_behind" with -8000 expects the enemy at x 12000. Two cases
// are not parked: variant 10 stays and changes its kind from 102 to 101, and a volley with variant
// 1 does nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Trigger,
    ::testing::Values(
        EventCase{"rising_glider", kRisingEnemy, 0, 20000, 1, 3, 1000, 32000, true, nullptr, 0},
        EventCase{"rising_glider_waiting_for_block", kRisingEnemy, 1, 20000, 1, 3, 1000, 32000, true,
                  nullptr, 0},
        EventCase{"falling_glider", kFallingEnemy, 0, 20000, 1, 3, 6000, -4000, true, nullptr, 0},
        EventCase{"four_walkers", kEvent, 0, 20000, 4, 0, 0, -3000, true, nullptr, 0},
        EventCase{"hopper_from_below", kEvent, 1, 16000, 1, 4, 1500, 44000, true, nullptr, 0},
        EventCase{"hopper_hero_too_high", kEvent, 1, 15999, 0, 0, 0, 0, true, nullptr, 0},
        EventCase{"banner", kEvent, 7, 20000, 0, 0, 0, 0, true, &mainmsgtype, 1},
        EventCase{"fast_walker_behind", kEvent, 8, 20000, 1, 5, -8000, 26000, true, nullptr, 0},
        EventCase{"three_gliders", kEvent, 9, 20000, 3, 3, 3000, 48000, true, nullptr, 0},
        EventCase{"turns_into_falling_trigger", kEvent, 10, 20000, 0, 0, 0, 0, false, &stype[0],
                  kFallingEnemy},
        EventCase{"lava_jumpers", kEvent, 12, 20000, 3, 9, 2000, 40000, true, nullptr, 0},
        EventCase{"camera_stop", kEvent, 20, 20000, 0, 0, 0, 0, true, &scrollx, 0},
        EventCase{"final_goal", kEvent, 30, 20000, 0, 0, 0, 0, true, &mtype, 302},
        EventCase{"unknown_variant", kEvent, 99, 20000, 0, 0, 0, 0, true, nullptr, 0},
        EventCase{"bullet_with_bubble", kBullet, 0, 20000, 1, 79, 9000, -4000, true, &amsgtype[0],
                  50},
        EventCase{"volley_of_five", kVolley, 0, 20000, 5, 79, 12000, -1000, true, nullptr, 0},
        EventCase{"volley_other_variant", kVolley, 1, 20000, 0, 0, 0, 0, false, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// While ttype[1] is 3 the touch has no effect and the trigger is not used up, so the same object
// can fire on a later pass, once the value has changed.
TEST_F(Traps, RisingGliderWaitsWhileItsBlockIsSpent) {
    put_trap(0, kRisingEnemy, 1, 3000, 70000, kX, -6000);
    hero(kX, 20000);
    ttype[1] = 3;
    trap_pass();
    EXPECT_EQ(aco, 0);
    EXPECT_EQ(sa[0], kX) << "it stays for a later touch";
    ttype[1] = 1;
    trap_pass();
    EXPECT_EQ(aco, 1);
}

TEST_F(Traps, JumpingWalkerTriggerFiresTwiceOverThreeTouches) {
    put_trap(0, kEvent, 2, 3000, 70000, kX, -6000);
    // The trigger moves between touches, so the hero follows it. At 20000 it creates a walker and
    // jumps to 8000; at 8000 it creates none and returns to 20000; there it creates the second
    // walker and is parked.
    const int touches[] = {kX, kX - 12000, kX};
    const int x_after[] = {kX - 12000, kX, kFiredTrigger};
    const int created_after[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        hero(touches[i], 20000);
        trap_pass();
        EXPECT_EQ(sa[0], x_after[i]) << "touch " << i;
        EXPECT_EQ(aco, created_after[i]) << "touch " << i;
    }
    EXPECT_EQ(atype[1], 5);
}

TEST_F(Traps, BulletBehindTheHeroOnlyWhileBlockSixIsPlainAndSendsTheMessageBlockAway) {
    put_trap(0, kBullet, 1, 3000, 70000, kX, -6000);
    hero(kX, 20000);
    // Anything other than the plain value holds the bullet back. The first pass shows that, and
    // the second shows that the trigger survived it and fires once ttype[6] is 6.
    ttype[6] = 7;
    trap_pass();
    EXPECT_EQ(aco, 0);
    ttype[6] = 6;
    trap_pass();
    ASSERT_EQ(aco, 1);
    EXPECT_EQ(aa[0], kX - 12000);
    EXPECT_EQ(amsgtm[0], 10);
    // The same firing also changes block 9, which the touch itself has nothing to do with.
    EXPECT_EQ(txtype[9], 500);
}

TEST_F(Traps, VolleyBulletsFanOutByVariant) {
    put_trap(0, kVolley, 0, 3000, 70000, kX, -6000);
    hero(kX, 20000);
    trap_pass();
    // The five bullets get variants 0 to 4 in the order they were created.
    for (int e = 0; e < 5; ++e) EXPECT_EQ(axtype[e], e);
}

TEST_F(Traps, GapWidenerOpensTheGapOverThreeFallingUpdatesThenGoes) {
    put_trap(0, kGapWidener, 0, 11600, 11600);
    ta[1] = 40000;
    ta[2] = 43000;
    // Inside the widener, which spans 11600 both ways from kX and kY, so the sign of md alone
    // decides whether it acts.
    hero(kX + 3000, kY);
    md = -100; // rising: nothing yet
    trap_pass();
    EXPECT_EQ(ta[1], 40000);
    md = 200;
    // Four passes but three steps of 1000: block 1 goes from 40000 to 37000 and block 2 from 43000
    // to 46000. The extra pass shows that the widening stops, and by then the object has been
    // moved away.
    for (int i = 0; i < 4; ++i) trap_pass();
    EXPECT_EQ(ta[1], 37000);
    EXPECT_EQ(ta[2], 46000);
    EXPECT_EQ(sa[0], -8000000);
}

// ---- goal pole and midpoint flag ----------------------------------------

struct GoalCase {
    const char* name;
    int kind, state, hit_points, hero_y;
    bool fires;
};

class GoalObjects : public Traps, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalObjects, ReactOnlyToALiveHeroInItsNormalState) {
    const GoalCase& c = GetParam();
    // The bottom at 30000 sets the limit for the pole: a hero at y 27199 is caught and one at
    // 27200 is not.
    put_trap(0, c.kind, 0, 3000, 20000, kX, 10000); // bottom at 30000
    hero(kX, c.hero_y, c.state);
    mhp = c.hit_points;
    tyuukan = 0;
    trap_pass();
    if (c.kind == kGoalPole) {
        // When nothing fires, mtype must still be the state the hero came in with, so a pole that
        // disturbs a giant hero is noticed.
        EXPECT_EQ(mtype, c.fires ? 300 : c.state);
        if (c.fires) {
            EXPECT_EQ(mtm, 0);
            EXPECT_EQ(ma, kX - 2000) << "20 px left of the pole";
        }
        EXPECT_EQ(sa[0], kX) << "the pole stays";
    } else {
        EXPECT_EQ(tyuukan, c.fires ? 1 : 0);
        // A used flag is moved away and cannot be taken twice, unlike the pole, which stays in
        // place.
        EXPECT_EQ(sa[0], c.fires ? -80000000 : kX);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Touches, GoalObjects,
    ::testing::Values(GoalCase{"pole", kGoalPole, 0, 1, 27199, true},
                      GoalCase{"pole_foot_too_low", kGoalPole, 0, 1, 27200, false},
                      GoalCase{"pole_while_giant", kGoalPole, 1, 1, 20000, false},
                      GoalCase{"pole_while_dying", kGoalPole, 0, 0, 20000, false},
                      GoalCase{"flag", kMidpointFlag, 0, 1, 20000, true},
                      GoalCase{"flag_in_a_pipe", kMidpointFlag, 100, 1, 20000, false},
                      GoalCase{"flag_while_dying", kMidpointFlag, 0, 0, 20000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- mimic fountain and the processing window ---------------------------

TEST_F(Traps, MimicFountainThrowsOneMimicPerPeriodWithoutBeingTouched) {
    put_trap(0, kFountain, 0, 3000, 3000);
    // For a fountain sgtype is the period in passes. With 48, the 96 passes below give 96 / 48 = 2
    // mimics.
    sgtype[0] = 48;
    for (int i = 0; i < 96; ++i) trap_pass();
    ASSERT_EQ(aco, 2);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(atype[e], 84);
        EXPECT_EQ(ab[e], 30000);
        // Sideways and upward speeds are checked as ranges, not exact values; the negative ad
        // range means that the mimic is thrown upwards.
        EXPECT_GE(ac[e], -300);
        EXPECT_LE(ac[e], 300);
        EXPECT_GE(ad[e], -2500);
        EXPECT_LE(ad[e], -1600);
    }
    sgtype[0] = 0;
    for (int i = 0; i < 5; ++i) trap_pass();
    // The two mimics from before plus one for each of the five passes.
    EXPECT_EQ(aco, 7) << "a period of 0 throws every update";
}

struct WindowCase {
    const char* name;
    int x, camera;
    bool processed;
};

class ProcessingWindow : public Traps, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ProcessingWindow, LimitsThePassToObjectsNearTheView) {
    const WindowCase& c = GetParam();
    // put_trap leaves the period at 0, so a processed fountain throws on its first pass. That
    // makes aco a direct sign of whether the object was handled, without needing the hero near it.
    put_trap(0, kFountain, 0, 3000, 3000, c.x, kY);
    fx = c.camera;
    trap_pass();
    EXPECT_EQ(aco, c.processed ? 1 : 0);
}

// With the camera at 100000, the last x handled on the right is 48000 beyond it and the last on
// the left is 15000 before it. Each limit is paired with the value one unit further out.
INSTANTIATE_TEST_SUITE_P(
    Edges, ProcessingWindow,
    ::testing::Values(WindowCase{"right_edge", 148000, 100000, true},
                      WindowCase{"beyond_right_edge", 148001, 100000, false},
                      WindowCase{"far_left", 85000, 100000, true},
                      WindowCase{"beyond_far_left", 84999, 100000, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
