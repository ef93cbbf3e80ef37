// The hero: reading the pads into the action table, walking and jumping,
// the hero's states (player_states.cpp), motion, gravity, friction and the
// screen's edges.
// The collision passes that follow set the standing flag for the next update.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"
#include "pads.h"
#include "player_states.h"

#include <cstdlib>

namespace {

using namespace hero;

// Falls: castles kill at the lower screen band, elsewhere well below it.
constexpr int kFallLine = 38000, kPitLine = 52000;
constexpr int kLeftWall = 100;

// The pads, as the game reads them: either controller will do.
bool gc_held(std::uint16_t bits) { return (PAD_ButtonsHeld(0) & bits) != 0; }
bool wii_held(std::uint32_t bits) { return (WPAD_ButtonsHeld(0) & bits) != 0; }
bool wii_pressed(std::uint32_t bits) { return (WPAD_ButtonsDown(0) & bits) != 0; }

// The remote is held sideways, so its D-pad reads rotated.
bool left_held() { return gc_held(PAD_BUTTON_LEFT) || wii_held(WPAD_BUTTON_UP); }
bool right_held() { return gc_held(PAD_BUTTON_RIGHT) || wii_held(WPAD_BUTTON_DOWN); }
bool down_held() { return gc_held(PAD_BUTTON_DOWN) || wii_held(WPAD_BUTTON_LEFT); }
bool quit_held() { return gc_held(PAD_TRIGGER_Z) || wii_held(WPAD_BUTTON_HOME); }
bool jump_held() {
    return gc_held(PAD_BUTTON_A) || wii_held(WPAD_BUTTON_2) || wii_pressed(WPAD_BUTTON_2);
}
bool give_up_pressed() {
    return (PAD_ButtonsDown(0) & PAD_BUTTON_Y) != 0 || wii_pressed(WPAD_BUTTON_MINUS);
}

void read_controls() {
    if (left_held()) {
        actaon[0] = -1;
        mmuki = 0;
        actaon[4] = -1;
    }
    if (right_held()) {
        actaon[0] = 1;
        mmuki = 1;
        actaon[4] = 1;
    }
    if (down_held()) actaon[3] = 1;
    if (quit_held()) request_quit();
}

void give_up() {
    if (!give_up_pressed()) return;
    if (mhp > 0) mhp = 0;
    // A bonus area restarts in the stage's main section.
    if (stc > 4) {
        stc = 0;
        stagepoint = 0;
    }
}

// The latch arms on the first update the button is seen and fires on the
// next, so a held button jumps again as soon as the hero lands.
bool press_jump_latch() {
    if (mkeytm > 0 || !jump_held()) return false;
    bool fired = false;
    if (actaon[1] == 10) {
        actaon[1] = 1;
        fired = true;
    }
    actaon[2] = 1;
    return fired;
}

// Holding the button in the third update after take-off turns the rise
// into a high jump, higher still with a run-up.
void hold_jump_latch(bool fired) {
    if (!jump_held()) return;
    if (mjumptm == 8 && md >= -900) {
        md = -1300;
        if (std::abs(mc) >= 200) md = -1400;
        if (std::abs(mc) >= 600) md = -1500;
    }
    if (!fired) actaon[1] = 10;
}

// Speeds are worked in the walking direction: forward > 0 goes the way the
// hero is pushed.
void walk() {
    const int direction = actaon[0];
    if (direction != -1 && direction != 1) return;
    const bool ice = mrzimen == 1;
    const int accel = ice ? 20 : 40;
    int forward = mc * direction;
    if (mzimen == 0) {
        if (forward <= 500) forward += accel;
    } else {
        // Quickly up to 7 px per update, then slowly on towards the limit.
        if (forward <= 700) {
            forward += accel;
            if (forward > 700) forward = 701;
        }
        if (forward > 700) forward += accel / 10;
    }
    if (!ice) {
        if (forward < -100) forward += mzimen == 0 ? (2 * accel) / 3 : accel + accel / 2;
        actaon[0] = 3; // walking on grip: no ground friction this update
    }
    mc = forward * direction;
}

void take_off() {
    if (mjumptm >= 0) --mjumptm;
    if (actaon[1] == 1 && mzimen == 1) {
        mb -= 400;
        md = -1200;
        mjumptm = 10;
        ot(oto[1]);
        mzimen = 0;
    }
    if (actaon[1] <= 9) actaon[1] = 0;
}

void limit_speeds() {
    if (mc > 800 && mc < 1000) mc = 800;
    if (mc > 1000) mc -= 200;
    if (mc > -1000 && mc < -800) mc = -800;
    if (mc < -1000) mc += 200;
    if (md > 1600) md = 1600;
}

void move() {
    ma += mc;
    mb += md;
    mactp += std::abs(mc);
    if (mtype <= kLastPlainState || mtype == kDying || in_goal_state()) md += 100;
    if (mtype == kNormal) limit_speeds();
}

void ground_friction() {
    if (mzimen != 1 || actaon[0] == 3) return;
    if (mtype > kLastPlainState && !in_goal_state()) return;
    const int rest = mrzimen == 1 ? 5 : 30;
    const int loss = mrzimen == 1 ? 10 : 60;
    if (mc >= -rest && mc <= rest) mc = 0;
    else mc += mc > 0 ? -loss : loss;
}

void keep_on_screen() {
    if (mtype > kLastPlainState || mhp < 1) return;
    if (ma < kLeftWall) {
        ma = kLeftWall;
        mc = 0;
    }
    if (ma + mnobia > fxmax) {
        ma = fxmax - mnobia;
        mc = 0;
    }
}

void fall_out_of_stage() {
    if (mb < kFallLine || mhp < 0) return;
    if (stagecolor == 4) {
        mhp = -2;
        mmsgtm = 30;
        mmsgtype = 55;
    } else if (mb >= kPitLine) {
        mhp = -2;
    }
}

} // namespace

void player_step() {
    actaon[2] = 0;
    actaon[3] = 0;
    if (mkeytm <= 0) read_controls();
    give_up();
    const bool fired = press_jump_latch();
    hold_jump_latch(fired);
    walk();
    take_off();
    if (mmutekitm >= -1) --mmutekitm;
    if (mhp >= -9 && mhp <= 0) start_dying();
    state_step();
    if (mkeytm >= 1) --mkeytm;
    move();
    ground_friction();
    mzimen = 0;
    keep_on_screen();
    fall_out_of_stage();
}
