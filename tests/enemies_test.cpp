// Enemies on their own: kind behaviours and the motion they share, and
// their collision with ground pieces and blocks. The world is emptied as
// for a new section and the view is scrolled, so screen and world
// coordinates differ; the hero is kept out of reach unless a test needs it.
#include <gtest/gtest.h>

#include <algorithm>

#include "../source/game/enemies.h"
#include "game.h"
#include "harness.h"
#include "main.h"

namespace {

constexpr int kScroll = 60000;  // fx: the view starts 600 px into the section
// Positions are in hundredths of a pixel, so this is 360 px down the screen.
constexpr int kFloorTop = 36000;

// The game is booted once for the suite, while SetUp gives each test an empty section. Tests that
// loop over cases call SetUp again themselves, since otherwise slots, blocks and effects of one
// case would leak into the next.
class Enemies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override {
        harness::empty_section();
        fx = kScroll;
        ma = -50000; // far left and far above everything
        mb = -80000000;
        // The hero is 30 px wide and 36 px high. Tests that place the hero by an edge rely on
        // these two sizes.
        mnobia = 3000;
        mnobib = 3600;
        mhp = 1;
    }

    // An enemy at screen position (x, y), facing as asked; gives its slot.
    static int spawn(int x, int y, int kind, int variant = 0, int facing = 1) {
        // ayobi fills the slot that aco points at, so the index has to be read before the call.
        const int s = aco;
        // Enemies are kept in world x, hence the added scroll; y has no such offset.
        ayobi(x + fx, y, 0, 0, 0, kind, variant);
        // Set after the call because ayobi chooses a facing of its own. 1 is right, 0 is left.
        amuki[s] = facing;
        return s;
    }
    // The top at which an enemy of slot s stands on a surface at `top`.
    static int standing_y(int s, int top) { return top - anobib[s] + 100; }

    // A block with its top-left at screen position (x, y); gives its slot.
    static int block(int x, int y, int kind) {
        const int b = tco;
        // tyobi takes whole pixels while ta and tb hold hundredths, so give multiples of 100 or
        // the fraction is lost.
        tyobi((x + fx) / 100, y / 100, kind);
        return b;
    }
    // A ground piece (trap object) at screen position (x, y).
    static void ground(int s, int x, int y, int w, int h, int kind = 1) {
        // Unlike spawn and block, the caller names the slot, and a second call with the same slot
        // replaces the piece. The tests use 0 for the floor and 1 for an obstacle.
        sa[s] = x + fx;
        sb[s] = y;
        sc[s] = w;
        sd[s] = h;
        stype[s] = kind;
    }
    // Reaches from 200 px left of the view to 800 px right of its left edge, so walkers in these
    // tests do not run off it.
    static void floor_everywhere() { ground(0, -20000, kFloorTop, 100000, 6000); }

    static void passes(int n) {
        // Runs the enemies' step alone. The hero does not move between passes unless an enemy
        // moves it.
        for (int i = 0; i < n; ++i) enemy_pass();
    }
    // Runs passes until done() holds, at most limit; gives how many ran.
    template <class Done>
    static int passes_until(Done done, int limit = 400) {
        int n = 0;
        // done() is asked before the first pass, so a condition that already holds gives 0. It is
        // not asked again once the limit is reached, so a result equal to limit means "not seen",
        // and a done() that records values misses the last pass.
        while (n < limit && !done()) {
            enemy_pass();
            ++n;
        }
        return n;
    }
};

// ---- walking, emerging, the shared motion ----

