// The hero against blocks: bumping them from below, their reactions, and
// the hidden ones that only a head can find.
#include <gtest/gtest.h>

#include <string>

#include "game.h"
#include "game_codes.h"
#include "main.h"
#include "open_field.h"

namespace {

// tyobi takes pixels, while the block and hero tables hold hundredths of a pixel, hence the many
// "* 100" below.
constexpr int kBlockX = 60, kBlockY = 240; // px, well above the floor
constexpr int kBrick = 1, kCoinBlock = 2, kSpent = 3, kHiddenCoin = 7, kMultiCoin = 112;
constexpr int kCoinPop = 0, kFragment = 1; // effect kinds
constexpr int kSize = 3000;                // a block is 30 px square

// Looks only at the kind stored in each slot below eco, not at whether the effect is still
// showing. One that has run out still counts while its slot keeps its kind.
int effects_of_kind(int kind) {
    int n = 0;
    for (int e = 0; e < eco; ++e) n += egtype[e] == kind;
    return n;
}

class Blocks : public ::testing::Test {
protected:
    // Boots the game once per suite, not per test; each test then opens a field of its own.
    static void SetUpTestSuite() { harness::boot(); }

    // Creates one block above the floor and gives back its slot.
    int place(int kind) {
        open_field::open();
        // The slot is read after the field is opened, because its floor takes slots too, and
        // before tyobi, which moves tco on.
        const int slot = tco;
        tyobi(kBlockX, kBlockY, kind);
        return slot;
    }

