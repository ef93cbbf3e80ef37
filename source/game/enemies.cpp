// The enemy pass: every slot in table order leaves play once it is far
// from the view, or runs its kind's rule, the motion all enemies share and
// its contact with the hero. Free slots are parked far away, so the
// distance test alone skips them.
#include "enemies.h"

#include "game.h"
#include "main.h"

namespace {

constexpr int kMaxFallSpeed = 1200;
constexpr int kGravity = 120;
constexpr int kFriction = 100;

bool far_from_view(int ex, int ey) {
    return ex + anobia[t] < -12000 || ex > fxmax + 12000 || ey + anobib[t] < -9010 ||
           ey > fymax + 20000;
}

// A carried or emerging enemy is moved by this alone: it rises 1.8 px per
// update, or a carried one is thrown to the right when its timer hits 100.
void emerge() {
    abrocktm[t] -= 1;
    if (abrocktm[t] < 100) {
        ab[t] -= 180;
    } else if (abrocktm[t] == 100) {
        ac[t] = 700;
        ab[t] -= 800;
        ad[t] = -1200;
        abrocktm[t] = 0;
    }
}

void ground_friction() {
    if (axzimen[t] != 1) return;
    if (ac[t] >= 200) ac[t] -= kFriction;
    else if (ac[t] <= -200) ac[t] += kFriction;
    else ac[t] = 0;
}

bool has_gravity(int motion) { return motion >= 1 && motion <= 3; }

// Class -1 and every class from 1 up carry the extra speed and meet the
// terrain; the other classes move only by their kind's rule.
bool uses_terrain(int motion) { return motion >= 1 || motion == -1; }

void common_motion(int walk) {
    if (abrocktm[t] > 0) walk = 0;
    if (amuki[t] == 0) aacta[t] -= walk;
    if (amuki[t] == 1) aacta[t] += walk;
    const int motion = azimentype[t];
    if (ad[t] > kMaxFallSpeed && motion != enemy::kSelfDriven) ad[t] = kMaxFallSpeed;
    aa[t] += aacta[t];
    if (abrocktm[t] > 0) {
        emerge();
        return;
    }
    if (!uses_terrain(motion)) return;
    aa[t] += ac[t];
    if (has_gravity(motion)) {
        ab[t] += ad[t];
        ad[t] += kGravity;
    }
    ground_friction();
    axzimen[t] = 0;
    if (motion != enemy::kFallsThrough) tekizimen();
}

}  // namespace

void enemy_pass() {
    for (t = 0; t < T_ENEMY; ++t) {
        const int ex = aa[t] - fx, ey = ab[t] - fy;
        if (anotm[t] >= 0) anotm[t] -= 1;
        if (far_from_view(ex, ey)) {
            aa[t] = enemy::kLeftTheView;
            continue;
        }
        aacta[t] = 0;
        common_motion(enemy::kind_behaviour(ex, ey));
        enemy::contact_with_hero();
    }
}
