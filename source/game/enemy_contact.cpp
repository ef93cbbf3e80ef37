// The hero meets enemy t after it has moved: a stomp from above first, then
// a touch, which hurts (and may earn the hero a taunt) or, for an item,
// applies the item and takes it out of play.
#include "DxLib-wii.h"
#include "enemies.h"
#include "game.h"
#include "game_codes.h"
#include "main.h"

namespace {

using namespace enemy;

constexpr int kWalker = 0, kShelled = 1, kShell = 2, kGlider = 3, kHopper = 4, kFastWalker = 5,
              kThrower = 6, kFlyer = 7, kBobber = 8, kLavaJumper = 9, kHotFlyer = 10,
              kAmbusher = 85, kFaller = 151;
constexpr int kGrab = 10;         // the thrower's timer once it has the hero
constexpr int kAmbusherAwake = 5; // the ambusher's variant once it runs

// The enemy's box on screen after this update's motion.
struct Box {
    int x, y, w, h;
};

Box enemy_box() { return {aa[t] - fx, ab[t] - fy, anobia[t], anobib[t]}; }

bool across(const Box& e) { return ma + mnobia > e.x + 500 && ma < e.x + e.w - 500; }

// The hero's left edge lies on the shell's left half.
bool on_left_half(const Box& e) { return ma + mnobia > e.x + 500 && ma < e.x + e.w / 2 - 1000; }

bool stompable(int kind) {
    if (kind == kHopper || kind == kLavaJumper || kind == kHotFlyer) return false;
    return kind <= 78 || kind == kAmbusher;
}

bool stomps(const Box& e) {
    const int feet = mb + mnobib, band = md >= 100 ? md : 0; // faster falls reach deeper
    return across(e) && feet > e.y + 800 && feet < e.y + 1600 + band &&
           (mmutekitm <= 0 || md >= 100) && abrocktm[t] <= 0 && stompable(atype[t]) &&
           mzimen != 1 && mtype != hero::kDying;
}

void stomp_shell(const Box& e) {
    if (axtype[t] == 1 || axtype[t] == 2) {
        axtype[t] = 0;
        return;
    }
    if (axtype[t] != 0) return;
    amuki[t] = on_left_half(e) ? 1 : 0;
    axtype[t] = 1;
}

// Gives whether the stomp sends the hero up by itself, without the bounce.
bool stomp_reaction(const Box& e) {
    bool no_bounce = false;
    const int kind = atype[t];
    if (kind == kWalker) {
        if (axtype[t] == 0) aa[t] = kStomped;
        if (axtype[t] == 1) { // the springy walker throws the hero high
            ot(oto[5]);
            mb = e.y - 900 - e.h;
            actaon[2] = 0;
            no_bounce = true;
            md = -2100;
        }
    } else if (kind == kShelled) {
        atype[t] = kShell;
        axtype[t] = 0;
        anobib[t] = 3000;
    } else if (kind == kShell && md >= 0) {
        stomp_shell(e);
    }
    if (kind == kGlider) no_bounce = true;
    if (kind == kThrower) {
        atm[t] = kGrab;
        md = 0;
        actaon[2] = 0;
    }
    if (kind == kFlyer) aa[t] = kStomped;
    if (kind == kBobber) {
        atype[t] = kFaller;
        ad[t] = 0;
    }
    return no_bounce;
}

void stomp(const Box& e) {
    if (!stomp_reaction(e)) {
        ot(oto[5]);
        md = -1000;
        if (atype[t] == kAmbusher) {
            mb = e.y - 4000;
            axtype[t] = kAmbusherAwake;
        } else {
            mb = e.y - 1000 - anobib[t];
        }
    }
    if (actaon[2] == 1) { // jump held: a higher bounce
        md = -1600;
        actaon[2] = 0;
    }
}

// How far the touch line moves up from the enemy's bottom edge, by kind.
int touch_reach(int kind) {
    if (kind == kHopper || kind == kLavaJumper || kind == kHotFlyer) return -3000;
    if (kind >= 82 && kind <= 84) return -3200;
    if (kind == kAmbusher) return 6000 - anobib[t];
    return 0;
}

bool touches(const Box& e) {
    const int bottom = e.y + anobib[t];
    return across(e) && mb < bottom - 500 && mb + mnobib > bottom - 250 + touch_reach(atype[t]) &&
           anotm[t] <= 0 && abrocktm[t] <= 0;
}

int stage_taunt() { return (stb - 1) * 10 + GetRand(7) + 1001; }

void enemy_says(int frames, int bubble) {
    amsgtm[t] = frames;
    amsgtype[t] = bubble;
}

void hero_says(int frames, int bubble) {
    mmsgtm = frames;
    mmsgtype = bubble;
}

// The enemy that has just killed the hero gloats; some block mimics
// change their looks while at it.
void taunt() {
    switch (atype[t]) {
    case kWalker:
    case kFlyer:
    case kHopper: enemy_says(60, stage_taunt()); break;
    case kShelled: enemy_says(60, GetRand(2) + 15); break;
    case kShell:
        if (axtype[t] >= 1 && mmutekitm <= 0) enemy_says(60, 18);
        break;
    case kGlider: enemy_says(60, 20); break;
    case kFastWalker: enemy_says(60, 21); break;
    case kLavaJumper:
    case kHotFlyer: hero_says(30, 54); break;
    case 31: enemy_says(30, 24); break;
    case 80:
    case 81:
        enemy_says(60, 30);
        if (atype[t] == 80) atype[t] = 81;
        break;
    case 82:
        enemy_says(20, GetRand(1) + 31);
        atype[t] = 83;
        aa[t] -= 1000;
        ab[t] -= 900;
        break;
    case 84: hero_says(30, 50); break;
    case kAmbusher: enemy_says(60, GetRand(1) + 85); break;
    default: break;
    }
}

// A resting shell flies off away from the hero, which gets five updates
// of grace so the shell cannot hit back at once.
void kick_shell(const Box& e) {
    if (on_left_half(e)) {
        aa[t] = ma + mnobia + fx + mc;
        amuki[t] = 1;
    } else {
        aa[t] = ma - e.w + fx - mc;
        amuki[t] = 0;
    }
    axtype[t] = 1;
    mmutekitm = 5;
}

void hurt_hero(const Box& e) {
    const int kind = atype[t];
    const bool resting_shell = kind == kShell && axtype[t] == 0;
    if (kind == kThrower) atm[t] = kGrab;
    else if (!resting_shell && mhp >= 1) mhp -= 1;
    if (mhp == 0) taunt();
    if (kind != kShell) return;
    if (resting_shell) kick_shell(e);
    else mhp -= 1; // a sliding shell hits twice as hard
}

void release_hoppers(int x) {
    constexpr int kAt[7][2] = {{-25000, -12000}, {-29000, -3000}, {13000, -6000}, {14000, -9000},
                               {19000, -12000}, {20000, -6000},  {25000, -7000}};
    for (const auto& p : kAt) ayobi(x + p[0], p[1], 0, 0, 0, 110, 0);
}

void grow_giant() {
    mnobia = 5200;
    mnobib = 7300;
    ot(oto[9]);
    mb -= 4000;
    ma -= 1100;
    mhp = 50000000;
    mtype = 1;
}

void apply_item(int kind, int variant, int x) {
    if (kind == 100 && variant == 0) {
        hero_says(30, 1);
        ot(oto[9]);
    }
    if (kind == 100 && variant == 1) {
        hero_says(30, 2);
        ot(oto[9]);
    }
    if (kind == 100 && variant == 2) grow_giant();
    const bool hurts = kind == 101 || kind == 102 || kind == 110;
    if (kind == 101) hero_says(30, 11);
    if (kind == 102) hero_says(30, 10);
    if (kind == 110) hero_says(30, 3);
    if (hurts) mhp -= 1;
    if (kind == 105 && variant == 0) {
        ot(oto[4]);
        sgtype[26] = 6;
    }
    if (kind == 105 && variant == 1) {
        txtype[7] = 80;
        ot(oto[4]);
        release_hoppers(x);
        tb[0] += 9000;
    }
}

// The item leaves its slot before its effect runs: the hoppers one item
// releases may be written into that very slot.
void pick_up() {
    const int kind = atype[t], variant = axtype[t], x = aa[t];
    aa[t] = kPickedUp;
    apply_item(kind, variant, x);
}

}  // namespace

void enemy::contact_with_hero() {
    const Box e = enemy_box();
    if (stomps(e)) stomp(e);
    if (!touches(e)) return;
    if (is_item(atype[t])) pick_up();
    else if (mmutekitm <= 0 && mtype != hero::kDying) hurt_hero(e);
}
