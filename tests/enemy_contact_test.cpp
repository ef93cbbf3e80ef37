// The hero meeting enemies: stomps and their bounces, touches that hurt,
// the taunts of the enemy that wins, shells kicked and stopped, and items
// taken. Each case puts the hero and one enemy in place and runs that
// enemy's contact step; the view is scrolled so that screen and world
// coordinates differ.
#include <gtest/gtest.h>

#include "../source/game/enemies.h"
#include "game.h"
#include "harness.h"
#include "main.h"

namespace {

constexpr int kScroll = 60000;
// Screen coordinates like the hero's ma and mb; the enemy's aa gets the scroll added.
constexpr int kEx = 20000, kEy = 30000; // where the enemy stands on screen

class Contact : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override {
        harness::empty_section();
        // The stage number enters into the walker's taunt, so it is fixed here for tests that do
        // not choose one.
        stb = 1;
        fx = kScroll;
        ma = -50000;
        mb = 0;
        mnobia = 3000;
        mnobib = 3600;
        mhp = 1;
    }

    // The enemy under test, made current for the contact step.
    static int place(int kind, int variant = 0) {
        // The contact step takes no argument and works on the enemy in t. Placing a second enemy
        // makes that one current.
        t = aco;
        ayobi(kEx + fx, kEy, 0, 0, 0, kind, variant);
        return t;
    }
    // The hero coming down on the enemy's top, its feet 10 px into it.
    static void hero_above(int fall_speed = 200) {
        ma = kEx;
        // Puts the feet, mb + mnobib, at kEy + 1000.
        mb = kEy + 1000 - mnobib;
        md = fall_speed;
    }
    // The hero beside the enemy, overlapping it by 10 px from the left and
    // with its feet 1 px below the enemy's bottom edge.
    static void hero_beside(int s) {
        ma = kEx - mnobia + 1000;
        // The enemy's height is needed, as the touch line is measured from its bottom edge. The
        // position suits the size the enemy has now, so call this after place.
        mb = kEy + anobib[s] + 100 - mnobib;
        md = 0;
    }
    static void contact() { enemy::contact_with_hero(); }
};

// ---- stomps ----

