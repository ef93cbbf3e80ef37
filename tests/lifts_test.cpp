// Lifts: standing on them, riding them, the springy, breaking, falling and
// conveyor kinds, elevators wrapping round the screen, and walking enemies
// riding along. Most tests put one lift in slot 0 and the hero on it and run
// the lift pass alone; the riding tests run whole updates.
#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "lifts.h"
#include "main.h"

namespace {

// Positions and speeds are in hundredths of a pixel: the lift lies at 100, 300 and is 90 pixels
// wide.
constexpr int kLiftX = 10000, kLiftY = 30000, kLiftWidth = 9000;
constexpr int kHeroH = 3600;
// With the feet 1 px inside the top, the hero's own y is 30000 - 3600 + 100 = 26500.
constexpr int kLanded = kLiftY - kHeroH + 100; // feet 1 px deep in the top
constexpr int kWalking = 1, kFallsThrough = 2, kFreeFlight = 0; // enemy motion classes

// The defaults describe a plain lift at rest, so a test writes just the fields it cares about. Of
// the two speeds, sre is the vertical speed and srf is added to it at each pass.
struct Placement {
    int motion = lift::kStatic;
    int special = 0;
    int surface = lift::kPlain;
    int sre = 0, srf = 0;
};

class Lifts : public ::testing::Test {
protected:
    // Starting the game once for the suite is enough; SetUp brings its state back before each
    // test.
    static void SetUpTestSuite() { harness::boot(); }

    // Several tests call this again for each row of their table. The hero's position is relative
    // to the view while a lift's is not, so fx and fy are set to 0 to make the two agree.
    void SetUp() override {
        harness::reset();
        stagecls();
        fx = fy = 0;
        hero_on_lift();
    }

    // Sets the lift's place, kind and vertical speeds. The values for srsok, srmuki, srmove and
    // sron are left alone, so a test that needs them sets them itself.
    static void place(const Placement& p, int s = 0) {
        sra[s] = kLiftX;
        srb[s] = kLiftY;
        src[s] = kLiftWidth;
        sracttype[s] = p.motion;
        srsp[s] = p.special;
        srtype[s] = p.surface;
        sre[s] = p.sre;
        srf[s] = p.srf;
    }

    // The hero in the middle of lift 0, feet 1 px into its top, at rest.
    static void hero_on_lift() {
        // The hero is 3000 wide, so a left edge 3000 into the 9000 wide lift puts him in its
        // middle.
        ma = kLiftX + 3000;
        mb = kLanded;
        mc = md = 0;
        mnobia = 3000;
        mnobib = kHeroH;
        mhp = 1;
        mzimen = 0;
        // The tests use -2 for a hero who is not invincible, and 10 for one who is.
        mmutekitm = -2;
        actaon[2] = 0;
    }

    // Well to the side of every lift, but still inside the view.
    static void hero_aside() {
        ma = 40000;
        mb = 5000;
        mc = md = 0;
    }