TEST_F(Enemies, WalkerTurnsAtAWallAndWalksOffTheFloorEdge) {
    const int left = 6000, wall = 27000;
    // Eight blocks side by side from 60 to 270 px; the wall stands on the last one.
    for (int x = left; x <= wall; x += 3000) block(x, kFloorTop, 5);
    const int wall_block = block(wall, kFloorTop - 3000, 5);
    const int w = spawn(15000, 0, 0);
    // The height is known once ayobi has filled the slot, so the enemy is spawned at 0 and then
    // set on the floor.
    ab[w] = standing_y(w, kFloorTop);
    const int on_floor = ab[w];

    const int to_wall = passes_until([&] { return amuki[w] == 0; });
    ASSERT_LT(to_wall, 400) << "never turned";
    EXPECT_EQ(aa[w] + anobia[w], ta[wall_block]) << "stopped flush against the wall";
    EXPECT_EQ(ab[w], on_floor);

    // Back along the floor at 1 px per update, level, until it is over the edge.
    while (aa[w] - fx + anobia[w] > left + 200) {
        // The loop ends with the enemy's right edge within 2 px of the floor's left end, so that
        // in each checked pass some floor is still under it.
        const int x = aa[w];
        enemy_pass();
        ASSERT_EQ(aa[w], x - 100);
        ASSERT_EQ(ab[w], on_floor);
    }
    passes(10);
    EXPECT_GT(ab[w], on_floor + 1000) << "falls once nothing is under it";
    EXPECT_EQ(axzimen[w], 0);
}

TEST_F(Enemies, EnemyRisesOutOfABlockThenWalks) {
    struct Case {
        // The rise is 180 per update of the timer: 16 * 180 = 2880 and 20 * 180 = 3600. The timer
        // also decides the facing, 16 giving right and 20 left.
        int emerge_timer, facing, rise;
    } cases[] = {{16, 1, 2880}, {20, 0, 3600}};
    for (const Case& c : cases) {
        SetUp();
        // Must be in the slot before ayobi runs, because ayobi picks the facing from it. That is
        // also why spawn, which overwrites the facing, is not used here.
        abrocktm[aco] = c.emerge_timer;
        const int s = aco;
        ayobi(30000 + fx, 30000, 0, 0, 0, 0, 0);
        EXPECT_EQ(amuki[s], c.facing);
        passes(c.emerge_timer);
        EXPECT_EQ(ab[s], 30000 - c.rise) << "timer " << c.emerge_timer;
        EXPECT_EQ(aa[s], 30000 + fx) << "no walking while it rises";
        EXPECT_EQ(abrocktm[s], 0);
        passes(1);
        EXPECT_EQ(aa[s], 30000 + fx + (c.facing == 1 ? 100 : -100));
        EXPECT_EQ(ad[s], 120) << "gravity is back";
    }
}

TEST_F(Enemies, LeavesPlayFarFromTheView) {
    struct Case {
        // Each pair sits on a limit and one hundredth beyond it. Going left or up, the 30 px size
        // is added to the limit, so the enemy's far edge counts: at x -15000 its right edge is at
        // -12000 and it stays. Going right or down, its near edge counts: 60000 stays and 60001
        // leaves.
        int x, y;
        bool stays;
    } cases[] = {{-12000 - 3000, 20000, true},  {-12001 - 3000, 20000, false},
                 {48000 + 12000, 20000, true},  {48000 + 12001, 20000, false},
                 {20000, 42000 + 20000, true},  {20000, 42000 + 20001, false},
                 {20000, -9010 - 3000, true},   {20000, -9010 - 3000 - 1, false}};
    for (const Case& c : cases) {
        SetUp();
        const int s = spawn(c.x, c.y, 82); // a 30 px mimic that stands still
        enemy_pass();
        // An enemy that leaves is not erased at once; its x is set to a marker value, which is
        // what gets compared.
        EXPECT_EQ(aa[s] != enemy::kLeftTheView, c.stays) << c.x << ", " << c.y;
    }
}

// ---- terrain: blocks ----

