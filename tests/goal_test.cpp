// The goals: the pole that leads to the next stage, the castle's final-goal
// object that leads to the next world, and the goal item that ends the game.
#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "main.h"
#include "open_field.h"

namespace {

constexpr int kGoalPole = 300, kEvent = 102, kFinalGoal = 30, kGoalItem = 140;
constexpr int kHidden = -80000000;

int trap_slot(int kind, int variant) {
    for (int s = 0; s < T_TRAP; ++s)
        if (stype[s] == kind && sxtype[s] == variant) return s;
    return -1;
}

// The view brought to world x so that it stands 150 px into the screen.
void look_at(int world_x) {
    fx = fzx = world_x - 15000;
}

class Goal : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { harness::reset(); }

    static void play(int world, int stage) {
        harness::play_section(world, stage, 0);
        harness::updates(1);
    }
    // Runs the goal state on to its frame n (frame 1 is the update after the touch).
    static void to_frame(int n) { harness::updates(n - mtm); }
};

TEST_F(Goal, PoleSlidesWalksIntoTheCastleAndIntroducesTheNextStage) {
    play(1, 1);
    tyuukan = 1;
    const int pole = trap_slot(kGoalPole, 0);
    ASSERT_GE(pole, 0);
    // The enemy triggers by the castle door would bring a glider down on the
    // walk in; this is about the goal sequence itself.
    for (int s = 0; s < T_TRAP; ++s)
        if (stype[s] >= 100 && stype[s] <= 104 && sa[s] > sa[pole]) sa[s] = -800000000;
    look_at(sa[pole]);
    ma = 14000;
    mb = 10000;
    harness::updates(1);
    ASSERT_EQ(mtype, 300);
    EXPECT_EQ(ma + fx, sa[pole] - 2000) << "20 px left of the pole";

    to_frame(43);
    EXPECT_EQ(mzimen, 1) << "slid down onto the ground";
    EXPECT_GT(mb, 20000);
    const int foot_of_pole = ma + fx;
    to_frame(108);
    EXPECT_EQ(ma + fx - foot_of_pole, 65 * 300) << "walks 3 px per update into the castle";
    to_frame(109);
    EXPECT_NE(mb, kHidden);
    to_frame(110);
    EXPECT_EQ(mb, kHidden);

    to_frame(249);
    EXPECT_EQ(main_, 1);
    harness::updates(1);
    EXPECT_EQ(main_, 10);
    EXPECT_EQ(stb, 2);
    EXPECT_EQ(stc, 0);
    EXPECT_EQ(tyuukan, 0);
    EXPECT_EQ(nokori, 2);

    harness::updates(30);
    EXPECT_EQ(zxon, 1);
    EXPECT_EQ(mtype, 0);
    EXPECT_EQ(scrollx, 0) << "1-2 opens on a single screen";
}

// Where the final goal is touched; gives the world x of the view at the touch.
using Touch = int (*)();

// The pan outruns the walk by 2.5 px per update: the hero starts far enough
// right to stay over the floor's blocks.
constexpr int kTouchX = 30000;

int item_on_open_field() {
    open_field::open();
    tyobi(kTouchX / 100, 300, kGoalItem);
    ma = kTouchX;
    harness::updates(1);
    return 0;
}

int object_on_open_field() {
    open_field::open();
    sa[0] = kTouchX;
    sb[0] = -6000;
    sc[0] = 3000;
    sd[0] = 70000;
    stype[0] = kEvent;
    sxtype[0] = kFinalGoal;
    ma = kTouchX;
    harness::updates(1);
    return 0;
}

int object_in_the_first_castle() {
    harness::play_section(1, 4, 0);
    harness::updates(1);
    const int goal = trap_slot(kEvent, kFinalGoal);
    look_at(sa[goal]);
    const int view = fx;
    ma = sa[goal] - fx;
    mb = 20000;
    harness::updates(1);
    return view;
}

struct FinalCase {
    const char* name;
    Touch touch;
    int state, pan_updates, text_x;
};

class FinalGoal : public Goal, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(FinalGoal, PansShowsTheClosingLinesAndMovesOn) {
    const FinalCase& c = GetParam();
    const int world = sta;
    const int view = c.touch();
    ASSERT_EQ(mtype, c.state);

    to_frame(199);
    EXPECT_EQ(fx - view, 500 * c.pan_updates);
    const int scenery_before = nco;
    to_frame(200);
    ASSERT_EQ(nco, scenery_before + 2);
    EXPECT_EQ(ntype[scenery_before], 101);
    EXPECT_EQ(na[scenery_before], c.text_x);
    EXPECT_EQ(nb[scenery_before], 11600);
    EXPECT_EQ(ntype[scenery_before + 1], 102);
    EXPECT_EQ(na[scenery_before + 1], c.text_x - 5800);
    EXPECT_EQ(nb[scenery_before + 1], 17400);

    to_frame(439);
    EXPECT_EQ(main_, 1);
    EXPECT_EQ(ending, 0);
    harness::updates(1);
    if (c.state == 301) {
        EXPECT_EQ(ending, 1);
        harness::updates(1);
        EXPECT_EQ(main_, 2) << "the ending follows";
    } else {
        EXPECT_EQ(ending, 0);
        EXPECT_EQ(main_, 10);
        EXPECT_EQ(sta, world + 1);
        EXPECT_EQ(stb, 1);
        EXPECT_EQ(stc, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Castles, FinalGoal,
    ::testing::Values(FinalCase{"goal_item_ends_the_game", item_on_open_field, 301, 102, 338200},
                      FinalCase{"goal_object_leads_on", object_on_open_field, 302, 60, 454200},
                      FinalCase{"first_castle_leads_to_world_2", object_in_the_first_castle, 302,
                                60, 454200}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
