// Spawners and enemy creation, on a world emptied as for a new section
// with the hero standing at the start position.
#include <gtest/gtest.h>

#include <iterator>

#include "game.h"
#include "harness.h"
#include "loadg.h"
#include "main.h"

namespace {

// The x of an enemy slot that holds nothing after the world is emptied.
constexpr int kParked = -9000000;

class Spawners : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        stagecls();
        ma = 5600;
        mb = 32000;
        mnobia = 3000;
        // Hitboxes unlike any real kind, so reading the wrong entry shows.
        std::copy(std::begin(anx), std::end(anx), saved_width);
        std::copy(std::begin(any), std::end(any), saved_height);
        for (int k = 0; k < ENEMY_KINDS; ++k) {
            // Each kind gets its own size, so a wrong index gives a wrong number: kind 3 is 1030
            // wide and 2030 high. The tests work out their expected values from the same formula.
            anx[k] = 1000 + 10 * k;
            any[k] = 2000 + 10 * k;
        }
    }
    void TearDown() override {
        std::copy(std::begin(saved_width), std::end(saved_width), anx);
        std::copy(std::begin(saved_height), std::end(saved_height), any);
    }
    // Sets only position, kind and variant. The mode in bz and the cool-down in btm stay as they
    // were, so a test that wants edge mode has to set both itself.
    static void place(int slot, int x, int y, int kind, int variant = 0) {
        ba[slot] = x;
        bb[slot] = y;
        btype[slot] = kind;
        bxtype[slot] = variant;
    }
    // An enemy was created this pass exactly when the counter moved.
    static int creations_in(int passes) {
        // Compares for change, not for growth, because aco goes from 22 back to 0. A pass that
        // creates several enemies counts once, so this suits a single active spawner.
        int made = 0;
        for (int n = 0; n < passes; ++n) {
            const int before = aco;
            spawner_pass();
            if (aco != before) ++made;
        }
        return made;
    }

    int saved_width[ENEMY_KINDS];
    int saved_height[ENEMY_KINDS];
};

TEST_F(Spawners, PointInTheOpeningViewFiresInTheFirstPass) {
    place(0, 40000, 30000, 4, 1);
    fx = 1000;
    spawner_pass();
    EXPECT_EQ(aco, 1);
    // The enemy takes the spawner's world position unchanged. The scroll in fx decides only
    // whether it fires.
    EXPECT_EQ(aa[0], 40000);
    EXPECT_EQ(ab[0], 30000);
    EXPECT_EQ(atype[0], 4);
    EXPECT_EQ(axtype[0], 1);
    EXPECT_EQ(bz[0], 0);    // from now on it waits at the edges
    EXPECT_EQ(btm[0], 401); // and cools down
}

TEST_F(Spawners, ExtendedViewBounds) {
    // Positions are in hundredths of a pixel, so 4000 is 40 px. The left bound depends on the
    // enemy's width: kind 3 still fires at -1030 on the screen and no longer at -1031.
    const int kind = 3, width = 1000 + 10 * kind;
    struct Case {
        const char* what;
        int screen_x, screen_y;
        bool fires;
    } cases[] = {
        {"left edge: the enemy's width into the left", -width, 30000, true},
        {"one unit further left", -width - 1, 30000, false},
        {"40 px right of the view", 48000 + 4000, 30000, true},
        {"one unit further right", 48000 + 4001, 30000, false},
        {"90 px above the view", 20000, -9000, true},
        {"further above", 20000, -9001, false},
        {"40 px below the play area", 20000, 42000 + 4000, true},
        {"further below", 20000, 42000 + 4001, false},
    };
    for (const Case& c : cases) {
        // Firing changes bz and btm, so each case needs an emptied world to count as a first pass
        // again.
        SetUp();
        fx = 70000;
        place(0, fx + c.screen_x, c.screen_y, kind);
        spawner_pass();
        EXPECT_EQ(aco == 1, c.fires) << c.what;
        EXPECT_EQ(bz[0] == 0, c.fires) << c.what;
    }
}

