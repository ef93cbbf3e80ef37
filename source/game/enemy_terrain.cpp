// One enemy against the solid world: ground pieces and pipes first, then
// the blocks. Walls turn enemies round; a sliding shell breaks bricks and
// empties hidden coin blocks it runs into; the dropper and the giant walker
// smash every block they touch; any enemy can knock the goal item away.
#include "DxLib-wii.h"
#include "enemies.h"
#include "blocks.h"
#include "game.h"
#include "main.h"

namespace {

constexpr int kBlock = 3000;
constexpr int kBrick = 1, kSpent = 3, kHiddenCoin = 7, kSpring = 117, kStrongSpring = 120,
              kGoalItem = 140;
constexpr int kShell = 2, kDropper = 86, kGiantWalker = 90;
constexpr int kGoalLift = 20;

int ex() { return aa[t] - fx; }
int ey() { return ab[t] - fy; }

void land_on(int top) {
    ab[t] = top - anobib[t] + 100; // the feet sink 1 px into the top
    ad[t] = 0;
    axzimen[t] = 1;
}

// Ground pieces stand on no grid; the wall tests leave a 2 px gap.
void against_ground_piece(int s) {
    const int ox = sa[s] - fx, oy = sb[s] - fy, w = sc[s], h = sd[s], right = ox + w;
    const int width = anobia[t], height = anobib[t];
    const auto in_wall_band = [&] { return ey() + height > oy + 1500 && ey() < oy + h - 1000; };
    if (ex() + width > ox - 200 && ex() < ox + 1000 && in_wall_band()) {
        aa[t] = sa[s] - 200 - width;
        amuki[t] = 0;
    }
    if (right - 200 < ex() + width && ex() < right + 200 && in_wall_band()) {
        aa[t] = sa[s] + w + 200;
        amuki[t] = 1;
    }
    if (!(ex() + width > ox + 200 && ex() < right - 200)) return;
    if (sb[s] < ab[t] + height && ey() + height < oy + h - 2000 && ad[t] >= -100) land_on(sb[s]);
    if (oy + h - 2000 < ey() && ey() < oy + h + 200) {
        ab[t] = sb[s] + h + 200;
        if (ad[t] < 0) ad[t] = -2 * ad[t] / 3;
    }
}

// Hidden coin blocks stop only sliding shells and items.
bool has_sides_for(int bt, int kind) {
    if (bt == kSpring) return false;
    return bt != kHiddenCoin || kind == kShell || kind >= 100;
}

// Gives whether the enemy ran into one of the block's sides.
bool push_out_of_sides(int ta_b, int ox, int oy) {
    const int width = anobia[t], height = anobib[t];
    const auto in_band = [&] { return ey() + height > oy + 1300 && ey() < oy + 1000; };
    bool hit = false;
    if (ta_b < aa[t] + width && ex() < ox + 1000 && in_band()) {
        aa[t] = ta_b - width;
        ac[t] = 0;
        amuki[t] = 0;
        hit = true;
    }
    if (ex() + width > ox + 2600 && ex() < ox + kBlock && in_band()) {
        aa[t] = ta_b + kBlock;
        ac[t] = 0;
        amuki[t] = 1;
        hit = true;
    }
    return hit;
}

void against_block(int b, int ox, int oy) {
    const int bt = ttype[b], kind = atype[t], width = anobia[t];
    const auto across = [&] { return ex() + width > ox + 200 && ex() < ox + 2800; };
    if (bt != kHiddenCoin && bt != kSpring && across() && tb[b] < ab[t] + anobib[t] &&
        ey() + anobib[t] < oy + kBlock && ad[t] >= -100) {
        land_on(tb[b]);
        if (bt == kStrongSpring) {
            azimentype[t] = enemy::kSpringLaunched;
            ad[t] = -1600;
        }
    }
    // Something standing on the same floor as the block sits only 1 px lower
    // (every landing sinks 1 px); that is the block's side, not its underside,
    // or a fast shell meeting a step would be pushed down through the floor.
    if (bt != kSpring && across() && tb[b] + 100 < ab[t] && ey() < oy + 3200) {
        ab[t] = tb[b] + 3200;
        if (ad[t] < 0) ad[t] = 0;
    }
    if (!has_sides_for(bt, kind) || !push_out_of_sides(ta[b], ox, oy) || kind != kShell) return;
    if (bt == kHiddenCoin) {
        coin_pop(b);
        ttype[b] = kSpent;
    } else if (bt == kBrick) {
        break_apart(b);
    }
}

bool overlaps_block(int ox, int oy) {
    return ex() + anobia[t] > ox && ex() < ox + kBlock && ey() + anobib[t] > oy &&
           ey() < oy + kBlock;
}

// The same lift start as the hero's touch, without the goal sequence.
void knock_away_goal_item(int b, int ox, int oy) {
    if (!(ey() >= oy - 2399 && ey() <= oy + 4599 && ex() + anobia[t] >= ox - 399 &&
          ex() < ox + kBlock))
        return;
    ta[b] = -800000;
    sracttype[kGoalLift] = 1;
    sron[kGoalLift] = 1;
}

void block_step(int b) {
    const int ox = ta[b] - fx, oy = tb[b] - fy, bt = ttype[b], kind = atype[t];
    const bool smasher = kind == kDropper || kind == kGiantWalker;
    if (!smasher && bt != kGoalItem) against_block(b, ox, oy);
    if (smasher && overlaps_block(ox, oy)) break_apart(b);
    if (bt == kGoalItem) knock_away_goal_item(b, ox, oy);
}

}  // namespace

void tekizimen() {
    for (int s = 0; s < T_TRAP; ++s) {
        const int ox = sa[s] - fx;
        // Kinds above 99 are triggers and hero-only pieces, not ground.
        if (ox + sc[s] >= -12010 && ox <= fxmax + 12100 && stype[s] <= 99) against_ground_piece(s);
    }
    for (int b = 0; b < T_BLOCK; ++b) {
        const int ox = ta[b] - fx;
        if (ox >= -15010 && ox <= fxmax + 12000) block_step(b);
    }
}
