// Blocks and items: the hero against every block (landing, bumping from
// below, side walls), coins and the goal item, and each kind's reaction.
// Several reactions read kinds that earlier rules changed in the same
// update, so the order of the rules below is the game's behaviour.
#include "DxLib-wii.h"
#include "blocks.h"
#include "game.h"
#include "kinds.h"
#include "main.h"

namespace {

// Runs once per update over the block table in slot order, in units of 100 to the pixel. A block
// near the view first stops or bounces the hero, then offers itself as an item, then reacts to a
// bump that the collision step left in its Block record. Rules change the shared tables directly,
// so later rules and later slots see the result at once. Blocks that are used up are moved far
// left, where the distance test skips them.
constexpr int kSize = 3000; // every block is 30 x 30 px
constexpr int kBrokenAway = -800000, kSwitchUsed = -8000000;

// Block kinds (ttype).
enum Kind {
    kBrick = 1, kCoinBlock = 2, kSpent = 3, kHiddenCoin = 7, kHurting = 10, kTrick = 100,
    kEnemyBlockFirst = 101, kEnemyBlockLast = 104, kHiddenGenerator = 110, kGenerator = 111,
    kMultiCoin = 112, kPayingMultiCoin = 113, kHiddenSurprise = 114, kCrumbling = 115,
    kSwitchBlock = 116, kSpring = 117, kFalseFloor = 118, kStrongSpring = 120,
    kEnemyChanger = 124, kOn = 130, kOff = 131, kGoalItem = 140, kDecoration = 141,
    kSolidDecoration = 142, kMessage = 300, kBreakableMessage = 301, kCoinSwitch = 400,
    kCoin = 800, kFirstNonColliding = 1000
};

// The kinds above 19, which no map code makes; every one of them is placed
// by a section or made in play. Those from 1000 up take no part in anything.
constexpr int kPlacedKinds[] = {
    kTrick, kEnemyBlockFirst, 102, 103, kEnemyBlockLast, kHiddenGenerator, kGenerator,
    kMultiCoin, kPayingMultiCoin, kHiddenSurprise, kCrumbling, kSwitchBlock, kSpring,
    kFalseFloor, kStrongSpring, kEnemyChanger, kOn, kOff, kGoalItem, kDecoration,
    kSolidDecoration, kMessage, kBreakableMessage, kCoinSwitch, kCoin,
};

// Variants of the trick block, of the hidden surprise and of the ON/OFF
// blocks; a spring's variant is its state, 0 fresh, 1 used, 2 and 3 the
// strong ones.
enum TrickVariant { kStalking = 0, kDodging = 1 };
enum SurpriseVariant { kSurpriseEnemy = 0, kSurpriseCrumbles = 2, kSurpriseSwitch = 10 };
// ON/OFF: 0 either face switches; 1 the ON face is dead, the OFF face switches
// and retunes the fire bars; 2 the OFF face is dead.
enum OnOffVariant { kToggles = 0, kRetunes = 1, kTurnsOffOnly = 2 };
constexpr int kLastSpringState = 3;

// What a bumped enemy block releases, by its kind and variant; kinds 103
// and 104 release theirs whatever the variant, other variants nothing.
struct Release {
    int kind, variant;
    int enemy, enemy_variant;
    int dx, dy, emerge;
};
constexpr Release kReleases[] = {
    {101, 0, 0, 0, 0, 0, 16},        {101, 1, 4, 0, 0, 0, 16},   {101, 3, 101, 0, 0, 0, 16},
    {101, 10, 101, 0, 0, 0, 16},     {101, 4, 6, 0, -400, -1600, 20},
    {102, 0, 100, 0, 0, 0, 16},      {102, 2, 100, 2, 0, 0, 16}, {102, 3, 102, 1, 0, 0, 16},
};
constexpr Release kAnyVariantReleases[] = {{103, 0, 100, 1, 0, 0, 16}, {104, 0, 110, 0, 0, 0, 16}};

const Release* release_of(int kind, int variant) {
    for (const Release& r : kAnyVariantReleases)
        if (r.kind == kind) return &r;
    for (const Release& r : kReleases)
        if (r.kind == kind && r.variant == variant) return &r;
    return nullptr;
}

// Enemy kinds and variants the switch blocks retune.
constexpr int kSwitchEnemyA = 87, kSwitchEnemyB = 88;

// The block being processed, in play-area coordinates.
struct Block {
    int t;
    // Taken once at the start of process; they keep the old place even when a rule moves or parks
    // the block.
    int bx, by;
    bool hit; // bumped from below in this update
};

void stop_music() { StopSoundMem(oto[0]); }

// The emerge timer makes the enemy pass lift the enemy 180 units per update without walking: 16
// gives 2880, just under one block height.
void release_enemy(int x, int y, int kind, int variant, int emerge = 16) {
    abrocktm[aco] = emerge;
    ayobi(x, y, 0, 0, 0, kind, variant);
}

// The fire bars take their last ball's index from axtype % 100, so going from 105 to 110 lengthens
// a bar from 6 balls to 11.
void retune_switch_enemies(int from, int to) {
    for (int e = 0; e < T_ENEMY; ++e)
        if ((atype[e] == kSwitchEnemyA || atype[e] == kSwitchEnemyB) && axtype[e] == from)
            axtype[e] = to;
}

bool hero_overlaps(const Block& b) {
    return ma + mnobia > b.bx && ma < b.bx + kSize && mb + mnobib > b.by && mb < b.by + kSize;
}

// Wider than a true overlap: the hero's right edge may still be 399 units short of the block, but
// there is no such margin on the right side.
bool in_pickup_zone(const Block& b) {
    return mb >= b.by - 2399 && mb <= b.by + 4599 && ma + mnobia >= b.bx - 399 &&
           ma < b.bx + kSize;
}

bool collides(int kind) {
    return kind < kFirstNonColliding && kind != kCoin && kind != kGoalItem && kind != kDecoration;
}

// Hidden blocks can only be found from below.
bool hidden(int kind) {
    return kind == kHiddenCoin || kind == kHiddenGenerator || kind == kHiddenSurprise;
}

// Every coin switch press turns the whole table, parked slots included,
// into coins; the parked ones stay out of sight.
void press_coin_switch(int t) {
    ta[t] = kSwitchUsed;
    md = 0;
    ot(oto[13]);
    for (int i = 0; i < T_BLOCK; ++i)
        if (ttype[i] != kHiddenCoin) ttype[i] = kCoin;
    stop_music();
}

void spring(int t) {
    ot(oto[14]);
    md = -1500;
    mtype = 2;
    mtm = 0;
    // Lower variants leave mtype at 2, which makes process skip collision, items and reactions for
    // the blocks after this one; variants from 2 up keep them working.
    if (txtype[t] >= 2) {
        mtype = 0;
        md = -1600;
        txtype[t] = 3;
    } else if (txtype[t] == 0) {
        txtype[t] = 1;
    }
}

void land(const Block& b) {
    // Needs more than 5 px of overlap from either side and a hero not rising faster than 100. The
    // feet must be strictly below the top, so a hero placed exactly on it would not count as
    // standing.
    if (!(ma + mnobia > b.bx + 500 && ma < b.bx + 2500 && mb + mnobib > b.by &&
          mb + mnobib < b.by + kSize && md >= -100))
        return;
    switch (ttype[b.t]) {
    case kCrumbling: break_apart(b.t); break;
    case kCoinSwitch: press_coin_switch(b.t); break;
    case kSpring: spring(b.t); break;
    case kFalseFloor: break;
    case kStrongSpring:
        md = -2400;
        mtype = 3;
        mtm = 0;
        break;
    default:
        // The feet sink 1 px into the block.
        mb = b.by - mnobib + 100;
        md = 0;
        mzimen = 1;
        break;
    }
}

// Only a head under the block's middle 6 px bumps it.
void bump_head(Block& b) {
    const int t = b.t;
    if (mtype == 100 || ttype[t] == kSpring) return;
    if (!(ma + mnobia > b.bx + 1200 && ma < b.bx + 1800 && mb > b.by - 400 &&
          mb < b.by + 2600 && md <= 0))
        return;
    b.hit = true;
    // Puts the head 2 px under the block, outside the bump range and the side-wall range, so
    // neither fires again from this contact.
    mb = b.by + 3200;
    // The hero rebounds at two thirds of the speed: -900 becomes 600.
    if (md < 0) md = (-2 * md) / 3;
    switch (ttype[t]) {
    case kBrick: break_apart(t); break;
    case kCoinBlock:
    case kHiddenCoin:
        coin_pop(t);
        ttype[t] = kSpent;
        break;
    case kHurting:
        mmsgtm = 30;
        mmsgtype = 3;
        mhp -= 1;
        break;
    default: break;
    }
}

void push_sideways(const Block& b) {
    const int kind = ttype[b.t];
    // Landing or bumping may have just parked this block while b still holds its old place, so ta
    // is checked to keep a vanished block from pushing.
    if (hidden(kind) || kind == kSpring || ta[b.t] < -20000) return;
    // Landed feet lie only 100 units deep, short of the 1300 needed here, so walking along a row
    // of blocks is not stopped at each seam.
    if (!(mb + mnobib > b.by + 1300 && mb < b.by + 1000)) return;
    if (ma + mnobia > b.bx && ma < b.bx + 1000 && mc >= 0) {
        ma = b.bx - mnobia;
        mc = 0;
    }
    if (ma + mnobia > b.bx + 1000 && ma < b.bx + kSize && mc <= 0) {
        ma = b.bx + kSize;
        mc = 0;
    }
}

void collide(Block& b) {
    b.hit = false;
    if (!hidden(ttype[b.t])) land(b);
    // Standing already, or just taken off: the head cannot bump anything.
    if (mzimen != 1 && mjumptm < 10) bump_head(b);
    push_sideways(b);
}

void touch_items(const Block& b) {
    const int t = b.t;
    if (!in_pickup_zone(b)) return;
    if (ttype[t] == kCoin) {
        ta[t] = kBrokenAway;
        ot(oto[4]);
    } else if (ttype[t] == kGoalItem) {
        ta[t] = kBrokenAway;
        sracttype[20] = 1;
        sron[20] = 1;
        stop_music();
        mtype = 301;
        mtm = 0;
        ot(oto[16]);
    }
}

void trick_block(const Block& b) {
    const int t = b.t;
    if (txtype[t] == kStalking && in_pickup_zone(b) && md <= 0)
        tb[t] = mb + fy - kSize - 1200; // hovers 12 px above the hero's head
    if (!b.hit) return;
    if (txtype[t] == kDodging) {
        if (ma + mnobia >= b.bx - 399 && ma < b.bx) ta[t] += kSize;
        else if (ma + mnobia >= b.bx && ma < b.bx + kSize) ta[t] -= kSize;
    }
    if (txtype[t] == kStalking) {
        coin_pop(t);
        ttype[t] = kSpent;
    }
}

void enemy_block(int t) {
    const Release* r = release_of(ttype[t], txtype[t]);
    ot(oto[8]);
    ttype[t] = kSpent;
    abrocktm[aco] = 16; // set even when nothing comes out
    if (r) release_enemy(ta[t] + r->dx, tb[t] + r->dy, r->enemy, r->enemy_variant, r->emerge);
}

void generator(const Block& b) {
    const int t = b.t;
    if (b.bx < 0) return;
    // The 999 set on release passes this test at once; after the reset an enemy comes every 16th
    // update, and the count pauses while the block is left of the view.
    if (++thp[t] < 16) return;
    thp[t] = 0;
    ot(oto[8]);
    release_enemy(ta[t], tb[t], 102, 1);
}

void paying_multi_coin(const Block& b) {
    const int t = b.t;
    if (b.bx < 0) return;
    // Pays 20 coins: one in the bumping update, then one every third, so the last comes in update
    // 58. At titem 20 the count stays at 0 and further bumps pay nothing.
    if (titem[t] <= 19) ++thp[t];
    if (thp[t] < 3) return;
    ++titem[t];
    thp[t] = 0;
    coin_pop(t);
}

void hidden_surprise(int t) {
    switch (txtype[t]) {
    case kSurpriseEnemy:
        ot(oto[8]);
        ttype[t] = kSpent;
        release_enemy(ta[t], tb[t], 102, 1);
        break;
    case kSurpriseCrumbles:
        coin_pop(t);
        ttype[t] = kCrumbling;
        txtype[t] = 0;
        break;
    case kSurpriseSwitch:
        if (stageonoff == 1) {
            ttype[t] = kOn;
            stageonoff = 0;
            ot(oto[13]);
            txtype[t] = kTurnsOffOnly;
            retune_switch_enemies(105, 110);
        } else {
            coin_pop(t);
            ttype[t] = kSpent;
        }
        break;
    default: break;
    }
}

void show_message(int number, int height) {
    tmsgtype = 1;
    tmsgtm = 15;
    tmsgy = height;
    tmsg = number;
}

void message_block(int t) {
    ot(oto[15]);
    if (txtype[t] <= 100) {
        show_message(txtype[t], txtype[t] + 299);
    } else if (txtype[t] == 540) {
        show_message(100, 400);
        // Leaving 540 shows this message only once, while the block still counts as flying.
        txtype[t] = 541;
    }
}

void react(const Block& b) {
    const int t = b.t;
    if (ttype[t] == kTrick) trick_block(b);
    if (ttype[t] >= kEnemyBlockFirst && ttype[t] <= kEnemyBlockLast && b.hit) enemy_block(t);
    if (ttype[t] == kHiddenGenerator && b.hit) {
        ttype[t] = kGenerator;
        thp[t] = 999; // the first enemy comes at once
    }
    if (ttype[t] == kGenerator) generator(b);
    if (ttype[t] == kMultiCoin && b.hit) {
        thp[t] = 999; // the first coin comes in the bumping update
        titem[t] = 0;
        ttype[t] = kPayingMultiCoin;
    }
    if (ttype[t] == kPayingMultiCoin) paying_multi_coin(b);
    if (ttype[t] == kHiddenSurprise && b.hit) hidden_surprise(t);
    if (ttype[t] == kSwitchBlock && b.hit) {
        ot(oto[8]);
        ttype[t] = kSpent;
        tyobi(ta[t] / 100, tb[t] / 100 - 29, kCoinSwitch);
    }
    if (ttype[t] == kEnemyChanger && b.hit) {
        ot(oto[13]);
        retune_switch_enemies(101, 120);
        ttype[t] = kSpent;
    }
    if (ttype[t] == kOn && b.hit && txtype[t] != kRetunes) {
        stageonoff = 0;
        ot(oto[13]);
    }
    if (ttype[t] == kOff && b.hit && txtype[t] != kTurnsOffOnly) {
        stageonoff = 1;
        ot(oto[13]);
        if (txtype[t] == kRetunes) {
            retune_switch_enemies(105, 110);
            bxtype[3] = 105;
        }
    }
    if (ttype[t] == kMessage && b.hit) message_block(t);
    if (ttype[t] == kBreakableMessage && b.hit) break_apart(t);
}

// ON/OFF blocks follow the switch, and a released message block counts
// down and then flies off to the left.
void upkeep(int t) {
    if (ttype[t] == kOn && stageonoff == 0) ttype[t] = kOff;
    else if (ttype[t] == kOff && stageonoff == 1) ttype[t] = kOn;
    if (ttype[t] == kMessage && txtype[t] >= 500 && ta[t] >= -6000) {
        // From 500 the count reaches 540 on the 40th update, and the block starts moving in that
        // same update.
        if (txtype[t] <= 539) ++txtype[t];
        if (txtype[t] >= 540) ta[t] -= 500;
    }
}

void process(int t) {
    Block b{t, ta[t] - fx, tb[t] - fy, false};
    // Skipped blocks miss upkeep too, so distant ON/OFF blocks catch up only when they come into
    // range.
    if (b.bx < -6010 || b.bx > fxmax + 15000) return;
    if (mtype == 1) {
        if (hero_overlaps(b)) break_apart(t);
    } else if (mtype != 200 && mtype != 2) {
        if (collides(ttype[t])) collide(b);
        touch_items(b);
        react(b);
    }
    upkeep(t);
}

} // namespace