TEST_F(Enemies, SideHitsOnBlocksByEnemyAndBlockKind) {
    // The values that egtype holds for the two effects told apart here.
    constexpr int kCoinPop = 0, kFragment = 1;
    struct Case {
        const char* what;
        int kind, variant, block_kind;
        bool turns;
        int block_after; // kind, or -1 for broken
        int effect;      // kind of the effects made, or -1 for none
    } cases[] = {
        {"walker at a brick", 0, 0, 1, true, 1, -1},
        {"walker through a hidden coin block", 0, 0, 7, false, 7, -1},
        {"item at a hidden coin block", 100, 0, 7, true, 7, -1},
        {"sliding shell empties a hidden coin block", 2, 1, 7, true, 3, kCoinPop},
        {"sliding shell breaks a brick", 2, 1, 1, true, -1, kFragment},
        {"walker through a spring", 0, 0, 117, false, 117, -1},
        {"walker at a coin block", 0, 0, 2, true, 2, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        const int b = block(30000, 30000, c.block_kind);
        // The top lies 1 px below the block's top, so the overlap is with the block's side rather
        // than a landing. The x is replaced once the width is known.
        const int s = spawn(0, 30100, c.kind, c.variant);
        const int block_x = ta[b];
        aa[s] = block_x - anobia[s] + 100; // 1 px into the block's left face
        // A non-zero speed, so that the 0 expected after a turn shows the hit stopped the enemy.
        ac[s] = 300;
        // tekizimen works on the enemy whose slot is in the global t. Calling it directly keeps
        // walking and gravity from shifting the numbers set up above.
        t = s;
        tekizimen();
        EXPECT_EQ(amuki[s], c.turns ? 0 : 1) << c.what;
        if (c.turns) {
            EXPECT_EQ(aa[s], block_x - anobia[s]) << c.what;
            EXPECT_EQ(ac[s], 0) << c.what;
        }
        if (c.block_after < 0) {
            // A broken block keeps its slot and is parked at this x.
            EXPECT_EQ(ta[b], -800000) << c.what;
        } else {
            EXPECT_EQ(ttype[b], c.block_after) << c.what;
        }
        // A broken brick throws four fragments and an emptied coin block one coin; other hits must
        // leave the effect table empty.
        const int made = c.effect == kFragment ? 4 : c.effect == kCoinPop ? 1 : 0;
        EXPECT_EQ(eco, made) << c.what;
        for (int e = 0; e < eco; ++e) EXPECT_EQ(egtype[e], c.effect) << c.what;
    }
}

TEST_F(Enemies, LandingOnABlockNeedsAFallOrRestByKind) {
    struct Case {
        const char* what;
        // speed is the vertical speed, positive downwards. The limit for landing lies at -100: a
        // rise of 100 still lands, 101 does not. The strong spring is the one case that gives a
        // new upward speed and a new motion class instead of rest.
        int block_kind, speed;
        bool lands;
        int speed_after, motion_after;
    } cases[] = {
        {"falling", 5, 1200, true, 0, 1},
        {"barely rising", 5, -100, true, 0, 1},
        {"rising", 5, -101, false, -101, 1},
        {"hidden coin block", 7, 0, false, 0, 1},
        {"spring", 117, 0, false, 0, 1},
        {"strong spring", 120, 300, true, -1600, enemy::kSpringLaunched},
    };
    for (const Case& c : cases) {
        SetUp();
        const int b = block(30000, 30000, c.block_kind);
        const int s = spawn(30000, 0, 0);
        ab[s] = tb[b] - anobib[s] + 500; // the feet 5 px into the top
        ad[s] = c.speed;
        // Kept to show that an enemy which does not land is left exactly where it was.
        const int y = ab[s];
        t = s;
        tekizimen();
        EXPECT_EQ(ab[s], c.lands ? standing_y(s, tb[b]) : y) << c.what;
        EXPECT_EQ(axzimen[s], c.lands ? 1 : 0) << c.what;
        EXPECT_EQ(ad[s], c.speed_after) << c.what;
        EXPECT_EQ(azimentype[s], c.motion_after) << c.what;
    }
}

TEST_F(Enemies, WalkerLaunchedByAStrongSpringHoversAndWalksOn) {
    block(30000, 30000, 120);
    const int s = spawn(30000, 20000, 0);
    passes_until([&] { return azimentype[s] == enemy::kSpringLaunched; });
    // The wait above also ends when its limit is reached, so the launch itself has to be confirmed
    // before positions are taken from it.
    ASSERT_EQ(azimentype[s], enemy::kSpringLaunched);
    const int x = aa[s], y = ab[s];
    passes(20);
    EXPECT_EQ(ab[s], y) << "no gravity in that class";
    // Walking goes on at the usual 1 px per update: 20 passes make 2000.
    EXPECT_EQ(aa[s], x + 20 * 100);
    EXPECT_EQ(azimentype[s], enemy::kSpringLaunched);
}

TEST_F(Enemies, FallersDropThroughBlocksAndGround) {
    for (const int kind : {84, 151}) {
        SetUp();
        floor_everywhere();
        block(20000, 30000, 5);
        const int s = spawn(20000, 25000, kind);
        // Starting at 25000, the enemy has to pass the block's top at 30000 and the floor's at
        // 36000 within 20 passes. Its top is compared, so it must be wholly below the floor line.
        passes(20);
        EXPECT_GT(ab[s], kFloorTop) << "kind " << kind;
        EXPECT_EQ(axzimen[s], 0) << "kind " << kind;
    }
}

TEST_F(Enemies, HeadAgainstABlockIsPushedBelowIt) {
    const int b = block(30000, 20000, 5);
    const int s = spawn(30000, 21000, 0); // top 10 px inside the block
    ad[s] = -900;
    t = s;
    tekizimen();
    // The block is 30 px high, so 3200 leaves the enemy's top 2 px under its lower edge, clear of
    // a second hit.
    EXPECT_EQ(ab[s], tb[b] + 3200);
    EXPECT_EQ(ad[s], 0);
}

// ---- terrain: ground pieces ----

TEST_F(Enemies, WalkerMeetingAPipeTurnsTwoPixelsShortOfIt) {
    struct Case {
        int kind;
        bool turns;
    } cases[] = {{50, true}, {1, true}, {200, false}, {100, false}};
    for (const Case& c : cases) {
        SetUp();
        floor_everywhere();
        ground(1, 30000, 30000, 6000, 6000, c.kind);
        const int s = spawn(20000, 0, 0);
        ab[s] = standing_y(s, kFloorTop);
        // At 1 px per pass, 150 passes take the enemy's left edge from 200 to 350 px, well past
        // the piece's left side at 300. Reaching the limit therefore means that it walked through.
        const int n = passes_until([&] { return amuki[s] == 0; }, 150);
        EXPECT_EQ(n < 150, c.turns) << "kind " << c.kind;
        if (c.turns) {
            // Both sides are world x. The 200 is the 2 px gap, unlike blocks, where a walker stops
            // flush.
            EXPECT_EQ(aa[s] + anobia[s], sa[1] - 200) << "kind " << c.kind;
        }
        EXPECT_EQ(ab[s], standing_y(s, kFloorTop)) << "kind " << c.kind;
    }
}

TEST_F(Enemies, GroundPieceUndersideSendsARisingEnemyBack) {
    ground(1, 20000, 10000, 9000, 6000);
    const int s = spawn(22000, 15000, 0); // top in the lowest 10 px of the piece
    ad[s] = -900;
    t = s;
    tekizimen();
    // The piece ends at 16000 and the enemy is put 2 px below that. It is also given a downward
    // speed of 600, where the underside of a block just stops it.
    EXPECT_EQ(ab[s], 10000 + 6000 + 200);
    EXPECT_EQ(ad[s], 600);
}

// ---- kinds that reach into the terrain ----

TEST_F(Enemies, DropperFallsThroughBricksAndStopsOnTheGround) {
    ground(0, -20000, 39000, 100000, 6000);
    // Tops at 240 px, covering 90 to 180 px across. The dropper's left edge is at 100 px, so it
    // overlaps the first two bricks and must leave the third, which starts at 150, untouched.
    const int brick[3] = {block(9000, 24000, 1), block(12000, 24000, 1), block(15000, 24000, 1)};
    const int d = spawn(10000, 10000, 86);
    enemy_pass();
    EXPECT_EQ(ab[d], 10000) << "waits while the hero is elsewhere";
    ma = 10000; // the hero passes beneath
    passes(40);
    EXPECT_EQ(ta[brick[0]], -800000);
    EXPECT_EQ(ta[brick[1]], -800000);
    EXPECT_EQ(ta[brick[2]], 15000 + fx) << "not overlapped";
    EXPECT_EQ(ab[d], standing_y(d, 39000));
    passes(5);
    EXPECT_EQ(ab[d], standing_y(d, 39000)) << "stays on the ground";
}

TEST_F(Enemies, DropperWatchesAWiderBandOnceAFireBarHasTurned) {
    for (const bool fire_bar : {false, true}) {
        SetUp();
        if (fire_bar) spawn(40000, 5000, 87, 0);
        const int d = spawn(10000, 10000, 86);
        // The hero's right edge is then at 9982, 18 hundredths left of the dropper's own left
        // edge. The dropper falls from there only if a fire bar is in play.
        ma = 10000 - mnobia - 18; // just outside the plain band
        passes(2);
        EXPECT_EQ(ab[d] > 10000, fire_bar);
    }
}

TEST_F(Enemies, EnemyOverTheGoalItemTakesItAndStartsTheLift) {
    floor_everywhere();
    const int goal = block(20000, kFloorTop - 3000, 140);
    // The odd 1 is carried along by the 100-unit steps, so the right edge goes through 19501 and
    // then 19601. The second is the first of these values to lie in the zone, which pins the
    // zone's start to within 1 px.
    const int s = spawn(12001, 0, 0);
    ab[s] = standing_y(s, kFloorTop);
    int edge_then = 0;
    passes_until([&] {
        // Recorded on each check, so the value left at the end belongs to the pass in which the
        // goal item vanished.
        edge_then = aa[s] - fx + anobia[s];
        return ta[goal] == -800000;
    });
    EXPECT_EQ(ta[goal], -800000);
    EXPECT_EQ(edge_then, 20000 - 399) << "taken as its right edge reaches the zone";
    EXPECT_EQ(sracttype[20], 1);
    EXPECT_EQ(sron[20], 1);
    EXPECT_EQ(mtype, 0) << "no goal for the hero";
}

// ---- kind behaviours ----

TEST_F(Enemies, SlidingShellDestroysEverythingItRunsOver) {
    floor_everywhere();
    const int victims[] = {spawn(24000, 0, 0, 0, 0), spawn(26000, 0, 100, 0, 0),
                           spawn(23000, 0, 2, 0, 0)};
    const int bystander = spawn(40000, 0, 80);
    const int shell = spawn(15000, 0, 2, 1, 1);
    // Heights differ by kind, so each of the five is set on the floor by its own height.
    for (int s = 0; s < aco; ++s) ab[s] = standing_y(s, kFloorTop);
    bool destroyed[3] = {};
    passes_until([&] {
        // Latched with |= because the marker need not last: a later pass may move a destroyed
        // enemy on from kRunOver, and the three are hit at different times.
        for (int i = 0; i < 3; ++i) destroyed[i] |= aa[victims[i]] == enemy::kRunOver;
        return destroyed[0] && destroyed[1] && destroyed[2];
    }, 30);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(destroyed[i]) << "victim " << i;
    EXPECT_EQ(aa[bystander], 40000 + fx);
    EXPECT_EQ(axtype[shell], 1);
}

TEST_F(Enemies, FireBarBallsBurnTheHeroThroughInvincibility) {
    struct Case {
        // Kind 87 reaches right from its centre at 20000 and kind 88 reaches left, so the hero
        // stands on opposite sides.
        int kind, hero_x;
    } cases[] = {{87, 21000}, {88, 15400}}; // each box covers balls 1 and 2 of 0..3
    for (const Case& c : cases) {
        SetUp();
        const int s = spawn(20000, 20000, c.kind, 3);
        atm[s] = -6; // angle 0 after this update's turn: the chain lies level
        ma = c.hero_x;
        mb = 18000;
        mhp = 5;
        // Must make no difference: each of the two balls touched costs one hit point, so 5 becomes
        // 3.
        mmutekitm = 20;
        enemy_pass();
        EXPECT_EQ(mhp, 3) << "kind " << c.kind;
        EXPECT_EQ(mmsgtype, 51);
        EXPECT_EQ(mmsgtm, 30);
    }
}

TEST_F(Enemies, FireBarTurnDependsOnTheLastDigitOfItsX) {
    struct Case {
        // A last digit of 0 turns by +6 and 1 by -6, on a circle of 720 steps: 718 + 6 wraps to 4,
        // and 2 - 6 wraps to 716. The scroll added by spawn ends in 0 and so leaves the digit
        // alone.
        int x, angle, after;
    } cases[] = {{20000, 100, 106}, {20001, 100, 94}, {20000, 718, 4}, {20001, 2, 716},
                 {20011, 720, 714}};
    for (const Case& c : cases) {
        SetUp();
        const int s = spawn(c.x, 20000, 87, 0);
        atm[s] = c.angle;
        enemy_pass();
        EXPECT_EQ(atm[s], c.after) << "x " << c.x << " angle " << c.angle;
    }
}

TEST_F(Enemies, ThrowerHoldsTheHeroTenUpdatesThenThrowsIt) {
    for (const int variant : {0, 1}) {
        SetUp();
        floor_everywhere();
        const int s = spawn(20000, 0, 6, variant, 0);
        ab[s] = standing_y(s, kFloorTop);
        // The hero's ma is a screen position, so the scroll is taken off the thrower's x before
        // comparing.
        const int ex = aa[s] - fx, ey = ab[s];
        atm[s] = 10; // it has just grabbed the hero
        // The timer runs from 10 to 1 here, and each pass puts the hero back 30 px above the
        // thrower. The tenth pass lifts it 10 px more and throws.
        for (int i = 1; i <= 9; ++i) {
            enemy_pass();
            ASSERT_EQ(ma, ex) << "update " << i;
            ASSERT_EQ(mb, ey - 3000) << "update " << i;
        }
        enemy_pass();
        EXPECT_EQ(mb, ey - 4000);
        // Variant 1 throws with 840 instead of 700 and is then cleared to 0, so a second throw
        // would have the plain strength.
        EXPECT_EQ(mc, variant == 1 ? 840 : 700);
        EXPECT_EQ(md, -1200);
        EXPECT_EQ(mkeytm, 24);
        EXPECT_EQ(amuki[s], 1);
        EXPECT_EQ(axtype[s], 0) << "the stronger throw happens once";
        passes(20);
        EXPECT_EQ(aa[s], ex + fx) << "stands still until its timer is back at 0";
        EXPECT_EQ(atm[s], 0);
        // The throw turned it right; once its timer has run out it faces left again.
        EXPECT_EQ(amuki[s], 0);
    }
}

// The pole goes either way; the goal goes with it only while the hero is
// still outside: one already in the castle is parked far above the world
// and would fall for half an hour with nothing to land on.
TEST_F(Enemies, ThrowerTakesTheGoalOnlyFromAHeroNotYetInTheCastle) {
    struct Case {
        int goal_update;
        bool cancelled;
    } cases[] = {{1, true}, {109, true}, {110, false}, {200, false}};
    for (const Case& c : cases) {
        SetUp();
        floor_everywhere();
        ground(1, 10000, kFloorTop - 30000, 3000, 30000, 300); // the pole
        const int s = spawn(10000 + 2500, 0, 6, 1, 0);          // standing on its foot
        ab[s] = standing_y(s, kFloorTop);
        axzimen[s] = 1;
        mtype = 300;
        mtm = c.goal_update;
        enemy_pass();
        EXPECT_EQ(sa[1], -800000) << "update " << c.goal_update << ": the pole is knocked over";
        EXPECT_EQ(mtype, c.cancelled ? 0 : 300) << "update " << c.goal_update;
    }
}

TEST_F(Enemies, ThrowerCarriesAnItemAndThrowsItToTheRight) {
    floor_everywhere();
    const int thrower = spawn(20000, 0, 6, 0, 0);
    const int item = spawn(21000, 0, 100, 0, 0);
    ab[thrower] = standing_y(thrower, kFloorTop);
    ab[item] = standing_y(item, kFloorTop);
    // Worked out before the first pass, since the thrower stands still from the moment it takes
    // the item: 3 px in from its left edge and 30 px above it.
    const int held_x = aa[thrower] + 300, held_y = ab[thrower] - 3000;
    enemy_pass();
    EXPECT_EQ(aa[item], held_x);
    EXPECT_EQ(ab[item], held_y);
    EXPECT_EQ(atm[thrower], 200);
    // One pass for the grab and 18 here make 19; the throw comes in the twentieth, and the timer
    // is 0 after the one that follows.
    passes(18);
    EXPECT_EQ(aa[item], held_x) << "still held after 19 updates";
    EXPECT_EQ(ab[item], held_y);
    enemy_pass();
    EXPECT_EQ(ab[item], held_y - 800);
    EXPECT_EQ(ac[item], 700);
    EXPECT_EQ(ad[item], -1200);
    EXPECT_EQ(abrocktm[item], 0);
    enemy_pass();
    EXPECT_GT(aa[item], held_x + 600) << "flies right";
    EXPECT_EQ(atm[thrower], 0);
}

TEST_F(Enemies, AmbusherWakesByTheHeroPosition) {
    struct Case {
        int hero_y, d;
        // d is the hero's distance to the right of the ambusher. A variant of 5 means awake, with
        // a first step of 4 px; 1 means still waiting. With the hero at 30000 it charges either
        // way, and left when d is 0. At 26000 it charges right for d of 0 or more tried here, and
        // ignores a hero on its left. At 23999, or with d at -15001 or 24001, it stays put.
        int variant, facing, step;
    } cases[] = {
        {30000, 10000, 5, 1, 400},  {30000, -10000, 5, 0, -400}, {30000, 0, 5, 0, -400},
        {30000, -15001, 1, 1, 0},   {30000, 24001, 1, 1, 0},     {26000, 10000, 5, 1, 400},
        {26000, 0, 5, 1, 400},      {26000, -10000, 1, 1, 0},    {23999, 10000, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        const int s = spawn(20000, 0, 85, 0, 0);
        ma = 20000 + c.d;
        mb = c.hero_y;
        enemy_pass();
        EXPECT_EQ(axtype[s], c.variant) << c.hero_y << " " << c.d;
        EXPECT_EQ(amuki[s], c.facing) << c.hero_y << " " << c.d;
        EXPECT_EQ(aa[s] - fx - 20000, c.step) << c.hero_y << " " << c.d;
    }
}

TEST_F(Enemies, LavaJumperLeapsFallsUnlimitedAndStartsAgain) {
    const int s = spawn(20000, fymax, 9);
    ad[s] = -2600;
    int top = ab[s], fastest = 0;
    const int n = passes_until([&] {
        top = std::min(top, ab[s]);
        fastest = std::max(fastest, ad[s]);
        // The start already has this position and speed, so top < fymax is needed to keep the wait
        // from ending before the first leap.
        return ab[s] == fymax && ad[s] == -2600 && top < fymax;
    });
    ASSERT_LT(n, 400) << "never came back";
    EXPECT_GT(fastest, 1200) << "its fall is not limited";
    EXPECT_LT(top, fymax - 30000);
}

TEST_F(Enemies, GiantItemMakesTheWalkerItMeetsGiant) {
    floor_everywhere();
    const int walker = spawn(20000, 0, 0, 0, 0);
    // Stands in the same place as the walker, so if it stays as it is, its kind is the reason and
    // not its distance.
    const int fast = spawn(20000, 0, 5, 0, 0);
    const int item = spawn(19000, 0, 100, 2, 1);
    for (const int s : {walker, fast, item}) ab[s] = standing_y(s, kFloorTop);
    const int x = aa[walker], y = ab[walker];
    enemy_pass();
    EXPECT_EQ(atype[walker], 90);
    EXPECT_EQ(anobia[walker], 6400);
    EXPECT_EQ(anobib[walker], 6300);
    EXPECT_EQ(aa[walker], x - 100 - 1050) << "it walked, then grew";
    EXPECT_LT(ab[walker], y);
    EXPECT_EQ(atype[fast], 5) << "only walkers and hoppers grow";
    // A range, because the item's own motion may still shift it a little in the pass that marks it
    // as used. The next pass replaces the marker.
    EXPECT_LT(aa[item], enemy::kGiantItemUsed + 1000) << "used up";
    enemy_pass();
    EXPECT_EQ(aa[item], enemy::kLeftTheView);
}

TEST_F(Enemies, PouncerSwallowsAPoisonItemAndFliesOff) {
    floor_everywhere();
    const int poison = spawn(20000, 0, 102, 0, 0);
    const int pouncer = spawn(20000, 0, 30, 0, 0);
    ab[poison] = standing_y(poison, kFloorTop);
    ab[pouncer] = standing_y(pouncer, kFloorTop);
    enemy_pass();
    EXPECT_EQ(aa[poison], enemy::kRunOver);
    EXPECT_EQ(axtype[pouncer], 1);
    EXPECT_EQ(amsgtype[pouncer], 25);
    // Motion class 0 takes no notice of the terrain, which is why the pouncer can end below the
    // floor.
    EXPECT_EQ(azimentype[pouncer], 0);
    passes(40);
    EXPECT_GT(ab[pouncer], kFloorTop) << "out through the floor";
}

TEST_F(Enemies, PouncerLeapsAtItsFiftiethUpdateOnlyForAHeroBelowTheTop) {
    for (const int hero_y : {5999, 6000}) {
        SetUp();
        const int s = spawn(20000, 20000, 30, 0, 0);
        // One short of 50, so the single pass below is the fiftieth. A hero top of 5999 gives no
        // leap and 6000 does.
        atm[s] = 49;
        mb = hero_y;
        enemy_pass();
        EXPECT_EQ(ac[s], hero_y >= 6000 ? 300 : 0) << hero_y;
    }
}

}  // namespace

TEST_F(Enemies, SlidingShellBouncesOffAStepOnABlockFloorFromAnyApproach) {
    // A sliding shell moves 8 px per update, so it meets the step at every
    // depth; whatever the depth it must break the brick and come back along
    // the floor, never sink into it.
    for (int start = 0; start < 800; start += 100) {
        // The eight starts differ by 1 px each. With steps of 8 px they give each whole-pixel
        // overlap that the shell can have when it first reaches the step.
        SetUp();
        for (int x = 0; x <= 42000; x += 3000) block(x, kFloorTop, 5);
        const int brick = block(33000, kFloorTop - 3000, 1);
        const int shell = spawn(15000 + start, 0, 2, 1, 1);
        ab[shell] = standing_y(shell, kFloorTop);
        // Sinking ends the wait as well, so a failing start is reported by the checks below
        // instead of running on to the limit.
        passes_until([&] { return amuki[shell] == 0 || ab[shell] > kFloorTop; }, 60);
        SCOPED_TRACE("start " + std::to_string(start));
        EXPECT_EQ(amuki[shell], 0);
        EXPECT_EQ(ta[brick], -800000);
        passes(10);
        EXPECT_EQ(ab[shell], standing_y(shell, kFloorTop));
    }
}
