// Enemy spawners and the one routine that brings an enemy into the world.
// A spawner fires when the view first reaches it; after that only when the
// scrolling view carries it across a line just outside either edge.
#include <initializer_list>

#include "DxLib-wii.h"
#include "game.h"
#include "loadg.h"
#include "main.h"

namespace {
constexpr int kInactiveBelow = -80000;
constexpr int kCoolDown = 401;
constexpr int kNeverAgain = 9999999;
constexpr int kFirstOnceOnlyKind = 10; // kinds 10 and up appear once per attempt
constexpr int kLastEnemySlot = 22;     // the last enemy slot is left parked

void sound_unless_playing(int id) {
    if (CheckSoundMem(oto[id]) == 0) ot(oto[id]);
}

bool in_extended_view(int t, int e, int width) {
    const int y = bb[t] - fy;
    return -width <= e && e <= fxmax + 4000 && -9000 <= y && y <= fymax + 4000;
}

// Edge mode: the band beyond an edge is exactly this update's scroll wide,
// so it is crossed once while scrolling that way and never while standing.
bool crossing_edge(bool right, int e, int width) {
    if (right) return fxmax + 2000 <= e && e < fxmax + 2000 + mc;
    const int line = -400 - width;
    return line + mc <= e && e < line;
}

bool fires(int t, bool right, int e, int width) {
    if (btm[t] >= 0) return false;
    if (bz[t] == 0) return crossing_edge(right, e, width);
    if (!in_extended_view(t, e, width)) return false;
    bz[t] = 0;
    return true;
}

void fire(int t) {
    btm[t] = btype[t] >= kFirstOnceOnlyKind ? kNeverAgain : kCoolDown;
    ayobi(ba[t], bb[t], 0, 0, 0, btype[t], bxtype[t]);
}
}  // namespace

void ayobi(int xa, int xb, int xc, int xd, int xnotm, int xtype, int xxtype) {
    const int s = aco;
    aa[s] = xa;
    ab[s] = xb;
    ac[s] = xc;
    ad[s] = xd;
    if (xxtype > 100) ac[s] = xxtype; // a large variant doubles as the parameter
    atype[s] = xtype;
    if (xxtype >= 0 && xxtype <= 99100) axtype[s] = xxtype;
    amuki[s] = xa - fx <= ma + mnobia / 2 ? 1 : 0; // toward the hero
    anotm[s] = xnotm;
    if (abrocktm[s] > 0) amuki[s] = abrocktm[s] == 20 ? 0 : 1; // out of a block
    anobia[s] = enemy_hitbox_width(xtype);
    anobib[s] = enemy_hitbox_height(xtype);
    if (xtype == 7) sound_unless_playing(10);
    if (xtype == 10) sound_unless_playing(18);
    azimentype[s] = 1;
    if (xtype == 87) atm[s] = GetRand(179) - 90; // fire chains start at any angle
    aco += 1;
    if (aco > kLastEnemySlot) aco = 0;
}

void spawner_pass() {
    for (int t = 0; t < T_SPAWN; ++t) {
        if (ba[t] < kInactiveBelow) continue;
        if (btm[t] >= 0) btm[t] -= 1;
        const int e = ba[t] - fx;
        const int width = enemy_hitbox_width(btype[t]);
        for (const bool right : {true, false})
            if (fires(t, right, e, width)) fire(t);
    }
}
