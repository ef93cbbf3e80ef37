// The hero's control and motion, played on a hand-built floor.
#include <gtest/gtest.h>

#include <string>

#include "main.h"
#include "open_field.h"

namespace {

using open_field::kStandingMb;

// The game's state is global, so one boot serves the whole suite and each test starts by opening
// the field afresh. Tests then overwrite the variables they care about, feed a script of lines
// giving a number of updates and the buttons held, run updates and read the variables back.
// Positions and speeds count 100 to the pixel.
class Hero : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { open_field::open(); }
};

// No update is run here: these are the values open_field::open() itself leaves, and later tests
// measure jumps from this mb.
TEST_F(Hero, StandsOnTheFloorWithFeetOnePixelDeep) {
    EXPECT_EQ(mb, kStandingMb);
    EXPECT_EQ(md, 0);
    EXPECT_EQ(mzimen, 1);
}

struct JumpCase {
    const char* name;
    int run_up;         // horizontal speed set just before the jump
    const char* script; // the jump button's presses
    int rise_px;
};

// Built on Hero rather than TestWithParam so that each case also gets the freshly opened field.
class JumpHeight : public Hero, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpHeight, RisesAsHighAsTheBoostAllows) {
    const JumpCase& c = GetParam();
    mc = c.run_up;
    const int top = open_field::highest_mb(c.script, 40);
    // Up is towards smaller mb, so the rise is the standing value minus the top: 82 px for a tap
    // is a difference of 8200.
    EXPECT_EQ(kStandingMb - top, c.rise_px * 100);
}