    // The play update as the game runs it, with the hero on lift 0.
    static void start_play() {
        // With zxon at 1 the section counts as built, so the update does not build one and wipe
        // out the lift placed by the test.
        main_ = 1;
        zxon = 1;
        stagecolor = 1;
        mtype = 0;
    }
};

struct LandingCase {
    const char* name;
    int md;
    int feet_below_top;
    int left_of_lift; // hero's left edge relative to the lift's left edge
    int hp;
    bool lands;
};

TEST_F(Lifts, LandingZoneGrowsWithFallingSpeed) {
    // At rest the zone is 1200 deep and the bound itself is outside; at a falling speed of 1000 it
    // reaches 1900. Sideways, the hero's right edge must be more than 500 past the lift's left
    // edge: 500 - 3000 puts it exactly at 500, which is too little.
    const LandingCase cases[] = {
        {"feet just inside", 0, 100, 3000, 1, true},
        {"feet at the bottom of the 12 px zone", 0, 1199, 3000, 1, true},
        {"feet below the zone", 0, 1200, 3000, 1, false},
        {"feet on the very top edge", 0, 0, 3000, 1, false},
        {"falling fast reaches deeper", 1000, 1899, 3000, 1, true},
        {"falling fast, still too deep", 1000, 1900, 3000, 1, false},
        {"barely rising", -100, 100, 3000, 1, true},
        {"rising", -101, 100, 3000, 1, false},
        {"only the 5 px end of the lift", 0, 100, 500 - 3000, 1, false},
        {"6 px on the lift", 0, 100, 600 - 3000, 1, true},
        {"dead heroes do not land", 0, 100, 3000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place({});
        ma = kLiftX + c.left_of_lift;
        mb = kLiftY + c.feet_below_top - kHeroH;
        md = c.md;
        mhp = c.hp;
        const int mb_before = mb;
        lift_pass();
        EXPECT_EQ(mzimen, c.lands ? 1 : 0);
        // Wherever in the zone the feet were, landing puts them at the same depth: feet 1199 deep
        // mean y 27599, which becomes 26500. A miss must leave the hero's y and speed as they
        // were.
        EXPECT_EQ(mb, c.lands ? kLanded : mb_before);
        EXPECT_EQ(md, c.lands ? 0 : c.md);
    }
}

struct RideCase {
    const char* name;
    Placement lift;
    bool hero_rides; // the hero moves with the lift's new vertical speed
};

TEST_F(Lifts, HeroRidesTheVerticalMotionOfFallingRisingAndElevatorLifts) {
    const RideCase cases[] = {
        {"static lift with a speed", {lift::kStatic, 0, 0, 200, 0}, false},
        {"lift that falls when stood on", {lift::kFallsWhenStoodOn, 0, 0, 0, 0}, true},
        {"lift already falling", {lift::kFallsWhenStoodOn, 0, 0, 300, 60}, true},
        {"rising lift", {lift::kRisesOrSinks, 0, 0, -300, 0}, true},
        {"elevator going down", {lift::kElevator, 0, 0, 200, 0}, true},
        {"slider", {lift::kSlides, 0, 0, 200, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place(c.lift);
        lift_pass();
        // For the lift already falling, speed 300 and gain 60: the lift moves by 300 to 30300, its
        // speed becomes 360, and the hero goes from 26500 to 26860. The static lift moves as well
        // but does not take him along.
        const int speed_after = c.lift.sre + c.lift.srf;
        EXPECT_EQ(srb[0], kLiftY + c.lift.sre) << "the lift moves by its old speed";
        EXPECT_EQ(sre[0], speed_after);
        EXPECT_EQ(mb, kLanded + (c.hero_rides ? speed_after : 0));
        EXPECT_EQ(mzimen, 1);
    }
}

TEST_F(Lifts, StandingStartsAFallingLiftThatAcceleratesWithTheHeroOnIt) {
    place({lift::kFallsWhenStoodOn});
    start_play();
    // This first update lets the hero touch the lift and sets it off; the acceleration is looked
    // at after the next twelve.
    harness::updates(1);
    EXPECT_EQ(sron[0], 1);
    const int n = 12;
    harness::updates(n);
    EXPECT_EQ(srf[0], 60);
    // A loose floor of 30660: a speed that grows by 60 at every update carries the lift much
    // further in twelve.
    EXPECT_GT(srb[0], kLiftY + 60 * (n - 1));
    EXPECT_EQ(mzimen, 1) << "still standing on it";
    // The hero rides the new speed, the lift moved by the old one, one pull less.
    EXPECT_EQ(mb + mnobib, srb[0] - fy + 100 + srf[0]);
}

TEST_F(Lifts, HeroRidesARisingElevatorForManyUpdates) {
    place({lift::kElevator, 0, 0, -200, 0});
    start_play();
    const int n = 40;
    harness::updates(n);
    EXPECT_EQ(srb[0], kLiftY - 200 * n);
    EXPECT_EQ(mzimen, 1);
    // The speed stays at -200, so lift and hero move by the same amount and no correction for the
    // gain is needed, unlike on the falling lift.
    EXPECT_EQ(mb + mnobib, srb[0] + 100) << "feet 1 px in the top of the lift";
}

struct WrapCase {
    int y, speed, expected;
};

TEST_F(Lifts, ElevatorsReenterAtTheOppositeEdge) {
    // The step comes before the test for the edge. From -2000 it leads to -2200, beyond -2100, and
    // the lift reappears at fymax + 2000; from -1900 it leads to -2100 exactly, and the lift
    // stays.
    const WrapCase cases[] = {
        {-2000, -200, fymax + 2000},  // left the top
        {-1900, -200, -2100},         // exactly at the top bound: stays
        {fymax + 1900, 200, -2100},   // left the bottom
        {fymax + 1800, 200, fymax + 2000},
        {20000, -200, 19800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        SetUp();
        hero_aside();
        place({lift::kElevator, 0, 0, c.speed, 0});
        srb[0] = c.y;
        lift_pass();
        EXPECT_EQ(srb[0], c.expected);
    }
}

struct DriveCase {
    int motion, direction;
    int dx, dy; // expected motion per update for a speed of 150
};

TEST_F(Lifts, SelfDrivenLiftsMoveByTheirSpeedInTheirDirection) {
    // Direction 1 means right for a sliding lift and down for one that rises or sinks; 0 is the
    // opposite. The static lift ignores the speed it is given.
    const DriveCase cases[] = {
        {lift::kSlides, 1, 150, 0},       {lift::kSlides, 0, -150, 0},
        {lift::kSlidesToo, 1, 150, 0},    {lift::kRisesOrSinks, 0, 0, -150},
        {lift::kRisesOrSinks, 1, 0, 150}, {lift::kStatic, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion * 10 + c.direction);
        SetUp();
        hero_aside();
        place({c.motion});
        // This is the lift's own driving speed, separate from the vertical speed that place sets.
        srsok[0] = 150;
        srmuki[0] = c.direction;
        lift_pass();
        EXPECT_EQ(sra[0], kLiftX + c.dx);
        EXPECT_EQ(srb[0], kLiftY + c.dy);
    }
}

TEST_F(Lifts, ElevatorGoesDownByItsOwnSpeedOnceItsCounterIsSet) {
    hero_aside();
    place({lift::kElevator, 0, 0, 0, 0});
    srsok[0] = 150;
    lift_pass();
    EXPECT_EQ(srb[0], kLiftY - 150) << "counter 0: up";
    // Setting the counter turns the lift round within the same pass: from 29850 it goes down 150
    // and is back where it began.
    srmove[0] = 1;
    lift_pass();
    EXPECT_EQ(srmuki[0], 1);
    EXPECT_EQ(srb[0], kLiftY) << "counter set: down";
}

struct SpringCase {
    bool jump_held;
    int md, rise, jump_timer;
};

TEST_F(Lifts, SpringyLiftThrowsTheHeroHigherWithJumpHeld) {
    // Holding jump gives a speed of -1400 instead of -600 and a smaller lift-off at once, 400
    // instead of 810. It also sets the jump timer to 10, while the plain throw leaves it alone.
    const SpringCase cases[] = {{false, -600, 810, -1}, {true, -1400, 400, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jump_held);
        SetUp();
        place({lift::kSpringy});
        actaon[2] = c.jump_held ? 1 : 0;
        // Starting at -1 makes it visible whether the pass touched the timer.
        mjumptm = -1;
        lift_pass();
        EXPECT_EQ(md, c.md);
        EXPECT_EQ(mb, kLanded - c.rise);
        EXPECT_EQ(mjumptm, c.jump_timer);
    }
}

TEST_F(Lifts, BouncingLiftSendsTheHeroUpWithoutStanding) {
    place({lift::kStatic, lift::kBouncesOff});
    lift_pass();
    EXPECT_EQ(md, -800);
    EXPECT_EQ(mb, kLanded);
    EXPECT_EQ(mzimen, 0);
}

TEST_F(Lifts, BreakingLiftFliesApartInTwoHalvesAndStaysGone) {
    place({lift::kStatic, lift::kBreaks});
    // eco is where the next effect goes; the two halves take this slot and the one after it.
    const int first = eco;
    lift_pass();
    EXPECT_EQ(sra[0], lift::kBrokenAway);
    ASSERT_EQ(eco, first + 2);
    // The left half starts 200 from the lift's left edge and flies left, the right half starts at
    // 4300 and flies right. Both go up at the same speed.
    const int kinds[2] = {2, 3}, xs[2] = {kLiftX + 200, kLiftX + 4300}, speeds[2] = {-240, 240};
    for (int i = 0; i < 2; ++i) {
        const int e = first + i;
        EXPECT_EQ(egtype[e], kinds[i]);
        EXPECT_EQ(ea[e], xs[i]);
        EXPECT_EQ(eb[e], kLiftY - 1000);
        EXPECT_EQ(ec[e], speeds[i]);
        EXPECT_EQ(ed[e], -1400);
    }
    // The hero is put back where the lift was, but the lift is not placed again, so the second
    // pass finds nothing to land on and throws off no more pieces.
    hero_on_lift();
    lift_pass();
    EXPECT_EQ(mzimen, 0) << "nothing left to stand on";
    EXPECT_EQ(eco, first + 2);
}

TEST_F(Lifts, LeftConveyorPushesAndWearsTheHeroOutAfter100Updates) {
    place({lift::kStatic, lift::kConveyorLeft});
    // Only the lift pass runs, so the hero's growing sideways speed does not carry him off the
    // lift. The speed levels off: 99 passes here and 150 on the right conveyor both end at 2400.
    for (int i = 0; i < 99; ++i) lift_pass();
    EXPECT_EQ(mc, -2400);
    EXPECT_EQ(srmove[0], 99);
    EXPECT_EQ(mhp, 1);
    lift_pass();
    EXPECT_EQ(mhp, 0);
    EXPECT_EQ(mmsgtype, 53);
    EXPECT_EQ(mmsgtm, 30);
    // Wearing the hero out throws the counter far below zero, so it cannot reach 100 again at the
    // next pass.
    EXPECT_EQ(srmove[0], -5000);
}

TEST_F(Lifts, ConveyorCounterRelaxesOnceLeft) {
    place({lift::kStatic, lift::kConveyorLeft});
    for (int i = 0; i < 10; ++i) lift_pass();
    hero_aside();
    // Each pass off the lift takes one from the counter: 10 - 4 = 6, and ten more passes stop at 0
    // instead of -4.
    for (int i = 0; i < 4; ++i) lift_pass();
    EXPECT_EQ(srmove[0], 6);
    for (int i = 0; i < 10; ++i) lift_pass();
    EXPECT_EQ(srmove[0], 0) << "never below zero";
}

// Its counter relaxes by the left conveyor's speed test, so it climbs and
// falls back in the same update: pushing, but never fatal.
TEST_F(Lifts, RightConveyorPushesButNeverWearsTheHeroOut) {
    place({lift::kStatic, lift::kConveyorRight});
    for (int i = 0; i < 150; ++i) lift_pass();
    EXPECT_EQ(mc, 2400);
    EXPECT_EQ(srmove[0], 0);
    EXPECT_EQ(mhp, 1);
}

TEST_F(Lifts, DropTriggerSinksLiftsTenAndElevenWhereverTheyAre) {
    place({lift::kStatic, 0, lift::kDropTrigger});
    // Both lifts lie far to the left of the range in which lifts are moved, so the trigger has to
    // reach them directly by their slots.
    sra[lift::kFirstDropLift] = sra[lift::kSecondDropLift] = -9000000;
    lift_pass();
    EXPECT_EQ(sre[lift::kFirstDropLift], 900);
    EXPECT_EQ(sre[lift::kSecondDropLift], 900);
}

struct NearCase {
    const char* name;
    int hero_right_edge; // relative to the lift's left edge
    int hero_y;
    bool falls;
};

TEST_F(Lifts, LiftFallsWhenTheHeroPassesOverOrUnderIt) {
    // The reach ends 15 px to the left of the lift: with the hero's right edge at -1499 it falls,
    // at -1500 it does not. His height plays no part.
    const NearCase cases[] = {
        {"under it", 3000, kLiftY + 10000, true},
        {"far above it", 3000, 0, true},
        {"20 px short of its end", 500 - 1999, kLiftY + 10000, true},
        {"just too far left", 500 - 2000, kLiftY + 10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place({lift::kStatic, lift::kFallsWhenNear, 0, 100, 0});
        ma = kLiftX + c.hero_right_edge - mnobia;
        mb = c.hero_y;
        lift_pass();
        EXPECT_EQ(sron[0], c.falls ? 1 : 0);
        // The gain of 60 counts from the next pass on; the extra step taken in this one is still
        // 100, not 160.
        EXPECT_EQ(srf[0], c.falls ? 60 : 0);
        // The falling one takes an extra step with its new speed.
        EXPECT_EQ(srb[0], kLiftY + 100 + (c.falls ? 100 : 0));
    }
}

TEST_F(Lifts, LiftThatFallsWhenTouchedStartsOnlyWithTheHeroOverOrUnderIt) {
    place({lift::kFallsWhenTouched});
    hero_aside();
    lift_pass();
    EXPECT_EQ(sron[0], 0);
    // The hero is under the lift without touching it, and that is enough to set it off. Its gain,
    // 40, is looked at one pass later.
    ma = kLiftX + 3000;
    mb = kLiftY + 8000;
    lift_pass();
    EXPECT_EQ(sron[0], 1);
    lift_pass();
    EXPECT_EQ(srf[0], 40);
}

struct UndersideCase {
    const char* name;
    int invincible_for, hp_after;
};

TEST_F(Lifts, HarmfulUndersideThrowsARisingHeroBackAndHurts) {
    const UndersideCase cases[] = {{"not invincible", -2, 0}, {"invincible", 10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place({lift::kStatic, 0, lift::kHarmfulUnderside});
        // The hero's head is 5 px below the lift's top. He is rising at 700, so the pass turns
        // that into falling at 700 and moves him 110 down, to 30610.
        mb = kLiftY + 500; // head level with the top, within half the depth
        md = -700;
        mmutekitm = c.invincible_for;
        lift_pass();
        EXPECT_EQ(md, 700);
        EXPECT_EQ(mb, kLiftY + 500 + 110);
        EXPECT_EQ(mhp, c.hp_after);
        // The timer is set to 40 for both heroes, so the one who was already invincible for 10 has
        // it lengthened.
        EXPECT_EQ(mmutekitm, 40);
    }
}

TEST_F(Lifts, PlainUndersideDoesNothingToARisingHero) {
    // The same approach as to the harmful underside, but with a plain lift, so the difference
    // comes from the surface alone.
    place({});
    mb = kLiftY + 500;
    md = -700;
    lift_pass();
    EXPECT_EQ(md, -700);
    EXPECT_EQ(mhp, 1);
}

struct EnemyCase {
    const char* name;
    int motion_class;
    int feet_below_top, speed;
    bool rides;
};

TEST_F(Lifts, OnlyWalkingEnemiesRideLifts) {
    // Walkers have a more generous zone than the hero: it starts just above the top, at -99, where
    // the hero at 0 is still refused, and ends before 1700. A rising speed of 101 is too much for
    // both.
    const EnemyCase cases[] = {
        {"walker", kWalking, 300, 200, true},
        {"walker 1 px above the top", kWalking, -99, 200, true},
        {"walker 17 px deep", kWalking, 1699, 200, true},
        {"walker too deep", kWalking, 1700, 200, false},
        {"rising walker", kWalking, 300, -101, false},
        {"faller", kFallsThrough, 300, 200, false},
        {"flyer", kFreeFlight, 300, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hero_aside();
        place({lift::kElevator, 0, 0, 300, 0});
        // An arbitrary enemy slot and the enemy's height; the feet are at ab + h.
        constexpr int u = 5, h = 2500;
        aa[u] = kLiftX + 2000;
        anobia[u] = 3000;
        anobib[u] = h;
        ab[u] = kLiftY + c.feet_below_top - h;
        ad[u] = c.speed;
        azimentype[u] = c.motion_class;
        axzimen[u] = 0;
        const int ab_before = ab[u];
        lift_pass();
        EXPECT_EQ(axzimen[u], c.rides ? 1 : 0);
        // The lift sinks by 300 in this pass, yet the walker is set on the top it had before, at
        // 30000 - 2500 + 100 = 27600.
        EXPECT_EQ(ab[u], c.rides ? kLiftY - h + 100 : ab_before) << "on the lift's old top";
        EXPECT_EQ(ad[u], c.rides ? 0 : c.speed);
    }
}

TEST_F(Lifts, LiftsFarFromTheViewStandStill) {
    // One step outside the range on each side: the first lift's left edge is just past the right
    // bound, and the second one's right edge lies at -12011.
    const int beyond[] = {fxmax + 12101, -12011 - kLiftWidth};
    for (int x : beyond) {
        SCOPED_TRACE(x);
        SetUp();
        place({lift::kElevator, 0, 0, 200, 0});
        sra[0] = x;
        ma = x + 3000; // the hero could be on it, but it is not looked at
        lift_pass();
        EXPECT_EQ(srb[0], kLiftY);
        EXPECT_EQ(mzimen, 0);
    }
    // The lift is written anew, so its x has to be moved again afterwards, this time onto the
    // bound itself.
    place({lift::kElevator, 0, 0, 200, 0});
    sra[0] = fxmax + 12100;
    lift_pass();
    EXPECT_EQ(srb[0], kLiftY + 200) << "the last x still looked at";
}

struct BuiltLiftCase {
    int slot;
    bool falls;
};

// The lifts of a built section, as its data places them: the hero dropped
// onto one from a little above stands on it, and a falling one takes it along.
TEST_F(Lifts, HeroStandsOnTheLiftsOfABuiltSection) {
    const BuiltLiftCase cases[] = {{3, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        harness::reset();
        harness::play_section(1, 3, 0);
        harness::updates(1);
        // The test leans on the section's own data, so it stops if these slots no longer hold the
        // kinds of lift it expects.
        ASSERT_EQ(sracttype[c.slot], c.falls ? lift::kFallsWhenStoodOn : lift::kStatic);
        const int top = srb[c.slot];
        // Scrolls the view until the lift starts at 15000 in it; the hero, placed relative to the
        // view, is then centred over the lift.
        fx = sra[c.slot] - 15000;
        ma = 15000 + src[c.slot] / 2 - mnobia / 2;
        // The feet start 20 px above the top, and ten updates are enough for him to fall and
        // settle.
        mb = top - mnobib - 2000;
        md = 0;
        harness::updates(10);
        EXPECT_EQ(mzimen, 1);
        EXPECT_EQ(sron[c.slot], c.falls ? 1 : 0);
        EXPECT_EQ(srb[c.slot] > top, c.falls);
        // On the falling lift the hero is one gain ahead, as he rides the new speed and the lift
        // moved by the old one. On the static lift srf adds nothing.
        EXPECT_EQ(mb + mnobib, srb[c.slot] + 100 + srf[c.slot]) << "on its top";
    }
}

TEST_F(Lifts, FallingLiftsStopFarBelowTheViewInsteadOfOverflowing) {
    place({lift::kFallsWhenStoodOn}, 0);
    place({lift::kStatic, lift::kFallsWhenNear}, 1);
    // Nobody stands on lift 0, so its fall is started by hand; lift 1 is set off by the hero
    // underneath.
    sron[0] = 1;
    hero_aside();
    ma = kLiftX + 3000; // under lift 1, which then keeps falling
    mb = kLiftY + 5000;
    // Unchecked, a gain of 60 over 20000 passes would add up to about 12,000,000,000, far beyond a
    // 32-bit int.
    for (int i = 0; i < 20000; ++i) lift_pass();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(sron[s], 1);
        // The lift must have gone past the limit, and then stopped before covering the same
        // distance again.
        EXPECT_GT(srb[s], fymax + lift::kOutOfReach);
        EXPECT_LT(srb[s], fymax + 2 * lift::kOutOfReach);
    }
}

}  // namespace
