// Lifts: static ledges, platforms that fall or break, elevators that wrap
// round the screen, conveyors and springy platforms. Each update a lift near
// the view moves, lands the hero, runs its special effect and lands walking
// enemies. The rules read what earlier rules wrote in the same update, so
// their order below is the game's behaviour.
#include "lifts.h"

#include "enemies.h"
#include "game.h"
#include "kinds.h"
#include "main.h"

namespace lift {
namespace {

constexpr int kFallPull = 60;          // falling after being stood on or come near
constexpr int kTouchedFallPull = 40;   // falling after a touch from below
constexpr int kDropSinkSpeed = 900;    // lifts 10 and 11 after a drop trigger
constexpr int kConveyorSpeed = 2400;
constexpr int kConveyorDeadline = 100; // frames a conveyor can be ridden
constexpr int kConveyorSpent = -5000;
constexpr int kCollapseBubble = 53;
constexpr int kBreakSound = 3;

// Lift s as this update's rules see it: where it was before it moved, on
// screen, and how deep a foot may sink into it and still land.
struct Lift {
    int s;
    int x0, y0; // world position before this update's motion
    int lx, ly; // the same on screen
    int depth;
};

bool near_the_view(const Lift& l) {
    return l.lx + src[l.s] >= -12010 && l.lx <= fxmax + 12100;
}

// A hero falling fast gets a deeper landing zone so that it cannot pass
// through a thin lift between two updates.
int landing_depth() { return md >= 100 ? md + 900 : 1200; }

bool within_reach(int s) {
    const int y = srb[s] - fy;
    return y >= -kOutOfReach && y <= fymax + kOutOfReach;
}

void move_vertically(int s) {
    if (!within_reach(s)) return;
    srb[s] += sre[s];
    sre[s] += srf[s];
}

// An elevator leaving at one edge comes back in at the other.
void wrap_elevator(int s) {
    srmuki[s] = srmove[s] != 0 ? 1 : 0;
    if (srb[s] - fy < -2100) srb[s] = fymax + fy + 2000;
    if (srb[s] - fy > fymax + 2000) srb[s] = fy - 2100;
}

void motion_kind_step(int s) {
    switch (sracttype[s]) {
    case kElevator: wrap_elevator(s); break;
    case kFallsWhenTouched:
        if (sron[s] == 1) srf[s] = kTouchedFallPull;
        break;
    case kFallsWhenStoodOn:
        if (sron[s] == 1) srf[s] = kFallPull;
        break;
    default: break;
    }
}

// The hero's box covers the lift's top, leaving 5 px at either end.
bool hero_over(const Lift& l) { return ma + mnobia > l.lx + 500 && ma < l.lx + src[l.s] - 500; }

bool hero_lands(const Lift& l) {
    return hero_over(l) && mb + mnobib > l.ly && mb + mnobib < l.ly + l.depth && md >= -100;
}

void ride_motion(int s) {
    switch (sracttype[s]) {
    case kFallsWhenStoodOn:
        if (sron[s] == 0) sron[s] = 1;
        mb += sre[s];
        break;
    case kRisesOrSinks:
    case kElevator: mb += sre[s]; break;
    default: break;
    }
}

void spring_off() {
    if (actaon[2] == 1) {
        md = -1400;
        mb -= 400;
        mjumptm = 10;
    } else {
        mb -= 810;
        md = -600;
    }
}

void break_apart(int s) {
    ot(oto[kBreakSound]);
    eyobi(sra[s] + 200, srb[s] - 1000, -240, -1400, 0, 160, 4500, 4500, 2, 120);
    eyobi(sra[s] + 4300, srb[s] - 1000, 240, -1400, 0, 160, 4500, 4500, 3, 120);
    sra[s] = kBrokenAway;
}

// Riding a conveyor too long wears the hero out.
void ride_conveyor(int s, int speed) {
    mc = speed;
    srmove[s] += 1;
    if (srmove[s] >= kConveyorDeadline) {
        mhp = 0;
        mmsgtype = kCollapseBubble;
        mmsgtm = 30;
        srmove[s] = kConveyorSpent;
    }
}

void special_on_landing(int s) {
    switch (srsp[s]) {
    case kBreaks: break_apart(s); break;
    case kConveyorLeft: ride_conveyor(s, -kConveyorSpeed); break;
    case kConveyorRight: ride_conveyor(s, kConveyorSpeed); break;
    default: break;
    }
}

void land_hero(const Lift& l) {
    const int s = l.s;
    mb = l.ly - mnobib + 100; // the feet sink 1 px into the top
    if (srtype[s] == kDropTrigger) {
        sre[kFirstDropLift] = kDropSinkSpeed;
        sre[kSecondDropLift] = kDropSinkSpeed;
    }
    if (srsp[s] == kBouncesOff) {
        md = -800;
    } else {
        mzimen = 1;
        md = 0;
    }
    ride_motion(s);
    if (sracttype[s] == kSpringy) spring_off();
    special_on_landing(s);
}

// The counter compares with the left conveyor's speed for both directions,
// so on the right conveyor it climbs and relaxes in the same update.
void relax_conveyor(int s) {
    if (srsp[s] != kConveyorLeft && srsp[s] != kConveyorRight) return;
    if (mc != -kConveyorSpeed && srmove[s] > 0) srmove[s] -= 1;
}

// Passing under it is as good as passing over it.
void fall_when_near(const Lift& l) {
    const int s = l.s;
    if (srsp[s] != kFallsWhenNear) return;
    if (ma + mnobia >= l.lx + 500 - 1999 && ma < l.lx + src[s] - 500) sron[s] = 1;
    if (sron[s] != 1) return;
    srf[s] = kFallPull;
    if (within_reach(s)) srb[s] += sre[s];
}

void hurt_from_below() {
    if (md < 0) md = -md;
    mb += 110;
    if (mmutekitm <= 0) mhp -= 1;
    mmutekitm = 40;
}

// A harmful underside hurts a head that comes up level with the lift's top;
// a lift that falls when touched goes as soon as the hero is over or under it.
void underside_and_touch(const Lift& l) {
    if (!hero_over(l)) return;
    const int s = l.s;
    if (mb > l.ly - l.depth / 2 && mb < l.ly + l.depth / 2 && srtype[s] == kHarmfulUnderside)
        hurt_from_below();
    if (sracttype[s] == kFallsWhenTouched) sron[s] = 1;
}

void meet_hero(const Lift& l) {
    if (mhp < 1) return;
    if (hero_lands(l)) land_hero(l);
    relax_conveyor(l.s);
    fall_when_near(l);
    underside_and_touch(l);
}

void drive_itself(int s) {
    const int step = srmuki[s] == 1 ? srsok[s] : -srsok[s];
    switch (sracttype[s]) {
    case kSlides:
    case kSlidesToo: sra[s] += step; break;
    case kRisesOrSinks:
    case kElevator:
        if (within_reach(s)) srb[s] += step;
        break;
    default: break;
    }
}

void update(int s) {
    Lift l{s, sra[s], srb[s], sra[s] - fx, srb[s] - fy, 0};
    if (!near_the_view(l)) return;
    l.depth = landing_depth();
    move_vertically(s);
    motion_kind_step(s);
    meet_hero(l);
    drive_itself(s);
    carry_enemies(s, l.x0, l.y0, l.depth);
}

}  // namespace

void carry_enemies(int s, int x0, int y0, int depth) {
    for (int u = 0; u < T_ENEMY; ++u) {
        if (azimentype[u] != enemy::kWalking) continue;
        const int feet = ab[u] + anobib[u];
        if (aa[u] + anobia[u] > x0 + 500 && aa[u] < x0 + src[s] - 500 && feet >= y0 - 99 &&
            feet <= y0 + depth + 499 && ad[u] >= -100) {
            ad[u] = 0;
            ab[u] = y0 - anobib[u] + 100;
            axzimen[u] = 1;
        }
    }
}

}  // namespace lift

void lift_pass() {
    for (int s = 0; s < T_LIFT; ++s) lift::update(s);
}

bool lift_surface_known(int surface) {
    return surface == lift::kPlain || surface == lift::kDropTrigger || surface == lift::kHarmfulUnderside;
}

bool lift_motion_known(int motion) { return motion >= lift::kStatic && motion <= lift::kSpringy; }

bool lift_special_known(int special) {
    using namespace lift;
    switch (special) {
    case 0:
    case kBreaks:
    case kConveyorLeft:
    case kConveyorRight:
    case kFallsWhenNear:
    case kBouncesOff:
    case kGrey: return true;
    default: return special >= kMushroomFirst && special <= kMushroomLast;
    }
}
