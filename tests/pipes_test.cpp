// Pipes: the ones that lead to another section of the stage, and the trap
// pipes that swallow the hero for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game.h"
#include "game_codes.h"
#include "harness.h"
#include "main.h"
#include "open_field.h"

namespace {

constexpr int kSidePipe = 40, kPipe = 50;
constexpr int kHidden = -80000000;
using hero::kInPipe, hero::kDying;

// Puts the hero where the pipe in slot s takes it: on the mouth of a pipe,
// or on the floor just short of a side pipe's face.
void stand_at_mouth(int s) {
    fx = std::max(0, sa[s] - 15000);
    fzx = fx;
    ma = sa[s] - fx + (stype[s] == kSidePipe ? -3200 : 1500);
    mb = stype[s] == kSidePipe ? sb[s] + sd[s] - 3500 : sb[s] - 3500;
    mc = 0;
    md = 0;
}

const char* push_for(int s) { return stype[s] == kSidePipe ? "1 right\n" : "1 down\n"; }

// Runs updates until the hero is in the state or limit updates have run;
// gives the number run.
int updates_until_state(int state, int limit) {
    int n = 0;
    while (mtype != state && n < limit) {
        harness::updates(1);
        ++n;
    }
    return n;
}

struct SectionCase {
    const char* name;
    int world, stage, section, slot;
    int section_after, look_after, x_after, y_after;
};

class PipeToSection : public ::testing::TestWithParam<SectionCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

// In the update of the entry, 20 updates down the pipe, then 10 of cover.
TEST_P(PipeToSection, RebuildsTheStageThereWithoutCostingALife) {
    const SectionCase& c = GetParam();
    harness::reset();
    harness::play_section(c.world, c.stage, c.section);
    harness::updates(1);
    ASSERT_TRUE(stype[c.slot] == kPipe || stype[c.slot] == kSidePipe);
    stand_at_mouth(c.slot);
    // The music of 2-4-2 has no sound: its build waits on the missing-sound
    // screen for START, pressed in the scan after the rebuild update's own.
    harness::feed(std::string(push_for(c.slot)) + "30\n1 start\n");
    harness::updates(1);
    ASSERT_EQ(mtype, kInPipe);
    harness::updates(20);
    EXPECT_EQ(mb, kHidden);
    EXPECT_EQ(blackx, 1);
    harness::updates(9);
    EXPECT_EQ(zxon, 0) << "the cover has run out";
    harness::updates(1);
    EXPECT_EQ(zxon, 1);
    EXPECT_EQ(mtype, 0);
    EXPECT_EQ(stc, c.section_after);
    EXPECT_EQ(stagecolor, c.look_after);
    EXPECT_EQ(ma, c.x_after);
    EXPECT_EQ(mb, c.y_after);
    EXPECT_EQ(main_, 1);
    EXPECT_EQ(nokori, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, PipeToSection,
    ::testing::Values(SectionCase{"down_to_the_cellar", 1, 2, 0, 0, 1, 2, 6000, 3000},
                      SectionCase{"side_pipe_out", 1, 2, 1, 4, 2, 1, 7500, 27000},
                      SectionCase{"castle_pipe_back_to_the_gate", 2, 4, 0, 1, 0, 4, 19500, 33000},
                      SectionCase{"castle_side_pipe_on", 2, 4, 1, 2, 2, 4, 4500, 33000},
                      SectionCase{"sky_pipe_back_down_from_above", 1, 3, 5, 0, 0, 1, 4500, -3000}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrapPipeCase {
    const char* name;
    int kind, variant;
    int updates_to_dying; // after the update of the entry
    int bubble;
};

class TrapPipe : public ::testing::TestWithParam<TrapPipeCase> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

constexpr int kRocketSlot = 28;
constexpr int kPipeX = 15000, kPipeY = open_field::kFloorY * 100 - 6000;

void pipe_on_the_floor(int kind, int variant) {
    open_field::open();
    sa[kRocketSlot] = kPipeX;
    sb[kRocketSlot] = kPipeY;
    sc[kRocketSlot] = 6000;
    sd[kRocketSlot] = 6000;
    stype[kRocketSlot] = kind;
    sxtype[kRocketSlot] = variant;
    stand_at_mouth(kRocketSlot);
    mmsgtype = 0;
    harness::feed(push_for(kRocketSlot));
    harness::updates(1);
}

TEST_P(TrapPipe, EndsInTheDeathSequence) {
    const TrapPipeCase& c = GetParam();
    pipe_on_the_floor(c.kind, c.variant);
    ASSERT_EQ(mtype, kInPipe);
    EXPECT_EQ(updates_until_state(kDying, 400), c.updates_to_dying);
    EXPECT_EQ(mmsgtype, c.bubble);
    EXPECT_EQ(nokori, 2) << "the life goes at the end of the sequence";
}

INSTANTIATE_TEST_SUITE_P(Traps, TrapPipe,
                         ::testing::Values(TrapPipeCase{"rocket", kPipe, 0, 161, 0},
                                           TrapPipeCase{"spitting_side_pipe", kSidePipe, 0, 49, 0},
                                           TrapPipeCase{"remark_51", kPipe, 2, 20, 51},
                                           TrapPipeCase{"remark_52", kPipe, 5, 20, 52}),
                         [](const auto& info) { return std::string(info.param.name); });

class Rocket : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_F(Rocket, ShakesThreePixelsRightThenClimbsFasterUpToSixteenPixels) {
    pipe_on_the_floor(kPipe, 0);
    harness::updates(16);
    EXPECT_EQ(mb, kPipeY - 3500 + 16 * 240) << "sunk 2.4 px per update";
    harness::updates(1);
    EXPECT_EQ(mb, kHidden);
    harness::updates(95 - 17);
    EXPECT_EQ(sa[kRocketSlot], kPipeX + 300);
    harness::updates(109 - 95);
    const int climbs[] = {100, 180, 260};
    for (int climb : climbs) {
        const int before = sb[kRocketSlot];
        harness::updates(1);
        EXPECT_EQ(before - sb[kRocketSlot], climb);
    }
    harness::updates(15); // climbing updates 4 to 18
    const int late_climbs[] = {1540, 1600, 1600};
    for (int climb : late_climbs) {
        const int before = sb[kRocketSlot];
        harness::updates(1);
        EXPECT_EQ(before - sb[kRocketSlot], climb);
    }
}

} // namespace
