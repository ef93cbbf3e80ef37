// What each kind of enemy does on its own in one update, before the motion
// that all of them share. Several kinds reach into other slots (shells run
// others over, the thrower carries items, the giant item grows walkers),
// so the table order of the pass is part of how a crowd behaves.
#include <cmath>

#include "DxLib-wii.h"
#include "enemies.h"
#include "game.h"
#include "kinds.h"
#include "loadg.h"
#include "main.h"
#include "player_states.h"

namespace enemy {

bool runs_over(int t, int u, int feet_bound) {
    const int feet = ab[t] + anobib[t];
    return aa[t] + anobia[t] > aa[u] + 500 && aa[t] < aa[u] + anobia[u] - 500 &&
           feet > ab[u] - 800 && feet <= ab[u] + feet_bound;
}

}  // namespace enemy

namespace {

using namespace enemy;

constexpr int kTrapGoalPole = 300;
constexpr int kTrapVolley = 104;
constexpr int kFireMargin = 26; // scratch slot: the dropper's margin, set by any fire bar

// Calls visit(u) for every other slot that enemy t runs over, in table order.
template <class Visit>
void each_run_over(int feet_bound, Visit visit) {
    for (int u = 0; u < T_ENEMY; ++u)
        if (u != t && runs_over(t, u, feet_bound)) visit(u);
}

// A sliding shell destroys whatever it runs over, items and shells too.
int shell() {
    if (axtype[t] < 1) return 0;
    each_run_over(6299, [](int u) {
        aa[u] = kRunOver;
        ot(oto[6]);
    });
    return 800;
}

int vertical_glider() {
    azimentype[t] = kFreeFlight;
    if (axtype[t] == 0) ab[t] -= 800;
    if (axtype[t] == 1) ab[t] += 1200;
    return 0;
}

// Variant 1 jumps when the hero takes off fast close by.
int hopper(int ex) {
    if (atm[t] >= 0) atm[t] -= 1;
    const int reach = ma + mnobia - ex;
    if (reach >= -8499 && reach <= 9499 && md <= -600 && atm[t] <= 0 && axtype[t] == 1 &&
        mzimen == 0 && axzimen[t] == 1) {
        ab[t] -= 1000;
        ad[t] = -1600;
        atm[t] = 40;
    }
    return 120;
}

// The grab: ten updates holding the hero overhead, the throw to the right
// at 20, then standing until the timer comes back to 0 at 40.
int hold_and_throw(int ex, int ey, int walk) {
    atm[t] += 1;
    if (mhp < 1) return walk;
    if (atm[t] <= 19) {
        mb = ey - 3000;
        ma = ex;
        mtype = 0;
        walk = 0;
    }
    if (atm[t] == 20) {
        mb = ey - 4000;
        mc = 700;
        amuki[t] = 1;
        mkeytm = 24;
        md = -1200;
        if (axtype[t] == 1) {
            mc = 840;
            axtype[t] = 0;
        }
    }
    if (atm[t] >= 20) walk = 0;
    if (atm[t] == 40) {
        atm[t] = 0;
        amuki[t] = 0;
    }
    return walk;
}

void park_volley_triggers() {
    for (int s = 0; s < T_TRAP; ++s)
        if (stype[s] == kTrapVolley) sa[s] = -80000000;
}

// The first thrower to stand on the goal pole knocks it over, takes the
// goal from the hero and puts the field music back on. A hero already in
// the castle keeps the goal: parked out of sight, it could never come back.
void work_the_pole(int ex) {
    for (int s = 0; s < T_TRAP; ++s) {
        if (stype[s] == kTrapGoalPole && ex >= -8000 && aa[t] > sa[s] + 1999 &&
            aa[t] <= sa[s] + 3600 && axzimen[t] == 1) {
            sa[s] = kRunOver;
            atm[t] = 100;
        }
    }
    if (atm[t] == 100) {
        eyobi(aa[t], ab[t] - 28500, 0, 0, 0, 0, 1000, 28800, 4, 20);
        if (mtype == hero::kGoalPole && mtm < hero::kGoalInCastle) {
            mtype = 0;
            StopSoundMem(oto[11]);
            bgmchange(oto[100]);
            PlaySoundMem(oto[0], 0);
        }
        park_volley_triggers();
    }
    if (atm[t] == 120) {
        eyobi(aa[t], ab[t] - 28500, 600, -1200, 0, 160, 1000, 28800, 4, 240);
        amuki[t] = 1;
    }
    if (atm[t] == 140) {
        amuki[t] = 0;
        atm[t] = 0;
    }
}

void pick_up_items() {
    each_run_over(6299, [](int u) {
        if (atype[u] < 100) return;
        ab[u] = ab[t] - 3000;
        aa[u] = aa[t] + 300;
        abrocktm[u] = 120;
        amuki[u] = 1;
        atm[t] = 200;
        amuki[t] = 1;
    });
}

int thrower(int ex, int ey) {
    if (azimentype[t] == kSpringLaunched) {
        ab[t] -= 1600;
        ad[t] = -1600;
    }
    int walk = 120;
    if (atm[t] >= 10) walk = hold_and_throw(ex, ey, walk);
    if (axtype[t] == 1) work_the_pole(ex);
    if (atm[t] >= 220) {
        atm[t] = 0;
        amuki[t] = 0;
    }
    pick_up_items();
    return walk;
}

// Straight flyers: variant 1 flies against its facing; the first kind also
// has vertical variants.
int straight_flyer() {
    azimentype[t] = kFreeFlight;
    if (axtype[t] == 0) return 400;
    if (axtype[t] == 1) return -400;
    if (atype[t] == 7 && axtype[t] == 2) ab[t] -= 400;
    if (atype[t] == 7 && axtype[t] == 3) ab[t] += 400;
    return 0;
}

int bobbing_flyer() {
    azimentype[t] = kFreeFlight;
    if (atm[t] == 0) {
        af[t] += 20;
        ad[t] += 20;
    }
    if (atm[t] == 1) {
        af[t] -= 20;
        ad[t] -= 20;
    }
    if (ad[t] > 300) ad[t] = 300;
    if (ad[t] < -300) ad[t] = -300;
    if (af[t] >= 1200) atm[t] = 1;
    if (af[t] < 0) atm[t] = 0;
    ab[t] += ad[t];
    return 0;
}

// Leaps out of the lava below the view, falls back and starts again once
// it is 120 px below the bottom edge.
int lava_jumper() {
    azimentype[t] = kSelfDriven;
    ab[t] += ad[t];
    ad[t] += 100;
    if (ab[t] > fymax + 999) ad[t] = 900;
    if (ab[t] > fymax + 11999) {
        ab[t] = fymax;
        ad[t] = -2600;
    }
    return 0;
}

int pouncer() {
    atm[t] += 1;
    if (axtype[t] == 0) {
        if (atm[t] == 50 && mb >= 6000) {
            ab[t] -= 1000;
            ad[t] -= 1600;
            ac[t] = 300;
        }
        each_run_over(6299, [](int u) {
            if (atype[u] != 102) return;
            axtype[t] = 1;
            ad[t] = -1600;
            aa[u] = kRunOver;
            amsgtm[t] = 30;
            amsgtype[t] = 25;
        });
    }
    // Having swallowed, it flies up and drops out of the stage.
    if (axtype[t] == 1) {
        azimentype[t] = kFreeFlight;
        ab[t] += ad[t];
        ad[t] += 120;
    }
    return 0;
}

int bullet() {
    azimentype[t] = kFreeFlight;
    switch (axtype[t]) {
    case 1: ab[t] -= 200; return 1200;
    case 2: ab[t] += 200; return 1200;
    case 3: ab[t] -= 600; return 900;
    case 4: ab[t] += 600; return 900;
    default: return 1600;
    }
}

constexpr int kAsleep = 0, kWatching = 1, kRunning = 5;

void wake_running(int facing) {
    amuki[t] = facing;
    axtype[t] = kRunning;
}

// Waits until the hero comes near at its own height, then runs at it; from
// higher up it only notices a hero to its right.
int ambusher(int ex) {
    if (axtype[t] == kAsleep) {
        axtype[t] = kWatching;
        amuki[t] = 1;
    }
    const int d = ma - ex;
    if (mb >= 30000) {
        if (d > 0 && d <= 24000 && axtype[t] == kWatching) wake_running(1);
        if (d >= -15000 && d <= 0 && axtype[t] == kWatching) wake_running(0);
    } else if (mb >= 24000 && mb <= 29999) {
        if (d >= 0 && d <= 24000 && axtype[t] == kWatching) wake_running(1);
    }
    return axtype[t] == kRunning ? 400 : 0;
}

int dropper(int ex) {
    azimentype[t] = 4;
    const int margin = xx[kFireMargin];
    if (ma >= ex - mnobia - margin && ma <= ex + anobia[t] + margin) atm[t] = 1;
    if (atm[t] == 1) ab[t] += 1200;
    return 0;
}

// Every ball of the chain that overlaps the hero burns one hit point, and
// invincibility does not help.
void burn_hero(int ex, int ey) {
    const int balls = axtype[t] % 100;
    if (balls < 0) return;
    const double angle = atm[t] * pai / 360;
    const int side = atype[t] == 87 ? 1 : -1;
    bool burnt = false;
    for (int k = 0; k <= balls; ++k) {
        const double r = 18 * k;
        const int px = ex + 100 * int(side * r * std::cos(angle));
        const int py = ey + 100 * int(r * std::sin(angle));
        if (ma + mnobia > px - 100 && ma < px + 100 && mb + mnobib > py - 100 && mb < py + 100) {
            mhp -= 1;
            burnt = true;
        }
    }
    if (burnt) {
        mmsgtm = 30;
        mmsgtype = 51;
    }
}

// Fire bars placed at an x ending in 1 turn the other way.
int fire_bar(int ex, int ey) {
    azimentype[t] = kFreeFlight;
    xx[kFireMargin] = 18;
    atm[t] += aa[t] % 10 == 1 ? -6 : 6;
    if (atm[t] > 720) atm[t] -= 720;
    if (atm[t] < 0) atm[t] += 720;
    burn_hero(ex, ey);
    return 0;
}

// The giant item turns the first walker it meets into a giant and is gone.
int mushroom() {
    azimentype[t] = kWalking;
    if (axtype[t] != 2) return 100;
    each_run_over(4799, [](int u) {
        if (atype[u] != 0 && atype[u] != 4) return;
        ab[u] -= 1050;
        aa[u] -= 1050;
        atype[u] = 90;
        anobia[u] = 6400;
        anobib[u] = 6300;
        axtype[u] = 0;
        ot(oto[9]);
        aa[t] = kGiantItemUsed;
    });
    return 100;
}

int hopping_item() {
    azimentype[t] = kWalking;
    if (axzimen[t] == 1) {
        ab[t] -= 1200;
        ad[t] = -1400;
    }
    return 200;
}

// Each kind's rule, given the enemy's screen position before this update's
// motion: the walking speed in the facing direction.
struct KindRule {
    int kind;
    int (*rule)(int ex, int ey);
};

int slow_walk(int, int) { return 100; }
int fast_walk(int, int) { return 160; }
int stands_still(int, int) { return 0; }
int hangs_in_the_air(int, int) {
    azimentype[t] = kFreeFlight;
    return 0;
}
int falls_through(int, int) {
    azimentype[t] = kFallsThrough;
    return 0;
}

constexpr KindRule kKindRules[] = {
    {0, slow_walk},
    {1, slow_walk},
    {5, fast_walk},
    {90, fast_walk},
    {200, [](int, int) { azimentype[t] = kWalking; return 100; }},
    {2, [](int, int) { return shell(); }},
    {3, [](int, int) { return vertical_glider(); }},
    {4, [](int ex, int) { return hopper(ex); }},
    {6, [](int ex, int ey) { return thrower(ex, ey); }},
    {7, [](int, int) { return straight_flyer(); }},
    {10, [](int, int) { return straight_flyer(); }},
    {8, [](int, int) { return bobbing_flyer(); }},
    {9, [](int, int) { return lava_jumper(); }},
    {30, [](int, int) { return pouncer(); }},
    {79, [](int, int) { return bullet(); }},
    {80, hangs_in_the_air},
    {81, hangs_in_the_air},
    {82, hangs_in_the_air},
    {83, hangs_in_the_air},
    {84, falls_through},
    {151, falls_through},
    {85, [](int ex, int) { return ambusher(ex); }},
    {86, [](int ex, int) { return dropper(ex); }},
    {87, [](int ex, int ey) { return fire_bar(ex, ey); }},
    {88, [](int ex, int ey) { return fire_bar(ex, ey); }},
    {100, [](int, int) { return mushroom(); }},
    {102, [](int, int) { azimentype[t] = kWalking; return axtype[t] == 1 ? 200 : 100; }},
    {110, [](int, int) { return hopping_item(); }},
};

const KindRule* rule_of(int kind) {
    for (const KindRule& r : kKindRules)
        if (r.kind == kind) return &r;
    return nullptr;
}

}  // namespace

int enemy::kind_behaviour(int ex, int ey) {
    const KindRule* r = rule_of(atype[t]);
    return r ? r->rule(ex, ey) : stands_still(ex, ey);
}

// A kind with a rule of its own, or with a body that stands and touches.
bool enemy_kind_known(int kind) { return rule_of(kind) || enemy_kind_has_body(kind); }