void coin_pop(int t) {
    ot(oto[4]);
    // Slowing by 40 per update from 800, the coin rises 8000 units, or 80 px, in its 16 moves.
    eyobi(ta[t] + 10, tb[t], 0, -800, 0, 40, 3000, 3000, 0, 16);
}

void break_apart(int t) {
    ot(oto[3]);
    constexpr int kFragments[4][2] = {{300, -1000}, {-300, -1000}, {240, -1400}, {-240, -1400}};
    for (const auto& v : kFragments)
        eyobi(ta[t] + 1200, tb[t] + 1200, v[0], v[1], 0, 160, 1000, 1000, 1, 120);
    // Must come last, since the fragments start from the block's position.
    brockbreak(t);
}

void block_pass() {
    for (int t = 0; t < T_BLOCK; ++t) process(t);
}

// Takes pixels and overwrites the slot at tco, wrapping to 0 at the end. Only place and kind are
// written; txtype, thp and titem keep their values.
void tyobi(int x, int y, int type) {
    ta[tco] = x * 100;
    tb[tco] = y * 100;
    ttype[tco] = type;
    ++tco;
    if (tco >= T_BLOCK) tco = 0;
}

void brockbreak(int t) { ta[t] = kBrokenAway; }

bool block_kind_known(int kind) {
    if (kind >= 0 && kind < kTrick && tile_block_kind(kind) == kind) return true;
    for (const int k : kPlacedKinds)
        if (k == kind) return true;
    return false;
}

bool block_variant_known(int kind, int variant) {
    switch (kind) {
    case kTrick: return variant == kStalking || variant == kDodging;
    case kEnemyBlockFirst:
    case 102: return release_of(kind, variant) != nullptr;
    case kHiddenSurprise:
        return variant == kSurpriseEnemy || variant == kSurpriseCrumbles || variant == kSurpriseSwitch;
    case kSpring: return variant >= 0 && variant <= kLastSpringState;
    case kOn:
    case kOff: return variant >= kToggles && variant <= kTurnsOffOnly;
    default: return block_kind_known(kind);
    }
}