TEST_F(Spawners, EdgeModeFiresOnlyWhenScrollingAcrossTheLine) {
    // With a speed of 500 the right band runs from 50000 to 50499. On the left, kind 2 is 1020
    // wide, so the band runs from -1421 down to -1920. A band as wide as one update's travel is
    // crossed without being skipped.
    const int kind = 2, width = 1000 + 10 * kind;
    struct Case {
        const char* what;
        int screen_x, speed;
        bool fires;
    } cases[] = {
        {"right line, scrolling right", 48000 + 2000, 500, true},
        {"right band is one update's travel wide", 48000 + 2499, 500, true},
        {"beyond the band", 48000 + 2500, 500, false},
        {"right line, standing still", 48000 + 2000, 0, false},
        {"left line, scrolling left", -400 - width - 1, -500, true},
        {"left band is one update's travel wide", -400 - width - 500, -500, true},
        {"left line, standing still", -400 - width - 1, 0, false},
        {"left line, scrolling right", -400 - width - 1, 500, false},
        {"inside the view", 20000, 500, false},
    };
    for (const Case& c : cases) {
        SetUp();
        place(0, c.screen_x, 30000, kind);
        // bz at 0 puts the spawner in edge mode, and btm at -1 means no cool-down holds it back,
        // so only position and speed decide.
        bz[0] = 0;
        btm[0] = -1;
        mc = c.speed;
        spawner_pass();
        EXPECT_EQ(aco == 1, c.fires) << c.what;
    }
}

TEST_F(Spawners, CoolDownAndOnceOnlyKinds) {
    // Sitting on the right line while the hero keeps running right: a kind
    // below 10 fires again once 401 passes have gone by, kinds from 10 on
    // never do.
    struct Case {
        // Pass 1 fires and sets the cool-down to 401, passes 2 to 402 run it down, and pass 403
        // fires again. Hence 402 passes make one enemy and 403 make two.
        int kind, passes, creations;
    } cases[] = {{4, 402, 1}, {4, 403, 2}, {9, 403, 2}, {10, 2000, 1}, {31, 2000, 1}};
    for (const Case& c : cases) {
        SetUp();
        mc = 600;
        place(0, 48000 + 2000, 30000, c.kind);
        bz[0] = 0;
        btm[0] = -1;
        EXPECT_EQ(creations_in(c.passes), c.creations) << "kind " << c.kind;
    }
}

TEST_F(Spawners, ParkedSlotsNeverFire) {
    // Kind 0 is an ordinary kind, so it is the far-left x alone that keeps this slot out.
    place(5, -80001, 30000, 0);
    spawner_pass();
    EXPECT_EQ(aco, 0);
    EXPECT_EQ(btm[5], 0); // not even counted down
}

