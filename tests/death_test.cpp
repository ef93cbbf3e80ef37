// A death: the hero's last life (and more) goes, the intro shows the count,
// and the stage is built again at the last midpoint flag reached.
#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "main.h"

namespace {

constexpr int kMidpointFlag = 500, kReachedFlag = -80000000;

int first_flag() {
    for (int s = 0; s < T_TRAP; ++s)
        if (stype[s] == kMidpointFlag) return s;
    return -1;
}

TEST(Death, CostsALifeAndRestartsAtTheMidpointFlagReached) {
    harness::boot();
    harness::reset();
    harness::play_section(1, 1, 0);
    nokori = 0; // no game over: the count goes negative and play goes on
    harness::updates(1);
    const int flag = first_flag();
    ASSERT_GE(flag, 0);
    const int flag_x = sa[flag], flag_y = sb[flag];

    fx = fzx = flag_x - 15000;
    ma = 15000;
    mb = flag_y + 1000;
    harness::updates(1);
    ASSERT_EQ(tyuukan, 1);
    EXPECT_EQ(sa[flag], kReachedFlag);

    harness::feed("1 y\n");
    harness::updates(1);
    ASSERT_EQ(mtype, 200);
    harness::updates(99);
    EXPECT_EQ(main_, 1) << "still dying";
    harness::updates(1);
    EXPECT_EQ(main_, 10);
    EXPECT_EQ(maintm, 1) << "the intro's first update runs in the update the death ends";
    EXPECT_EQ(nokori, -1);

    harness::updates(30);
    ASSERT_EQ(zxon, 1) << "the intro hands over and the stage is built";
    EXPECT_EQ(main_, 1);
    EXPECT_EQ(mtype, 0);
    EXPECT_EQ(mhp, 1);
    EXPECT_EQ(sta, 1);
    EXPECT_EQ(stb, 1);
    EXPECT_EQ(stc, 0);
    EXPECT_EQ(tyuukan, 1) << "the count survives the death";
    EXPECT_EQ(sa[flag], kReachedFlag) << "the flag reached is gone from the rebuilt stage";
    EXPECT_EQ(ma + fx, flag_x) << "the hero restarts at the flag";
    EXPECT_EQ(mb, flag_y);
    EXPECT_EQ(fzx, fx);
}

} // namespace