    // The hero's head comes up under the block's middle at 12 px per update.
    static void rise_into_block() {
        ma = kBlockX * 100;
        // The block covers 24000 to 27000. The head starts at 27300 and moves up 1200 to 26100,
        // which is 9 px inside the block's lower edge, so a single update is enough for the bump.
        mb = kBlockY * 100 + 2000 + 1300;
        md = -1300; // -1200 once this update's gravity is added
        mzimen = 0;
        mjumptm = -1;
        harness::updates(1);
    }

};

TEST_F(Blocks, BrickBreaksIntoFourFragmentsAndSendsTheHeroDown) {
    const int brick = place(kBrick);
    const int effects_before = eco;
    rise_into_block();
    // A block that is gone keeps its slot and is parked far off to the left. The tests below look
    // for the same -800000.
    EXPECT_EQ(ta[brick], -800000);
    EXPECT_EQ(mb, kBlockY * 100 + 3200) << "2 px below the block";
    EXPECT_EQ(md, 800) << "two thirds of the rising speed, downward";
    ASSERT_EQ(eco - effects_before, 4);
    const int speeds[4][2] = {{300, -1000}, {-300, -1000}, {240, -1400}, {-240, -1400}};
    for (int i = 0; i < 4; ++i) {
        // New effects take the slots from the old eco upwards, so the fragments are checked in the
        // order they were made.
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
    // Puts the hero back under the block wherever the 30 updates have left him, so the second bump
    // is the same as the first.
    rise_into_block();
    EXPECT_EQ(effects_of_kind(kCoinPop), 1) << "a spent block pays nothing";
    EXPECT_EQ(mb, kBlockY * 100 + 3200) << "but is still solid from below";
}

TEST_F(Blocks, HiddenBlockLetsTheHeroThroughUntilBumped) {
    const int block = place(kHiddenCoin);
    // Dropped onto it from above, the hero falls through to the floor.
    ma = kBlockX * 100;
    // The hero is 3600 tall, so his feet start at 23600, 4 px above the block's top, and he has to
    // cross the whole block on his way down.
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
    // The 19 coins after the first need 57 updates. Running 153 in all leaves plenty of time for a
    // 21st to show up if the count didn't stop.
    harness::updates(150);
    EXPECT_EQ(effects_of_kind(kCoinPop), 20);
    EXPECT_EQ(titem[block], 20);
    EXPECT_EQ(ttype[block], 113);
}

TEST_F(Blocks, SideOfABlockStopsTheWalkingHero) {
    open_field::open();
    // The block rests on the floor, its top 30 px higher, so it stands in the hero's way instead
    // of over his head.
    tyobi(150, open_field::kFloorY - 30, 5);
    harness::feed("80 right\n");
    harness::updates(80);
    // His right edge, ma + mnobia, ends exactly on the block's left side at 150 px.
    EXPECT_EQ(ma + mnobia, 15000);
    EXPECT_EQ(mc, 0);
}

enum class Approach { kFromBelow, kFromAbove };

struct ReactionCase {
    const char* name;
    int kind, variant;
    Approach approach;
    // A plain function pointer, so the lambdas in the table can't capture anything; they reach the
    // game through its globals and the slot passed in.
    void (*check)(int slot);
};

class BlockReaction : public Blocks, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(BlockReaction, ReactsToTheHero) {
    const ReactionCase& c = GetParam();
    const int slot = place(c.kind);
    // Set after the block is placed, because tyobi leaves txtype as the slot's last user left it.
    txtype[slot] = c.variant;
    // Empties the enemy table, so the first enemy released lands in slot 0, where the checks look
    // for it.
    aco = 0;
    if (c.approach == Approach::kFromBelow) {
        rise_into_block();
    } else {
        // Feet 3 px into the block's top after this update's move, still falling.
        ma = kBlockX * 100;
        // His feet start at 24200, already 2 px below the block's top edge, and a positive md is
        // downward.
        mb = kBlockY * 100 - 3400;
        md = 100;
        mzimen = 0;
        harness::updates(1);
    }
    c.check(slot);
}

// The top edge of the block under test, in hundredths of a pixel: 24000.
constexpr int kTop = kBlockY * 100;

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockReaction,
    ::testing::Values(
        ReactionCase{"hurting_block", 10, 0, Approach::kFromBelow,
                     [](int) {
                         EXPECT_EQ(mhp, 0);
                         EXPECT_EQ(mmsgtype, 3);
                         // Set to 30; the update's two drawings count it down.
                         EXPECT_EQ(mmsgtm, 30 - 2);
                     }},
        ReactionCase{"enemy_block", 101, 0, Approach::kFromBelow,
                     [](int slot) {
                         EXPECT_EQ(ttype[slot], kSpent);
                         EXPECT_EQ(aco, 1);
                         EXPECT_EQ(atype[0], 0);
                         EXPECT_EQ(aa[0], ta[slot]);
                     }},
        ReactionCase{"enemy_block_thrower", 101, 4, Approach::kFromBelow,
                     [](int slot) {
                         EXPECT_EQ(atype[0], 6);
                         EXPECT_EQ(aa[0], ta[slot] - 400);
                         // The enemy pass of the same update has begun the
                         // 20-update emerge: one step up out of the block.
                         EXPECT_EQ(abrocktm[0], 19);
                         // Emerging has only begun, so the enemy may be anywhere from 16 px to
                         // just under 46 px above the block's top; the size of the step is left
                         // open.
                         EXPECT_LE(ab[0], tb[slot] - 1600);
                         EXPECT_GT(ab[0], tb[slot] - 1600 - 3000);
                     }},
        ReactionCase{"enemy_block_empty_variant", 102, 7, Approach::kFromBelow,
                     [](int slot) {
                         EXPECT_EQ(ttype[slot], kSpent);
                         EXPECT_EQ(aco, 0);
                         // No enemy is added, yet the emerge timer of the next free slot is still
                         // expected to hold 16.
                         EXPECT_EQ(abrocktm[0], 16);
                     }},
        ReactionCase{"hidden_generator_releases_at_once", 110, 0, Approach::kFromBelow,
                     [](int slot) {
                         EXPECT_EQ(ttype[slot], 111);
                         EXPECT_EQ(aco, 1);
                         // Bumping releases the first enemy and turns the block into kind 111,
                         // which goes on releasing by itself without another bump.
                         harness::updates(16);
                         EXPECT_EQ(aco, 2) << "then one every 16 updates";
                     }},
        ReactionCase{"switch_block_puts_a_coin_switch_on_top", 116, 0, Approach::kFromBelow,
                     [](int slot) {
                         EXPECT_EQ(ttype[slot], kSpent);
                         // The bumped block was the last one placed, so the switch it creates
                         // takes the very next slot.
                         EXPECT_EQ(ttype[slot + 1], 400);
                         EXPECT_EQ(ta[slot + 1], ta[slot]);
                         // Blocks are 30 px tall, so at 29 px up the switch overlaps the block
                         // below by 1 px.
                         EXPECT_EQ(tb[slot + 1], tb[slot] - 2900);
                     }},
        ReactionCase{"message_block", 300, 5, Approach::kFromBelow,
                     [](int) {
                         EXPECT_EQ(tmsgtype, 1);
                         // The variant number of a message block picks the message.
                         EXPECT_EQ(tmsg, 5);
                         // Opened at 304; the update's two drawings unroll it 12 px each.
                         EXPECT_EQ(tmsgy, 304 + 2 * 1200);
                     }},
        ReactionCase{"dodging_block", 100, 1, Approach::kFromBelow,
                     [](int slot) { EXPECT_EQ(ta[slot], kBlockX * 100 - 3000); }},
        ReactionCase{"surprise_block_turns_crumbling", 114, 2, Approach::kFromBelow,
                     [](int slot) {
                         // Kind 115 is the one the crumbling_block case below starts from.
                         EXPECT_EQ(ttype[slot], 115);
                         EXPECT_EQ(effects_of_kind(kCoinPop), 1);
                     }},
        ReactionCase{"plain_block_is_stood_on", 5, 0, Approach::kFromAbove,
                     [](int) {
                         // Standing height leaves the feet 1 px inside the block: 24000 - 3600 +
                         // 100 = 20500.
                         EXPECT_EQ(mb, kTop - 3600 + 100);
                         EXPECT_EQ(mzimen, 1);
                     }},
        ReactionCase{"spring", 117, 0, Approach::kFromAbove,
                     [](int slot) {
                         EXPECT_EQ(mtype, 2);
                         EXPECT_EQ(md, -1500);
                         // The variant goes up by one with a bounce; the worn_spring case starts
                         // at 2 and ends at 3, with a different hero state and speed.
                         EXPECT_EQ(txtype[slot], 1);
                     }},
        ReactionCase{"worn_spring", 117, 2, Approach::kFromAbove,
                     [](int slot) {
                         EXPECT_EQ(mtype, 0);
                         EXPECT_EQ(md, -1600);
                         EXPECT_EQ(txtype[slot], 3);
                     }},
        ReactionCase{"strong_spring", 120, 0, Approach::kFromAbove,
                     [](int) {
                         EXPECT_EQ(mtype, 3);
                         EXPECT_EQ(md, -2400);
                     }},
        ReactionCase{"crumbling_block", 115, 0, Approach::kFromAbove,
                     [](int slot) {
                         EXPECT_EQ(ta[slot], -800000);
                         // The hero must not count as standing on a block that has just gone from
                         // under him.
                         EXPECT_EQ(mzimen, 0);
                     }},
        ReactionCase{"false_floor", 118, 0, Approach::kFromAbove,
                     [](int) { EXPECT_EQ(mzimen, 0); }},
        ReactionCase{"coin_switch_turns_every_slot_into_coins", 400, 0, Approach::kFromAbove,
                     [](int) {
                         // This covers the whole table, floor columns and unused slots included,
                         // not just the blocks in view. ASSERT stops at the first wrong slot.
                         for (int i = 0; i < T_BLOCK; ++i) ASSERT_EQ(ttype[i], 800) << i;
                         EXPECT_EQ(md, 0);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Blocks, OnOffBlocksAllFollowTheSwitch) {
    const int bumped = place(131);
    // The second block is 240 px to the right, out of the hero's reach, so only the shared switch
    // state can change it.
    tyobi(300, kBlockY, 131);
    rise_into_block();
    EXPECT_EQ(stageonoff, 1);
    // Kind 130 goes with state 1 and kind 131 with state 0; a later test checks the opposite
    // change.
    EXPECT_EQ(ttype[bumped], 130);
    EXPECT_EQ(ttype[bumped + 1], 130) << "the other block shows the new state at once";
}

// The pass on its own, the hero held still, as the player step leaves it.
void run_block_pass() {
    // The pass sets mzimen itself when the hero stands on something, so it has to start at 0. With
    // no movement or gravity run here, positions can be checked to the unit.
    mzimen = 0;
    mjumptm = -1;
    block_pass();
}

// A block at any unit position, in the given slot.
int create_block(int slot, int x, int y, int kind) {
    // Pointing tco at a slot makes tyobi write there, even over a floor column. Afterwards tco
    // stands one past it.
    tco = slot;
    tyobi(0, 0, kind);
    // tyobi takes whole pixels only, so the position is written over it in units. That lets a test
    // put a block one unit either side of a limit.
    ta[slot] = x;
    tb[slot] = y;
    return slot;
}

TEST_F(Blocks, OnlyTheFirstBlockInTableOrderGetsAHeadPassOnceTheHeroStands) {
    // The hero stands on floor slot 2; a coin block hangs 10 px into his head.
    struct Case {
        int slot;
        bool bumped;
    } cases[] = {{0, true}, {open_field::kFloorColumns, false}};
    for (const Case& c : cases) {
        open_field::open();
        ASSERT_EQ(mb, open_field::kStandingMb);
        // The block's bottom is at mb - 2000 + 3000, 10 px below the top of the hero's head. Slot
        // 0 is handled before floor slot 2, while mzimen is still 0; the slot after the floor
        // columns is handled once he stands, and then the bump no longer happens.
        const int block = create_block(c.slot, ma - 1000, mb - 2000, kCoinBlock);
        run_block_pass();
        EXPECT_EQ(ttype[block], c.bumped ? kSpent : kCoinBlock) << "slot " << c.slot;
        EXPECT_EQ(effects_of_kind(kCoinPop), c.bumped ? 1 : 0) << "slot " << c.slot;
        EXPECT_EQ(mb, open_field::kStandingMb) << "still standing on the floor";
    }
}

TEST_F(Blocks, SideWallsOnlyPushAHeroWhoseBodyMeetsTheBlocksMiddleBand) {
    // The band: block top above the hero's feet by more than 13 px and no
    // more than 10 px above his head.
    constexpr int kWallX = 15000, kOverlap = 200;
    // Both limits are tried one unit apart. A top 1000 above the head doesn't push but 999 does; a
    // top 1301 above the feet pushes but 1300 doesn't.
    struct Case {
        int top_from_head; // block top minus the hero's top, units
        bool from_left, pushed;
    } cases[] = {
        {-1000, true, false}, {-999, true, true},   {3600 - 1301, true, true},
        {3600 - 1300, true, false}, {-999, false, true}, {3600 - 1300, false, false},
    };
    for (const Case& c : cases) {
        open_field::open();
        // The hero starts 2 px inside the wall on either side. From the right that is 15000 + 3000
        // - 200 = 17800, and a push takes him to 18000.
        const int start = c.from_left ? kWallX - mnobia + kOverlap : kWallX + kSize - kOverlap;
        ma = start;
        mc = 0;
        create_block(open_field::kFloorColumns, kWallX, mb + c.top_from_head, 5);
        run_block_pass();
        const int pushed_to = c.from_left ? kWallX - mnobia : kWallX + kSize;
        EXPECT_EQ(ma, c.pushed ? pushed_to : start)
            << "top " << c.top_from_head << (c.from_left ? " from the left" : " from the right");
    }
}

TEST_F(Blocks, HeroStateDecidesBetweenBreakingPassingAndTouching) {
    using hero::kGiant, hero::kDying, hero::kNormal;
    constexpr int kLaunched = hero::kSpringLaunch;
    struct Case {
        int state, kind;
        bool broken, collected;
    } cases[] = {
        {kGiant, 800, true, false},    {kGiant, 117, true, false}, {kGiant, 140, true, false},
        {kGiant, 1000, true, false},   {kLaunched, 800, false, false},
        {kDying, 800, false, false},   {kNormal, 800, false, true},
    };
    for (const Case& c : cases) {
        open_field::open();
        const int block = create_block(open_field::kFloorColumns, 30000, 20000, c.kind);
        ma = 30000;
        mb = 20000;
        mtype = c.state;
        const int effects_before = eco;
        run_block_pass();
        const char* what = c.broken ? "broken" : c.collected ? "collected" : "left alone";
        EXPECT_EQ(ta[block], c.broken || c.collected ? -800000 : 30000)
            << "state " << c.state << ", kind " << c.kind << " should be " << what;
        EXPECT_EQ(eco - effects_before, c.broken ? 4 : 0) << "state " << c.state;
    }
}

TEST_F(Blocks, OnOffBlocksFollowTheSwitchWhileTheHeroPassesThrough) {
    open_field::open();
    const int on = create_block(open_field::kFloorColumns, 30000, 20000, 130);
    ma = 30000;
    mb = 20000;
    // In this state the hero goes through blocks, as the test above shows for kind 800, so the
    // change of kind must come from the switch state and not from a touch.
    mtype = 2;
    stageonoff = 0;
    run_block_pass();
    EXPECT_EQ(ttype[on], 131);
}

TEST_F(Blocks, TimedBlocksOnlyCountWhileTheirLeftEdgeIsInView) {
    struct Case {
        int kind, left_of_view;
    } cases[] = {{111, 0}, {111, 1}, {113, 0}, {113, 1}};
    for (const Case& c : cases) {
        open_field::open();
        fx = 90000; // the hero's floor is long gone from view
        // fx is the left edge of the view. A block exactly on it still counts; one that starts a
        // single pixel further left waits, even though most of it is in view.
        const int block = create_block(open_field::kFloorColumns, fx - c.left_of_view * 100, 20000, c.kind);
        // Both fields are set by hand because a reused slot keeps old values. The counter starts
        // at 1, so one pass that counts gives 2.
        thp[block] = 1;
        titem[block] = 0;
        run_block_pass();
        EXPECT_EQ(thp[block], c.left_of_view ? 1 : 2) << "kind " << c.kind << ", " << c.left_of_view;
    }
}

TEST_F(Blocks, RunTimeBlocksReuseTheTableInARing) {
    open_field::open();
    // Marker values: they must survive tyobi, which writes only the position and the kind here.
    // Code that reuses a slot has to set any other field it depends on.
    thp[T_BLOCK - 1] = 7;
    txtype[T_BLOCK - 1] = 9;
    tco = T_BLOCK - 1;
    tyobi(12, 34, 2);
    // After the last slot the index goes back to 0, so the next block made would replace the
    // oldest slot instead of running off the table.
    EXPECT_EQ(tco, 0);
    EXPECT_EQ(ta[T_BLOCK - 1], 1200);
    EXPECT_EQ(tb[T_BLOCK - 1], 3400);
    EXPECT_EQ(ttype[T_BLOCK - 1], 2);
    EXPECT_EQ(thp[T_BLOCK - 1], 7) << "other fields stay as they were";
    EXPECT_EQ(txtype[T_BLOCK - 1], 9);
}

} // namespace