// A tap fires on its second update and is gone before the boost; held, the
// boost depends on the speed left after one update of ground friction.
INSTANTIATE_TEST_SUITE_P(Jumps, JumpHeight,
                         ::testing::Values(JumpCase{"tap", 0, "2 a\n", 82},
                                           JumpCase{"held", 0, "40 a\n", 128},
                                           JumpCase{"held_jogging", 400, "40 a\n", 142},
                                           JumpCase{"held_running", 900, "40 w2\n", 157}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Ground { kFloor, kAir, kIce };

struct WalkCase {
    const char* name;
    Ground ground;
    int speed;          // mc before the update
    const char* script; // one update
    int speed_after;
    // Differs from speed_after where the speed changes again once the hero has moved:
    // floor_top_speed moves 804 and ends at 800, floor_let_go moves the full 400 and ends at 340.
    int moved;          // ma's change in that update
};

// Not derived from Hero, because each case opens the field with a look of its own: 5 for ice, 1
// otherwise.
class Walking : public ::testing::TestWithParam<WalkCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_P(Walking, OneUpdateChangesSpeedAndPosition) {
    const WalkCase& c = GetParam();
    open_field::open(0, c.ground == Ground::kIce ? 5 : 1);
    // Lifts the hero clear of the floor and drops the grounded flag, so that the air's rules
    // apply.
    if (c.ground == Ground::kAir) {
        mb = 10000;
        md = 0;
        mzimen = 0;
    }
    // Far from both screen edges, where the position would be held and the measured movement cut
    // short.
    ma = 20000;
    mc = c.speed;
    harness::feed(c.script);
    harness::updates(1);
    EXPECT_EQ(mc, c.speed_after);
    EXPECT_EQ(ma - 20000, c.moved);
}

// A script of "1" alone is one update with nothing pressed. The limit cases sit on both sides of
// 1000: 900 is cut to 800, exactly 1000 stays, and 1100 loses 200 to become 900. In each of them
// the hero still moves by the old speed in that update.
INSTANTIATE_TEST_SUITE_P(
    Speeds, Walking,
    ::testing::Values(
        WalkCase{"floor_start", Ground::kFloor, 0, "1 right\n", 40, 40},
        WalkCase{"floor_past_700_creeps", Ground::kFloor, 690, "1 right\n", 705, 705},
        WalkCase{"floor_top_speed", Ground::kFloor, 800, "1 wdown\n", 800, 804},
        WalkCase{"floor_reversal", Ground::kFloor, -700, "1 right\n", -600, -600},
        WalkCase{"floor_reversal_left", Ground::kFloor, 700, "1 left\n", 600, 600},
        WalkCase{"floor_let_go", Ground::kFloor, 400, "1\n", 340, 400},
        WalkCase{"floor_creep_stops", Ground::kFloor, -25, "1\n", 0, -25},
        WalkCase{"air_accelerates_to_540", Ground::kAir, 500, "1 right\n", 540, 540},
        WalkCase{"air_keeps_beyond_500", Ground::kAir, 520, "1 right\n", 520, 520},
        WalkCase{"air_reversal", Ground::kAir, -700, "1 right\n", -634, -634},
        WalkCase{"air_no_direction", Ground::kAir, 300, "1\n", 300, 300},
        WalkCase{"ice_top_speed", Ground::kIce, 693, "1 right\n", 693, 703},
        WalkCase{"ice_no_brake", Ground::kIce, -300, "1 right\n", -270, -280},
        WalkCase{"ice_let_go", Ground::kIce, 400, "1\n", 390, 400},
        WalkCase{"ice_creep_stops", Ground::kIce, 5, "1\n", 0, 5},
        WalkCase{"limit_exactly_1000_kept", Ground::kAir, 1000, "1\n", 1000, 1000},
        WalkCase{"limit_1100_slows", Ground::kAir, 1100, "1\n", 900, 1100},
        WalkCase{"limit_minus_1100_slows", Ground::kAir, -1100, "1\n", -900, -1100},
        WalkCase{"limit_900_clipped", Ground::kAir, 900, "1\n", 800, 900},
        WalkCase{"limit_minus_900_clipped", Ground::kAir, -900, "1\n", -800, -900}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts 50 below the cap and high above the floor, so one update of gravity is enough to reach it
// and no landing gets in the way.
TEST_F(Hero, FallingSpeedIsCappedAt16PixelsPerUpdate) {
    mb = 0;
    md = 1550;
    mzimen = 0;
    harness::updates(1);
    EXPECT_EQ(md, 1600);
}

TEST_F(Hero, LeftAndRightTogetherWalkRight) {
    // Set to the opposite of the expected value, so the check can't pass on what was there before.
    mmuki = 0;
    harness::feed("1 left right\n");
    harness::updates(1);
    EXPECT_EQ(mmuki, 1);
    EXPECT_EQ(mc, 40);
}

TEST_F(Hero, OnePressArmsTheLatchAndTheNextFires) {
    // One update pressed, two released, one pressed. The first three must leave the hero standing
    // with the latch armed at 10; the fourth fires.
    harness::feed("1 a\n2\n1 a\n");
    harness::updates(3);
    EXPECT_EQ(mb, kStandingMb) << "a single press must not jump";
    EXPECT_EQ(actaon[1], 10) << "the latch stays armed after release";
    harness::updates(1);
    EXPECT_EQ(mjumptm, 10) << "the next press fires at once";
    EXPECT_LT(mb, kStandingMb);
}

TEST_F(Hero, BothPadsHeldCountAsOneJump) {
    const int one_pad = open_field::highest_mb("2 a\n", 40);
    // The first jump has used up the field's state, so the second needs a new one to start from
    // the same place.
    open_field::open();
    EXPECT_EQ(open_field::highest_mb("2 a w2\n", 40), one_pad);
}

TEST_F(Hero, LockedControlsArmTheLatchButNeverFire) {
    // Five locked updates against six of holding the button: the latch arms meanwhile, and the
    // sixth update, the first unlocked one, jumps.
    mkeytm = 5;
    harness::feed("6 a\n");
    harness::updates(5);
    EXPECT_EQ(mb, kStandingMb);
    EXPECT_EQ(actaon[1], 10);
    harness::updates(1);
    EXPECT_EQ(mjumptm, 10) << "fires in the first unlocked update";
}

TEST_F(Hero, HeldJumpTakesOffAgainWithinTwoUpdatesOfLanding) {
    harness::feed("200 a\n");
    // since_landing is -1 until the hero is seen on the ground, becomes 0 in the first grounded
    // update and grows by one in each further one.
    int take_offs = 0, since_landing = -1;
    for (int i = 0; i < 200; ++i) {
        harness::updates(1);
        // mjumptm reads 10 in the update of a take-off, as the latch tests show. It is asked first
        // so that this update doesn't also count as one on the ground.
        if (mjumptm == 10) {
            ++take_offs;
            if (since_landing >= 0) {
                EXPECT_LE(since_landing, 2);
            }
            since_landing = -1;
        } else if (mzimen == 1) {
            ++since_landing;
        }
    }
    // Makes sure the limit on the wait was tested over several landings.
    EXPECT_GE(take_offs, 3);
}

struct BoundsCase {
    const char* name;
    int x, speed, state, hit_points;
    int x_after, speed_after;
};

class ScreenBounds : public ::testing::TestWithParam<BoundsCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_P(ScreenBounds, KeepTheLivingHeroOnScreen) {
    const BoundsCase& c = GetParam();
    open_field::open();
    ma = c.x;
    mc = c.speed;
    mtype = c.state;
    mhp = c.hit_points;
    mtm = 0;
    mkeytm = 50; // no state may take the controls' input
    harness::updates(1);
    EXPECT_EQ(ma, c.x_after);
    EXPECT_EQ(mc, c.speed_after);
}

// The hero is held between 100 and 45000 and loses his speed there: 300 with a speed of -400 would
// end at -100 and is put back to 100. In states 100 and 200, a pipe and the death, the same
// position of 50 is left alone.
INSTANTIATE_TEST_SUITE_P(
    Edges, ScreenBounds,
    ::testing::Values(BoundsCase{"left_wall", 50, 0, 0, 1, 100, 0},
                      BoundsCase{"left_wall_moving", 300, -400, 0, 1, 100, 0},
                      BoundsCase{"right_edge", 44900, 400, 0, 1, 45000, 0},
                      BoundsCase{"in_a_pipe_not_held", 50, 0, 100, 1, 50, 0},
                      BoundsCase{"dying_not_held", 50, 0, 200, -20, 50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hero, GivingUpStartsTheDeathThatEndsOnTheIntroWithALifeLess) {
    harness::feed("1 y\n");
    harness::updates(1);
    EXPECT_EQ(mtype, 200);
    EXPECT_EQ(mhp, -20);
    // The press counts as the first update of the death. After 99 more the stage is still running,
    // and the hundredth switches to the intro and takes the life.
    harness::updates(99);
    EXPECT_EQ(main_, 1);
    harness::updates(1);
    EXPECT_EQ(main_, 10);
    EXPECT_EQ(nokori, 1);
}

struct GiveUpCase {
    const char* name;
    int state, hit_points, section, point;
    int section_after, point_after, dying_updates_after; // mtm after the update
};

class GivingUp : public ::testing::TestWithParam<GiveUpCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

// A bonus area sends the restart back to the stage's main section; dying
// already, the sequence runs on as it was.
TEST_P(GivingUp, StartsTheDeathAndLeavesABonusArea) {
    const GiveUpCase& c = GetParam();
    open_field::open();
    mtype = c.state;
    mhp = c.hit_points;
    // A value that tells the two outcomes apart: a new death starts the count over and shows 1,
    // while one already running goes on to 31.
    mtm = 30;
    // State 2 is the spring launch, which needs its upward speed to be in a plausible condition
    // when the button comes.
    md = c.state == 2 ? -1500 : 0;
    stc = c.section;
    stagepoint = c.point;
    harness::feed("1 wminus\n");
    harness::updates(1);
    EXPECT_EQ(mtype, 200);
    EXPECT_EQ(mhp, -20);
    EXPECT_EQ(mtm, c.dying_updates_after);
    EXPECT_EQ(stc, c.section_after);
    EXPECT_EQ(stagepoint, c.point_after);
}

// Sections 4 and 5 mark the border: up to 4 the section and the restart point are kept, from 5 on
// both go back to 0.
INSTANTIATE_TEST_SUITE_P(
    Sections, GivingUp,
    ::testing::Values(GiveUpCase{"main_section", 0, 1, 2, 1, 2, 1, 1},
                      GiveUpCase{"last_main_section", 0, 1, 4, 1, 4, 1, 1},
                      GiveUpCase{"bonus_area", 0, 1, 5, 1, 0, 0, 1},
                      GiveUpCase{"spring_launch_into_a_bonus_area", 2, 1, 6, 1, 0, 0, 1},
                      GiveUpCase{"already_dying", 200, -20, 2, 1, 2, 1, 31}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
    const char* name;
    int look, top, hit_points_after, bubble;
};

class Falls : public ::testing::TestWithParam<FallCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_P(Falls, OutOfTheStageCostsTheLife) {
    const FallCase& c = GetParam();
    // The look decides how deep the hero may fall, so it is part of the case.
    open_field::open(0, c.look);
    mb = c.top;
    md = 0;
    mzimen = 0;
    mmsgtype = 0;
    harness::updates(1);
    EXPECT_EQ(mhp, c.hit_points_after);
    EXPECT_EQ(mmsgtype, c.bubble);
}

// The same depth of 38000 costs the life in the castle look, with bubble 55, and does nothing in
// the field look, where 52000 does.
INSTANTIATE_TEST_SUITE_P(Pits, Falls,
                         ::testing::Values(FallCase{"castle_at_380px", 4, 38000, -2, 55},
                                           FallCase{"field_not_yet_at_380px", 1, 38000, 1, 0},
                                           FallCase{"field_at_520px", 1, 52000, -2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs updates while the hero stays in the given state (at most limit).
int updates_while_in_state(int state, int limit) {
    // The count includes the update that leaves the state. It equals the limit when the state
    // never ends, so a limit should lie well above the number expected.
    int n = 0;
    while (mtype == state && n < limit) {
        harness::updates(1);
        ++n;
    }
    return n;
}

TEST_F(Hero, SpringLaunchLeavesTheTopOfTheScreenForTheBonusSection) {
    mtype = 2;
    mtm = 0;
    md = -1500;
    mb = 10000;
    mc = 300;
    mzimen = 0;
    // Ten steps of 1500 take mb from 10000 to -5000 and the eleventh to -6500, the first beyond
    // -6000; the count of 12 includes one more update.
    const int n = updates_while_in_state(2, 40);
    EXPECT_EQ(n, 12) << "15 px per update from 100 px to beyond 60 px above the top";
    EXPECT_EQ(stc, 5);
    EXPECT_EQ(blackx, 1);
    EXPECT_EQ(mkeytm, -1);
    EXPECT_EQ(mc, 300) << "the launch keeps the horizontal speed";
}

TEST_F(Hero, DeadlyLaunchEndsInTheDeathOutOfSight) {
    mtype = 3;
    md = -2400;
    mzimen = 0;
    // The count isn't needed here: if the state outlasted the limit, the check for 200 below would
    // fail.
    updates_while_in_state(3, 40);
    EXPECT_EQ(mtype, 200);
    EXPECT_LT(mb, -70000000);
}

// The program ends on the request: the command line's test shows it.
TEST_F(Hero, QuitButtonAsksToQuitWhenInControl) {
    harness::feed("1 whome\n1\n");
    harness::updates(1);
    EXPECT_TRUE(quit_requested());
    harness::updates(1);
    EXPECT_FALSE(quit_requested()) << "each update asks afresh";
}

TEST_F(Hero, QuitButtonIsIgnoredWhileTheControlsAreLocked) {
    mkeytm = 3;
    harness::feed("2 z\n");
    harness::updates(2);
    EXPECT_EQ(main_, 1);
    EXPECT_FALSE(quit_requested());
}

} // namespace