TEST_F(Contact, StompByKind) {
    struct Case {
        const char* what;
        int kind, variant;
        bool jump_held;
        // With the jump button held the plain walker gives -1600 instead of -1000. The springy
        // walker and the thrower give the same bounce either way.
        int md_after;
        int hero_gap; // the hero's top this far above the enemy's top, less its height
        int kind_after;
        bool removed;
    } cases[] = {
        {"walker", 0, 0, false, -1000, 1000, 0, true},
        {"walker, jump held", 0, 0, true, -1600, 1000, 0, true},
        {"springy walker ignores the jump button", 0, 1, true, -2100, 900, 0, false},
        {"shelled walker", 1, 0, false, -1000, 1000, 2, false},
        {"straight flyer", 7, 0, false, -1000, 1000, 7, true},
        {"bobbing flyer", 8, 0, false, -1000, 1000, 151, false},
        {"thrower", 6, 0, true, -1000, 1000, 6, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(c.kind, c.variant);
        hero_above();
        actaon[2] = c.jump_held ? 1 : 0;
        contact();
        EXPECT_EQ(md, c.md_after) << c.what;
        // anobib is read after the stomp. The shelled walker has by then become a shell 3000 high,
        // so the hero's top is at 30000 - 1000 - 3000 = 26000.
        EXPECT_EQ(mb, kEy - c.hero_gap - anobib[s]) << c.what;
        // The stomp clears the button even for kinds whose bounce does not depend on it.
        EXPECT_EQ(actaon[2], 0) << c.what;
        EXPECT_EQ(atype[s], c.kind_after) << c.what;
        EXPECT_EQ(aa[s] == enemy::kStomped, c.removed) << c.what;
        EXPECT_EQ(mhp, 1) << c.what;
    }
}

TEST_F(Contact, StompedShapesChange) {
    const int shelled = place(1);
    hero_above();
    contact();
    EXPECT_EQ(axtype[shelled], 0) << "a resting shell";
    EXPECT_EQ(anobib[shelled], 3000);

    SetUp();
    const int bobber = place(8);
    // A speed of its own, which must be gone when it changes into the falling kind.
    ad[bobber] = 250;
    hero_above();
    contact();
    EXPECT_EQ(ad[bobber], 0) << "it drops from rest";
}

TEST_F(Contact, StompingTheAmbusherWakesItAndBouncesTheHeroHigher) {
    const int s = place(85, 1);
    hero_above();
    contact();
    EXPECT_EQ(axtype[s], 5);
    // A fixed 40 px above its top. The ambusher is 30000 high, so the rule used for the other
    // kinds would put the hero at -1000, far off the top of the screen.
    EXPECT_EQ(mb, kEy - 4000);
    EXPECT_EQ(md, -1000);
}

// A glider gives no bounce, so a hero falling fast onto it stays in its box
// and is touched in the same update; a walker in its place bounces clear.
TEST_F(Contact, GliderCannotBeBouncedOn) {
    struct Case {
        int kind;
        int mhp_after;
    } cases[] = {{3, 0}, {0, 1}};
    for (const Case& c : cases) {
        SetUp();
        place(c.kind);
        ma = kEx;
        // The feet are 42 px below the enemy's top, too deep for a slow fall to count as a stomp.
        // The fall of 3000 widens the band enough, which the walker shows by bouncing the hero
        // clear with its hit point kept.
        mb = kEy + 4200 - mnobib;
        md = 3000; // the stomp band reaches 30 px deeper
        contact();
        EXPECT_EQ(mhp, c.mhp_after) << "kind " << c.kind;
    }
}

TEST_F(Contact, WhenThereIsNoStomp) {
    struct Case {
        const char* what;
        // One condition is broken per case; the rest match a valid stomp. The later kinds cannot
        // be stomped at all, even under perfect conditions.
        int kind, standing, invincible, fall, emerging, state;
    } cases[] = {
        {"standing on something", 0, 1, 0, 200, 0, 0},
        {"invincible, falling slowly", 0, 0, 5, 99, 0, 0},
        {"emerging from a block", 0, 0, 0, 200, 5, 0},
        {"dying", 0, 0, 0, 200, 0, 200},
        {"hopper", 4, 0, 0, 200, 0, 0},
        {"lava jumper", 9, 0, 0, 200, 0, 0},
        {"hot flyer", 10, 0, 0, 200, 0, 0},
        {"bullet", 79, 0, 0, 200, 0, 0},
        {"block mimic", 80, 0, 0, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(c.kind);
        abrocktm[s] = c.emerging;
        hero_above(c.fall);
        mzimen = c.standing;
        mmutekitm = c.invincible;
        mtype = c.state;
        const int top = mb;
        contact();
        // An unchanged speed and height show that there was no bounce. Hit points are left out,
        // since the overlap may still count as a touch.
        EXPECT_EQ(md, c.fall) << c.what;
        EXPECT_EQ(mb, top) << c.what;
        EXPECT_NE(aa[s], enemy::kStomped) << c.what;
    }
}

TEST_F(Contact, InvincibleHeroStompsOnlyWhileFallingFast) {
    const int s = place(0);
    // 100 is the slowest fall that works here; the table above has 99 failing with the same
    // invincibility.
    hero_above(100);
    mmutekitm = 5;
    contact();
    EXPECT_EQ(aa[s], enemy::kStomped);
    EXPECT_EQ(md, -1000);
}

// ---- touches ----

TEST_F(Contact, SideContactKillsTheHeroAndTheWalkerTaunts) {
    for (const int stage : {1, 2}) {
        SetUp();
        stb = stage;
        const int s = place(0);
        hero_beside(s);
        contact();
        EXPECT_EQ(mhp, 0);
        EXPECT_EQ(amsgtm[s], 60);
        // The taunt is one of eight, so a range is checked: 1001 to 1008 in stage 1 and 1011 to
        // 1018 in stage 2.
        EXPECT_GE(amsgtype[s], (stage - 1) * 10 + 1001) << "stage " << stage;
        EXPECT_LE(amsgtype[s], (stage - 1) * 10 + 1008) << "stage " << stage;
        // The contact step just lowers the hit points. The hero's own step sees the 0 and changes
        // the state, so the order of the two matters.
        player_step();
        EXPECT_EQ(mtype, 200) << "the next hero step starts the death";
    }
}

TEST_F(Contact, TouchThatDoesNotKill) {
    struct Case {
        const char* what;
        // The last case is a touch with no damage: the thrower's timer goes to 10, which begins
        // its hold on the hero.
        int kind, mhp_before, invincible, state, mhp_after;
    } cases[] = {
        {"two hit points", 0, 2, 0, 0, 1},
        {"invincible", 0, 1, 1, 0, 1},
        {"dying", 0, -20, 0, 200, -20},
        {"thrower grabs instead", 6, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(c.kind);
        hero_beside(s);
        mhp = c.mhp_before;
        mmutekitm = c.invincible;
        mtype = c.state;
        contact();
        EXPECT_EQ(mhp, c.mhp_after) << c.what;
        EXPECT_EQ(amsgtm[s], 0) << c.what;
        EXPECT_EQ(atm[s], c.kind == 6 ? 10 : 0) << c.what;
    }
}

// The hero's feet must come below a line 2.5 px above the enemy's bottom;
// some kinds reach higher.
TEST_F(Contact, TouchLineByKind) {
    struct Case {
        // Added to the common line, negative being higher up. For kind 85 it turns a distance from
        // the bottom into one from the top: 60000 - 250 - 24000 = 35750, which is 57.5 px below
        // its top at 30000.
        int kind, reach;
    } cases[] = {{0, 0}, {4, -3000}, {10, -3000}, {82, -3200}, {84, -3200}, {85, 6000 - 30000}};
    for (const Case& c : cases) {
        for (const int past_line : {0, 1}) {
            SetUp();
            const int s = place(c.kind);
            // The reach given for kind 85 holds for a height of 30000 alone, so a change of that
            // size must stop the test here.
            ASSERT_TRUE(c.kind != 85 || anobib[s] == 30000);
            ma = kEx - 2000;
            // past_line moves the feet by one hundredth of a pixel: exactly on the line there is
            // no touch, one unit lower there is.
            mb = kEy + anobib[s] - 250 + c.reach + past_line - mnobib;
            md = 0;
            contact();
            EXPECT_EQ(mhp, 1 - past_line) << "kind " << c.kind << " past the line " << past_line;
        }
    }
}

TEST_F(Contact, TauntsOfTheEnemyThatKilled) {
    struct Case {
        int kind;
        bool hero_speaks;
        // lowest and highest differ where the enemy picks among several taunts. Kinds 80 and 82
        // also turn into 81 and 83 when they win.
        int frames, lowest, highest, kind_after;
    } cases[] = {
        {1, false, 60, 15, 17, 1},  {3, false, 60, 20, 20, 3},  {5, false, 60, 21, 21, 5},
        {9, true, 30, 54, 54, 9},   {10, true, 30, 54, 54, 10}, {31, false, 30, 24, 24, 31},
        {80, false, 60, 30, 30, 81}, {81, false, 60, 30, 30, 81}, {82, false, 20, 31, 32, 83},
        {84, true, 30, 50, 50, 84}, {85, false, 60, 85, 86, 85},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(c.kind);
        hero_beside(s);
        contact();
        // A taunt follows a kill, so without one the bubble checks below would mean nothing.
        ASSERT_EQ(mhp, 0) << "kind " << c.kind;
        const int frames = c.hero_speaks ? mmsgtm : amsgtm[s];
        const int bubble = c.hero_speaks ? mmsgtype : amsgtype[s];
        EXPECT_EQ(frames, c.frames) << "kind " << c.kind;
        EXPECT_GE(bubble, c.lowest) << "kind " << c.kind;
        EXPECT_LE(bubble, c.highest) << "kind " << c.kind;
        // Just one side speaks; the other's bubble timer must stay at 0.
        EXPECT_EQ(c.hero_speaks ? amsgtm[s] : mmsgtm, 0) << "kind " << c.kind;
        EXPECT_EQ(atype[s], c.kind_after) << "kind " << c.kind;
    }
}

TEST_F(Contact, MimicThatKilledJumpsAsideAsItChanges) {
    const int s = place(82);
    hero_beside(s);
    contact();
    EXPECT_EQ(aa[s], kEx + fx - 1000);
    EXPECT_EQ(ab[s], kEy - 900);
}

// ---- shells ----

TEST_F(Contact, RestingShellIsKickedAwayFromTheHeroAtNoCost) {
    struct Case {
        const char* what;
        int hero_x;
        int facing;
    } cases[] = {{"from its left half", kEx - 2000, 1}, {"from its right half", kEx + 1000, 0}};
    for (const Case& c : cases) {
        SetUp();
        const int s = place(2, 0);
        hero_beside(s);
        // Replaces the x that hero_beside chose but keeps its height, which is what makes this a
        // touch and not a stomp.
        ma = c.hero_x;
        mc = 300;
        contact();
        EXPECT_EQ(mhp, 1) << c.what;
        EXPECT_EQ(axtype[s], 1) << c.what;
        EXPECT_EQ(amuki[s], c.facing) << c.what;
        // The shell is set beside the hero with a gap of the hero's own speed. From the left half:
        // 18000 + 3000 + 60000 + 300 = 81300. From the right half it is the shell's right edge
        // that lies 300 left of the hero.
        const int kicked_to = c.facing == 1 ? ma + mnobia + fx + mc : ma - anobia[s] + fx - mc;
        EXPECT_EQ(aa[s], kicked_to) << c.what;
        // The kick gives the hero a few updates of invincibility, as a sliding shell costs two hit
        // points on touch.
        EXPECT_EQ(mmutekitm, 5) << c.what;
    }
}

TEST_F(Contact, StompingAShellKicksItByTheHalfOrStopsIt) {
    struct Case {
        const char* what;
        int variant, hero_x, fall;
        // A resting shell slides away from the half that was hit. A sliding one is stopped by a
        // falling hero but not by a rising one, though the hero is bounced in either case.
        int variant_after, facing_after;
    } cases[] = {
        {"resting, left half", 0, kEx - 1000, 200, 1, 1},
        {"resting, right half", 0, kEx + 1000, 200, 1, 0},
        {"sliding", 1, kEx, 200, 0, 1},
        {"sliding, hero rising", 1, kEx, -50, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(2, c.variant);
        amuki[s] = 1;
        hero_above(c.fall);
        // Has to come after hero_above, which centres the hero on the enemy.
        ma = c.hero_x;
        contact();
        EXPECT_EQ(axtype[s], c.variant_after) << c.what;
        EXPECT_EQ(amuki[s], c.facing_after) << c.what;
        EXPECT_EQ(md, -1000) << c.what;
        EXPECT_EQ(mhp, 1) << c.what;
    }
}

TEST_F(Contact, SlidingShellCostsTwoHitPoints) {
    struct Case {
        // Two hit points go at once, so a hero with one ends at -1. The taunt comes with the kill,
        // not with the loss.
        int before, after;
        bool taunts;
    } cases[] = {{3, 1, false}, {1, -1, true}};
    for (const Case& c : cases) {
        SetUp();
        const int s = place(2, 1);
        hero_beside(s);
        mhp = c.before;
        contact();
        EXPECT_EQ(mhp, c.after);
        EXPECT_EQ(amsgtype[s], c.taunts ? 18 : 0);
    }
}

TEST_F(Contact, KickedShellRunsOverAWalker) {
    sa[0] = -20000 + fx; // the ground
    sb[0] = 36000;
    sc[0] = 100000;
    sd[0] = 6000;
    stype[0] = 1;
    const int walker = place(0);
    aa[walker] = 35000 + fx;
    amuki[walker] = 0;
    const int shell = place(2, 0);
    // The enemies stand on the ground here instead of at kEy, so the hero's height below is taken
    // from the shell and hero_above cannot be used.
    for (const int s : {walker, shell}) ab[s] = 36000 - anobib[s] + 100;
    ma = kEx - 1000; // on the shell's left half, coming down on it
    mb = ab[shell] + 1000 - mnobib;
    md = 200;
    // A full pass instead of the contact step alone, so that both enemies move, land and meet each
    // other.
    enemy_pass();
    ASSERT_EQ(axtype[shell], 1) << "kicked";
    ASSERT_EQ(amuki[shell], 1);
    int n = 0;
    // Checked after each pass, so the loop stops while the walker still carries the marker.
    while (n < 30 && aa[walker] != enemy::kRunOver) {
        enemy_pass();
        ++n;
    }
    EXPECT_EQ(aa[walker], enemy::kRunOver);
    EXPECT_EQ(axtype[shell], 1) << "still sliding";
    // The hero stays where the stomp left it, since its own step is not run; the shell must not
    // have hurt it on the way out.
    EXPECT_EQ(mhp, 1);
}

// ---- items ----

TEST_F(Contact, ItemsTakeEffectAndLeave) {
    struct Case {
        const char* what;
        int kind, variant, invincible;
        // A bubble of 0 means that the hero says nothing. Poison works through invincibility,
        // unlike the touch of a walker.
        int bubble, mhp_after;
    } cases[] = {
        {"mushroom", 100, 0, 0, 1, 1},   {"bad mushroom", 100, 1, 0, 2, 1},
        {"burning item", 101, 0, 0, 11, 0}, {"poison", 102, 0, 0, 10, 0},
        {"poison while invincible", 102, 0, 9, 10, 0}, {"hopping item", 110, 0, 0, 3, 0},
        {"an item with no effect", 130, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = place(c.kind, c.variant);
        hero_beside(s);
        mmutekitm = c.invincible;
        contact();
        EXPECT_EQ(aa[s], enemy::kPickedUp) << c.what;
        EXPECT_EQ(mmsgtype, c.bubble) << c.what;
        EXPECT_EQ(mmsgtm, c.bubble == 0 ? 0 : 30) << c.what;
        EXPECT_EQ(mhp, c.mhp_after) << c.what;
        EXPECT_EQ(amsgtm[s], 0) << "items never taunt: " << c.what;
    }
}

TEST_F(Contact, GiantItemMakesTheHeroGiant) {
    const int s = place(100, 2);
    hero_beside(s);
    const int x = ma, y = mb;
    contact();
    EXPECT_EQ(mnobia, 5200);
    EXPECT_EQ(mnobib, 7300);
    // The width grows from 3000 to 5200, and half of the 2200 keeps the hero centred. The height
    // grows by 3700 but the top rises 4000, so the feet end 3 px higher than before.
    EXPECT_EQ(ma, x - 1100);
    EXPECT_EQ(mb, y - 4000);
    EXPECT_EQ(mhp, 50000000);
    EXPECT_EQ(mtype, 1);
    EXPECT_EQ(aa[s], enemy::kPickedUp);
}

TEST_F(Contact, GiantHeroLosesOneHitPointPerTouch) {
    mhp = 50000000;
    const int s = place(0);
    hero_beside(s);
    contact();
    // Growing sets the hit points to this large number, so an ordinary touch takes 1 off it and
    // does not end the giant form.
    EXPECT_EQ(mhp, 50000000 - 1);
}

TEST_F(Contact, SwitchItemRetimesTheFountain) {
    // The variant selects what this kind does: 0 is the retiming checked here, 1 the release of
    // hoppers below.
    const int s = place(105, 0);
    hero_beside(s);
    contact();
    EXPECT_EQ(sgtype[26], 6);
    EXPECT_EQ(aa[s], enemy::kPickedUp);
}

// The hoppers wrap round the enemy table; the one that lands in the item's
// own slot stays, and every hopper is placed from the item's position.
TEST_F(Contact, HopperItemReleasesSevenHoppersAroundIt) {
    const int s = place(105, 1);
    // Saved first, because a hopper takes over the item's slot and its x during the contact step.
    const int x = aa[s];
    hero_beside(s);
    // Gives block 0 a known height, so the 90 px it is moved down can be seen.
    tb[0] = 5000;
    aco = T_ENEMY - 1 - 3; // slots 20, 21, 22, then 0 (the item's), 1, 2, 3
    // The slot list below assumes that the item sits in slot 0, where the fourth hopper lands.
    ASSERT_EQ(s, 0);
    contact();
    const int slots[7] = {20, 21, 22, 0, 1, 2, 3};
    // The first number is an offset from the item's world x; the second is the hopper's y as it
    // stands, not relative to the item. All seven start above the top of the screen.
    const int at[7][2] = {{-25000, -12000}, {-29000, -3000}, {13000, -6000}, {14000, -9000},
                          {19000, -12000}, {20000, -6000},  {25000, -7000}};
    for (int i = 0; i < 7; ++i) {
        // Slot 0 is covered too: the hopper in it must not be removed by the marking that an item
        // normally gets when taken.
        EXPECT_EQ(atype[slots[i]], 110) << "hopper " << i;
        EXPECT_EQ(aa[slots[i]], x + at[i][0]) << "hopper " << i;
        EXPECT_EQ(ab[slots[i]], at[i][1]) << "hopper " << i;
    }
    EXPECT_EQ(txtype[7], 80);
    EXPECT_EQ(tb[0], 5000 + 9000);
}

}  // namespace
