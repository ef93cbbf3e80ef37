// Effects: coins popping out of blocks, brick fragments, the halves of a
// broken lift, a knocked-over goal pole. They fly on their own and touch
// nothing; only the world drawing reads them.
#include "game.h"
#include "main.h"

namespace {
constexpr int kFreeSlot = -9000000;

// Gone for good once it is wholly left of the view, sinks far below it,
// rises far above it or runs out of time; nothing is culled on the right,
// so an effect flying ahead of the hero lives out its lifetime.
bool effect_is_over(int t, int x, int y) {
    const int w = enobia[t] / 100, h = enobib[t] / 100;
    return x + 100 * w < -10 || y > fxmax || y + 100 * h < -8010 || etm[t] < 0;
}

void move_effect(int t) {
    ea[t] += ec[t];
    ec[t] += ee[t];
    eb[t] += ed[t];
    ed[t] += ef[t];
}
}  // namespace

void eyobi(int xa, int xb, int xc, int xd, int xe, int xf, int xnobia, int xnobib, int xgtype,
           int xtm) {
    const int s = eco;
    ea[s] = xa;
    eb[s] = xb;
    ec[s] = xc;
    ed[s] = xd;
    ee[s] = xe;
    ef[s] = xf;
    enobia[s] = xnobia;
    enobib[s] = xnobib;
    egtype[s] = xgtype;
    etm[s] = xtm;
    eco += 1;
    if (eco >= T_EFFECT) eco = 0;
}

void effect_pass() {
    for (int t = 0; t < T_EFFECT; ++t) {
        const int x = ea[t] - fx, y = eb[t] - fy;
        if (etm[t] >= 0) etm[t] -= 1;
        if (effect_is_over(t, x, y)) {
            ea[t] = kFreeSlot;
            continue;
        }
        move_effect(t);
    }
}