TEST_F(Spawners, EnemiesTakeSlotsZeroToTwentyTwoInRotation) {
    for (int n = 0; n < 23; ++n) {
        EXPECT_EQ(aco, n);
        // The x marks the slot: call n writes 100 * n, so slot 22 must end up with 2200.
        ayobi(100 * n, 0, 0, 0, 0, 1, 0);
    }
    EXPECT_EQ(aco, 0);
    EXPECT_EQ(aa[22], 2200);
    EXPECT_EQ(aa[23], kParked); // the last slot is never written
    ayobi(77777, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(aa[0], 77777); // the 24th replaces the first
    EXPECT_EQ(aco, 1);
}

TEST_F(Spawners, HitboxComesFromTheKind) {
    for (const int kind : {0, 4, 85, 130, 159}) {
        SetUp();
        ayobi(1000, 2000, 0, 0, 0, kind, 0);
        EXPECT_EQ(anobia[0], 1000 + 10 * kind) << "kind " << kind;
        EXPECT_EQ(anobib[0], 2000 + 10 * kind) << "kind " << kind;
    }
    // Items and specials go up to 200, past the end of the tables.
    for (const int kind : {160, 199, 200, -1}) {
        // Both sizes come out as 0 for a kind outside the tables, on either side, so nothing is
        // read beyond them.
        SetUp();
        ayobi(1000, 2000, 0, 0, 0, kind, 0);
        EXPECT_EQ(anobia[0], 0) << "kind " << kind;
        EXPECT_EQ(anobib[0], 0) << "kind " << kind;
    }
}

TEST_F(Spawners, SpawnerOutsideTheHitboxTableUsesNoWidth) {
    fx = 10000;
    place(0, fx - 1, 30000, 200); // one unit left of the view: needs a width
    spawner_pass();
    EXPECT_EQ(aco, 0);
    // The same slot can be tried again because it did not fire and is still in its opening mode.
    // With a width of 0 the left bound is the view's edge itself.
    place(0, fx, 30000, 200);
    spawner_pass();
    EXPECT_EQ(aco, 1);
}

TEST_F(Spawners, VariantAndParameter) {
    struct Case {
        // From 101 on the variant also replaces the parameter in ac. It is kept in axtype only
        // from 0 to 99100, so 99101 reaches ac alone.
        int variant, parameter, kept_variant;
    } cases[] = {{0, 7, 0}, {100, 7, 100}, {101, 101, 101}, {150, 150, 150},
                 {99100, 99100, 99100}, {99101, 99101, -5}, {100000, 100000, -5}, {-1, 7, -5}};
    for (const Case& c : cases) {
        SetUp();
        // No case uses -5 as its variant, so finding it afterwards shows that axtype was not
        // written.
        axtype[0] = -5;
        ayobi(1000, 2000, 7, 8, 0, 1, c.variant);
        EXPECT_EQ(ac[0], c.parameter) << "variant " << c.variant;
        EXPECT_EQ(ad[0], 8);
        EXPECT_EQ(axtype[0], c.kept_variant) << "variant " << c.variant;
    }
}

TEST_F(Spawners, FacingTowardTheHeroOrOutOfTheBlock) {
    // The hero's middle is at 7100 on the screen. An enemy at 7100 or further left faces right, 1,
    // and one at 7101 faces left, 0.
    const int centre = 5600 + 3000 / 2;
    struct Case {
        int screen_x, emerge, facing;
    } cases[] = {
        {centre, 0, 1},      {centre + 1, 0, 0}, {0, 0, 1},
        {centre + 1, 16, 1}, {0, 20, 0},         {0, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        fx = 30000;
        // Set before the call because creation reads what the slot already holds. Any value but 0
        // overrules the hero's position: 20 gives 0, while 1 and 16 give 1.
        abrocktm[0] = c.emerge;
        ayobi(fx + c.screen_x, 2000, 0, 0, 12, 0, 0);
        EXPECT_EQ(amuki[0], c.facing) << "x " << c.screen_x << " emerge " << c.emerge;
        EXPECT_EQ(anotm[0], 12);
        EXPECT_EQ(azimentype[0], 1);
    }
}

TEST_F(Spawners, FireChainsStartAtARandomAngle) {
    bool negative = false, positive = false;
    for (int n = 0; n < 60; ++n) {
        // 5000 lies far outside the angles, so a timer left untouched fails the range check.
        atm[aco] = 5000;
        ayobi(0, 0, 0, 0, 0, 87, 105);
        // Creation has already moved aco on, so this steps back one slot around the ring of 23:
        // aco 5 gives 4, and aco 0 gives 22.
        const int angle = atm[(aco + 22) % 23];
        ASSERT_GE(angle, -90);
        ASSERT_LE(angle, 89);
        negative = negative || angle < 0;
        positive = positive || angle > 0;
    }
    // Both signs have to turn up within the 60 draws, so a fixed angle or a range on one side of
    // zero fails.
    EXPECT_TRUE(negative && positive);
    atm[aco] = 5000;
    ayobi(0, 0, 0, 0, 0, 88, 105);
    EXPECT_EQ(atm[(aco + 22) % 23], 5000); // other kinds keep their timer
}

}  // namespace
