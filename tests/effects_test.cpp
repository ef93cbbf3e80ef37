// Effects: their lifetimes, their ballistic motion and where they are
// dropped, with the world emptied as for a new section.
#include <gtest/gtest.h>

#include "game.h"
#include "main.h"

namespace {

constexpr int kFree = -9000000;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset_to_start();
        stagecls();
    }
    // Passes until slot s is freed; the number of the pass that freed it.
    static int passes_until_freed(int s, int limit) {
        for (int pass = 1; pass <= limit; ++pass) {
            effect_pass();
            if (ea[s] == kFree) return pass;
        }
        return -1;
    }
};

TEST_F(Effects, CoinPopRisesEightyPixelsAndVanishesStillRising) {
    const int ta0 = 30000, tb0 = 27000;
    eyobi(ta0 + 10, tb0, 0, -800, 0, 40, 3000, 3000, 0, 16);
    int y = tb0, speed = -800;
    for (int pass = 1; pass <= 16; ++pass) {
        effect_pass();
        y += speed;
        speed += 40;
        ASSERT_EQ(eb[0], y) << "pass " << pass;
        ASSERT_EQ(ed[0], speed) << "pass " << pass;
        ASSERT_EQ(ea[0], ta0 + 10);
    }
    EXPECT_EQ(tb0 - eb[0], 8000); // 80 px
    EXPECT_LT(ed[0], 0);          // still moving up when its time is over
    effect_pass();
    EXPECT_EQ(ea[0], kFree);
}

TEST_F(Effects, LifetimeIsMovesThenRemovalOnTheNextPass) {
    struct Case {
        int lifetime, freed_on_pass;
    } cases[] = {{16, 17}, {120, 121}, {0, 1}, {-1, 1}, {-50, 1}};
    for (const Case& c : cases) {
        SetUp();
        eyobi(20000, 20000, 100, 0, 0, 0, 1000, 1000, 1, c.lifetime);
        const int moves_before = c.freed_on_pass - 1;
        for (int pass = 0; pass < moves_before; ++pass) effect_pass();
        EXPECT_EQ(ea[0], 20000 + 100 * moves_before) << "lifetime " << c.lifetime;
        effect_pass();
        EXPECT_EQ(ea[0], kFree) << "lifetime " << c.lifetime;
    }
}

TEST_F(Effects, FragmentFallsUntilFarBelowTheView) {
    // Thrown up and to the right from a brick at the bottom of the view, a
    // fragment gets past 480 px down well before its 120 updates are over.
    eyobi(30000 + 1200, 36000 + 1200, 300, -1000, 0, 160, 1000, 1000, 1, 120);
    int y = eb[0], speed = -1000, pass = 0;
    while (y <= 48000) {
        y += speed;
        speed += 160;
        ++pass;
    }
    ASSERT_LT(pass, 120);
    EXPECT_EQ(passes_until_freed(0, 200), pass + 1);
}

TEST_F(Effects, RemovalBoundsAroundTheView) {
    struct Case {
        const char* what;
        int camera_x, x, y, width, height;
        bool kept;
    } cases[] = {
        {"wholly left of the view", 0, -1011, 20000, 1000, 1000, false},
        {"right edge 10 units left of the view", 0, -1010, 20000, 1000, 1000, true},
        {"width counts in whole pixels", 0, -1011, 20000, 1099, 1000, false},
        {"left of a scrolled view", 50000, 48989, 20000, 1000, 1000, false},
        {"far right of the view", 0, 900000, 20000, 1000, 1000, true},
        {"below the play area, above 480 px", 0, 20000, 48000, 1000, 1000, true},
        {"more than 480 px down", 0, 20000, 48001, 1000, 1000, false},
        {"bottom about 80 px above the view", 0, 20000, -9010, 1000, 1000, true},
        {"bottom further above the view", 0, 20000, -9011, 1000, 1000, false},
    };
    for (const Case& c : cases) {
        SetUp();
        fx = c.camera_x;
        eyobi(c.x, c.y, 0, 0, 0, 0, c.width, c.height, 1, 50);
        effect_pass();
        EXPECT_EQ(ea[0] != kFree, c.kept) << c.what;
    }
}

TEST_F(Effects, MovesWithTheOldSpeedThenAccelerates) {
    eyobi(1000, 2000, 10, 20, 3, 4, 1000, 1000, 1, 10);
    effect_pass();
    effect_pass();
    EXPECT_EQ(ea[0], 1000 + 10 + 13);
    EXPECT_EQ(ec[0], 16);
    EXPECT_EQ(eb[0], 2000 + 20 + 24);
    EXPECT_EQ(ed[0], 28);
}

TEST_F(Effects, NewestOverwriteTheOldestInSlotOrder) {
    for (int n = 0; n < T_EFFECT + 1; ++n) eyobi(n, 0, 0, 0, 0, 0, 1000, 1000, 1, 5);
    EXPECT_EQ(eco, 1);
    EXPECT_EQ(ea[0], T_EFFECT); // the 202nd effect replaced the first
    EXPECT_EQ(ea[1], 1);
    EXPECT_EQ(ea[T_EFFECT - 1], T_EFFECT - 1);
}

}  // namespace
