// The hero against blocks: bumping them from below, their reactions, and
// the hidden ones that only a head can find.
#include <gtest/gtest.h>

#include "main.h"
#include "open_field.h"

namespace {

constexpr int kBlockX = 60, kBlockY = 240; // px, well above the floor
constexpr int kBrick = 1, kCoinBlock = 2, kSpent = 3, kHiddenCoin = 7, kMultiCoin = 112;
constexpr int kCoinPop = 0, kFragment = 1; // effect kinds

class Blocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }

    // Creates one block above the floor and gives back its slot.
    int place(int kind) {
        open_field::open();
        const int slot = tco;
        tyobi(kBlockX, kBlockY, kind);
        return slot;
    }

    // The hero's head comes up under the block's middle at 12 px per update.
    static void rise_into_block() {
        ma = kBlockX * 100;
        mb = kBlockY * 100 + 2000 + 1300;
        md = -1300; // -1200 once this update's gravity is added
        mzimen = 0;
        mjumptm = -1;
        harness::updates(1);
    }

    static int effects_of_kind(int kind) {
        int n = 0;
        for (int e = 0; e < eco; ++e) n += egtype[e] == kind;
        return n;
    }
};

TEST_F(Blocks, BrickBreaksIntoFourFragmentsAndSendsTheHeroDown) {
    const int brick = place(kBrick);
    const int effects_before = eco;
    rise_into_block();
    EXPECT_EQ(ta[brick], -800000);
    EXPECT_EQ(mb, kBlockY * 100 + 3200) << "2 px below the block";
    EXPECT_EQ(md, 800) << "two thirds of the rising speed, downward";
    ASSERT_EQ(eco - effects_before, 4);
    const int speeds[4][2] = {{300, -1000}, {-300, -1000}, {240, -1400}, {-240, -1400}};
    for (int i = 0; i < 4; ++i) {
        const int e = effects_before + i;
        EXPECT_EQ(egtype[e], kFragment);
        EXPECT_EQ(ec[e], speeds[i][0]);
        EXPECT_EQ(enobia[e], 1000);
    }
}

TEST_F(Blocks, CoinBlockPaysOnceAndTurnsSpent) {
    const int block = place(kCoinBlock);
    rise_into_block();
    EXPECT_EQ(ttype[block], kSpent);
    EXPECT_EQ(effects_of_kind(kCoinPop), 1);
    EXPECT_EQ(ta[block], kBlockX * 100) << "the block stays";
    harness::updates(30);
    rise_into_block();
    EXPECT_EQ(effects_of_kind(kCoinPop), 1) << "a spent block pays nothing";
    EXPECT_EQ(mb, kBlockY * 100 + 3200) << "but is still solid from below";
}

TEST_F(Blocks, HiddenBlockLetsTheHeroThroughUntilBumped) {
    const int block = place(kHiddenCoin);
    // Dropped onto it from above, the hero falls through to the floor.
    ma = kBlockX * 100;
    mb = kBlockY * 100 - 4000;
    md = 0;
    mzimen = 0;
    harness::updates(40);
    EXPECT_EQ(mb, open_field::kStandingMb);
    EXPECT_EQ(ttype[block], kHiddenCoin);
    rise_into_block();
    EXPECT_EQ(ttype[block], kSpent);
    EXPECT_EQ(effects_of_kind(kCoinPop), 1);
    EXPECT_EQ(mb, kBlockY * 100 + 3200);
}

TEST_F(Blocks, MultiCoinBlockPaysExactlyTwentyCoins) {
    const int block = place(kMultiCoin);
    rise_into_block();
    EXPECT_EQ(effects_of_kind(kCoinPop), 1) << "the first coin comes with the bump";
    harness::updates(3);
    EXPECT_EQ(effects_of_kind(kCoinPop), 2) << "then one every 3 updates";
    harness::updates(150);
    EXPECT_EQ(effects_of_kind(kCoinPop), 20);
    EXPECT_EQ(titem[block], 20);
    EXPECT_EQ(ttype[block], 113);
}

TEST_F(Blocks, SideOfABlockStopsTheWalkingHero) {
    open_field::open();
    tyobi(150, open_field::kFloorY - 30, 5);
    harness::feed("80 right\n");
    harness::updates(80);
    EXPECT_EQ(ma + mnobia, 15000);
    EXPECT_EQ(mc, 0);
}

} // namespace
