// Trap objects: the solid pieces off the block grid (some of them fall),
// the pipes the hero can enter, the invisible triggers that release enemies
// or change the stage, the goal pole, the midpoint flags and the fountain
// of mimics. One pass over every slot, in slot order, after the blocks.
#include <algorithm>
#include <iterator>

#include "DxLib-wii.h"
#include "game.h"
#include "game_codes.h"
#include "kinds.h"
#include "main.h"

namespace {

// Kinds (stype).
constexpr int kLastSolidKind = 99, kSidePipe = 40, kPipe = 50, kFallingCeiling = 51,
              kDroppingFloor = 52, kRisingEnemy = 100, kFallingEnemy = 101, kEvent = 102,
              kBullet = 103, kVolley = 104, kGapWidener = 105, kMimicFountain = 180,
              kHeroOnlySolid = 200, kGoalPole = 300, kMidpointFlag = 500;
// Every kind above the solid pieces.
constexpr int kOtherKinds[] = {kRisingEnemy, kFallingEnemy, kEvent,          kBullet,   kVolley,
                               kGapWidener,  kMimicFountain, kHeroOnlySolid, kGoalPole, kMidpointFlag};

// The variants of the kinds that pick what they do by variant, as the cases
// of their rules below; a variant of none of them does nothing.
constexpr int kPipeVariants[] = {0, 1, 2, 5, 6};
constexpr int kSidePipeVariants[] = {0, 2, 6};
constexpr int kCeilingVariants[] = {0, 1, 2, 3, 4, 10};
constexpr int kRisingEnemyVariants[] = {0, 1};
constexpr int kEventVariants[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 12, 20, 30};
constexpr int kBulletVariants[] = {0, 1};
constexpr int kVolleyVariants[] = {0};
constexpr int kGapWidenerVariants[] = {0, 1, 2}; // it counts its touches in its variant

template <std::size_t N>
bool listed(const int (&variants)[N], int v) {
    return std::find(std::begin(variants), std::end(variants), v) != std::end(variants);
}

// Hero states (mtype) the traps hand over to.
using hero::kNormal, hero::kDeadlyLaunch, hero::kLastPlainState, hero::kInPipe;
constexpr int kGoalPoleSlide = hero::kGoalPole, kFinalGoal = hero::kGoalObject;
// Pipe variants (mxtype) of a side pipe.
constexpr int kSpittingSidePipe = 10, kOrdinarySidePipe = 3;

// Where spent objects are parked, far outside the processing window.
constexpr int kFiredTrigger = -800000000, kReachedFlag = -80000000, kWidenedGap = -8000000;

// Enemy kinds created here.
constexpr int kWalker = 0, kVerticalGlider = 3, kHopper = 4, kFastWalker = 5, kLavaJumper = 9,
              kBulletEnemy = 79, kFallingMimic = 84;

constexpr int kFallStep = 120, kFallLimit = 1600;
// A dropped floor falls on long after it is out of everyone's reach; here,
// far below anything that can see it, it rests rather than run its y off
// the end of the integer.
constexpr int kFarBelow = 1000000000;
constexpr int kBlockSpent = 3;

// The object under test in screen units, taken before this update's fall.
struct Box {
    int x, y, right, bottom;
};

Box screen_box(int s) {
    const int x = sa[s] - fx, y = sb[s] - fy;
    return {x, y, x + sc[s], y + sd[s]};
}

int hero_right() { return ma + mnobia; }
int hero_bottom() { return mb + mnobib; }

void sound(int id) { ot(oto[id]); }
void stop_music() { StopSoundMem(oto[0]); }
void speed_up_fall(int s) {
    sr[s] += kFallStep;
    if (sr[s] > kFallLimit) sr[s] = kFallLimit;
    sb[s] += sr[s];
}

bool ceiling_trigger(int s, const Box& b) {
    switch (sxtype[s]) {
    case 0: return hero_right() > b.x + 3200 && ma < b.right - 200 && hero_bottom() > b.y + 3000;
    case 10: return hero_right() > b.x + 1200 && ma < b.right - 200 && hero_bottom() > b.y + 3000;
    // The rocket's neighbour: its x is a world x against the hero's screen x.
    case 1: return sb[27] >= 25000 && sa[27] > hero_right() && s != 27;
    case 2: return sb[28] >= 48000 && s != 28 && mhp >= 1;
    case 3:
    case 4: {
        const int line = sxtype[s] == 3 ? 30000 : 25000;
        return mb >= line && mhp >= 1 && hero_right() > b.x + 2900 && ma < b.right - 200;
    }
    default: return false;
    }
}

// A falling ceiling crushes whatever is under it, standing on it included.
// Returns true when it hit the hero, which then is not pushed out.
bool falling_ceiling(int s, const Box& b) {
    if (sgtype[s] == 0 && ceiling_trigger(s, b)) {
        sgtype[s] = 1;
        sr[s] = sxtype[s] == 4 ? 100 : 0;
    }
    if (sgtype[s] != 1 || sb[s] > fymax + 18000) return false;
    speed_up_fall(s);
    const bool crushed = hero_right() > b.x + 200 && ma < b.right - 200 && hero_bottom() > b.y &&
                         mb < b.bottom + 200;
    if (crushed) mhp -= 1;
    return crushed;
}

// Gives way as soon as the hero is over it, and falls out of the world.
void dropping_floor(int s, const Box& b) {
    if (sgtype[s] == 0 && hero_right() > b.x + 2200 && ma < b.right - 2700 &&
        hero_bottom() >= b.y - 2999) {
        sgtype[s] = 1;
        sr[s] = kFallStep;
        sb[s] += kFallStep;
    } else if (sgtype[s] == 1 && sb[s] <= kFarBelow) {
        speed_up_fall(s);
    }
}

void collide_with_solid(int s, const Box& b) {
    if (hero_right() > b.x + 200 && ma < b.right - 200 && hero_bottom() > b.y &&
        hero_bottom() < b.y + 2400 && md >= -100) {
        md = 0;
        mzimen = 1;
        mb = (sb[s] - fy) - mnobib + 100; // rides a falling piece down
    }
    if (hero_right() > b.x - 200 && ma < b.x + 1000 && hero_bottom() > b.y + 1800 &&
        mb < b.bottom - 1000) {
        ma = b.x - 200 - mnobia;
        mc = 0;
    }
    if (hero_right() > b.right - 200 && ma < b.right + 200 && hero_bottom() > b.y + 1800 &&
        mb < b.bottom - 1000) {
        ma = b.right + 200;
        mc = 0;
    }
    if (hero_right() > b.x + 400 && ma < b.right - 400 && mb > b.bottom - 2400 &&
        mb < b.bottom + 200) {
        mb = b.bottom + 200;
        if (md < 0) md = (-2 * md) / 3;
    }
}

void enter(int state, int variant) {
    mtype = state;
    mtm = 0;
    mxtype = variant;
    sound(7);
}

void pipe_entry(int s, const Box& b) {
    if (!(hero_right() > b.x + 2800 && ma < b.right - 3000 && b.y - 999 <= hero_bottom() &&
          hero_bottom() <= b.y + 5399 && mzimen == 1 && actaon[3] == 1 && mtype == kNormal))
        return;
    const int v = sxtype[s];
    if (listed(kPipeVariants, v)) enter(kInPipe, v);
}

void side_pipe_entry(int s, const Box& b) {
    if (!(hero_right() >= b.x - 299 && ma < b.right - 1000 && mb > b.y + 1000 &&
          hero_bottom() <= b.y + 6399 && mzimen == 1 && actaon[4] == 1 && mtype == kNormal))
        return;
    switch (sxtype[s]) {
    case 0: enter(kInPipe, kSpittingSidePipe); break;
    case 2: enter(kInPipe, kOrdinarySidePipe); break;
    case 6: enter(kDeadlyLaunch, 6); break;
    default: break;
    }
}

void solid_piece_step(int s, const Box& b) {
    if (stype[s] == kFallingCeiling && falling_ceiling(s, b)) return;
    if (stype[s] == kDroppingFloor) dropping_floor(s, b);
    collide_with_solid(s, b);
    if (stype[s] == kPipe) pipe_entry(s, b);
    if (stype[s] == kSidePipe) side_pipe_entry(s, b);
}

void park(int s) { sa[s] = kFiredTrigger; }

void rising_enemy(int s) {
    if (sxtype[s] == 0 || (sxtype[s] == 1 && ttype[1] != kBlockSpent)) {
        ayobi(sa[s] + 1000, 32000, 0, 0, 0, kVerticalGlider, 0);
        park(s);
        sound(10);
    }
}

void falling_enemy(int s) {
    ayobi(sa[s] + 6000, -4000, 0, 0, 0, kVerticalGlider, 1);
    park(s);
    sound(10);
}

void fast_walker_jumps_in(int s) {
    ayobi(sa[s] + 4500, 30000, 0, -1600, 0, kFastWalker, 0);
    sound(10);
}

void final_goal() {
    md = 0;
    stop_music();
    mtm = 0;
    mtype = kFinalGoal;
    sound(16);
}

// Variant 2 fires and hides to the left as variant 3; its next touch brings
// it back as variant 4, which fires once more.
void event_trigger(int s) {
    int& v = sxtype[s];
    switch (v) {
    case 0:
        for (int k = 0; k < 4; ++k) ayobi(sa[s] + 3000 * k, -3000, 0, 0, 0, kWalker, 0);
        break;
    case 1:
        if (mb >= 16000) ayobi(sa[s] + 1500, 44000, 0, -2000, 0, kHopper, 0);
        break;
    case 2:
        fast_walker_jumps_in(s);
        v = 3;
        sa[s] -= 12000;
        break;
    case 3:
        sa[s] += 12000;
        v = 4;
        break;
    case 4:
        fast_walker_jumps_in(s);
        v = 0;
        break;
    case 7: mainmsgtype = 1; break;
    case 8:
        ayobi(sa[s] - 8000, 26000, 0, -1600, 0, kFastWalker, 0);
        sound(10);
        break;
    case 9:
        for (int k = 0; k < 3; ++k) ayobi(sa[s] + 3000 + 3000 * k, 48000, 0, -6000, 0, kVerticalGlider, 0);
        break;
    case 10:
        stype[s] = kFallingEnemy;
        sa[s] -= 15000;
        return;
    case 12:
        for (int k = 1; k <= 3; ++k) ayobi(sa[s] - 1000 + 3000 * k, 40000, 0, -2600, 0, kLavaJumper, 0);
        break;
    case 20: scrollx = 0; break;
    case 30: final_goal(); break;
    default: break;
    }
    if (v != 3 && v != 4) park(s);
}

// The bullet's slot is the one the next creation writes: its bubble goes first.
void bullet_with_bubble(int x, int y) {
    amsgtm[aco] = 10;
    amsgtype[aco] = 50;
    ayobi(x, y, 0, 0, 0, kBulletEnemy, 0);
}

void bullet_trigger(int s) {
    if (sxtype[s] == 0) {
        bullet_with_bubble(sa[s] + 9000, sb[s] + 2000);
        park(s);
    } else if (sxtype[s] == 1 && ttype[6] <= 6) {
        bullet_with_bubble(sa[s] - 12000, sb[s] + 2000);
        park(s);
        txtype[9] = 500;
    }
}

void volley_trigger(int s) {
    if (sxtype[s] != 0) return;
    for (int v = 0; v <= 4; ++v) ayobi(sa[s] + 12000, sb[s] + 5000, 0, 0, 0, kBulletEnemy, v);
    park(s);
}

// Works in each update of contact while the hero drops through it.
void gap_widener(int s) {
    if (mzimen != 0 || md < 0) return;
    ta[1] -= 1000;
    ta[2] += 1000;
    sxtype[s] += 1;
    if (sxtype[s] > 2) sa[s] = kWidenedGap;
}

void goal_pole(int s, const Box& b) {
    if (mtype != kNormal || mb >= b.bottom - 2800 || mhp < 1) return;
    stop_music();
    mtype = kGoalPoleSlide;
    mtm = 0;
    ma = sa[s] - fx - 2000;
    sound(11);
}

void midpoint_flag(int s) {
    if (mtype != kNormal || mhp < 1) return;
    sa[s] = kReachedFlag;
    tyuukan += 1;
}

void touched(int s, const Box& b) {
    switch (stype[s]) {
    case kRisingEnemy: rising_enemy(s); break;
    case kFallingEnemy: falling_enemy(s); break;
    case kEvent: event_trigger(s); break;
    case kBullet: bullet_trigger(s); break;
    case kVolley: volley_trigger(s); break;
    case kGapWidener: gap_widener(s); break;
    case kGoalPole: goal_pole(s, b); break;
    case kMidpointFlag: midpoint_flag(s); break;
    default: break;
    }
}

void mimic_fountain(int s) {
    sr[s] += 1;
    if (sr[s] < sgtype[s]) return;
    sr[s] = 0;
    const int xspeed = GetRand(600) - 300;
    const int yspeed = -1600 - GetRand(900);
    ayobi(sa[s], 30000, xspeed, yspeed, 0, kFallingMimic, 0);
}

void trigger_step(int s, const Box& b) {
    const bool touch = hero_right() > b.x + 200 && ma < b.right - 200 && hero_bottom() > b.y &&
                       mb < b.bottom + 200;
    if (touch) touched(s, b);
    if (stype[s] == kMimicFountain) mimic_fountain(s);
}

bool is_solid(int s) { return stype[s] <= kLastSolidKind || stype[s] == kHeroOnlySolid; }

} // namespace

void trap_pass() {
    for (int s = 0; s < T_TRAP; ++s) {
        const Box b = screen_box(s);
        if (b.right < -12000 || b.x > fxmax) continue;
        // In pipes, at the goal and while dying the solid pieces stand still.
        if (is_solid(s) && mtype <= kLastPlainState) solid_piece_step(s, b);
        else trigger_step(s, b);
    }
    // The walking direction has been read by every pass that needs it.
    actaon[0] = 0;
    actaon[4] = 0;
}

bool trap_kind_known(int kind) {
    return (kind >= 0 && kind <= kLastSolidKind) || listed(kOtherKinds, kind);
}

bool trap_variant_known(int kind, int variant) {
    switch (kind) {
    case kPipe: return listed(kPipeVariants, variant);
    case kSidePipe: return listed(kSidePipeVariants, variant);
    case kFallingCeiling: return listed(kCeilingVariants, variant);
    case kRisingEnemy: return listed(kRisingEnemyVariants, variant);
    case kEvent: return listed(kEventVariants, variant);
    case kBullet: return listed(kBulletVariants, variant);
    case kVolley: return listed(kVolleyVariants, variant);
    case kGapWidener: return listed(kGapWidenerVariants, variant);
    default: return trap_kind_known(kind);
    }
}
