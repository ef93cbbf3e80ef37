// The hero's special states, one update at a time: the spring and deadly
// launches, the pipes (the real ones and the traps), dying, the goal pole
// and the final goals with the stage clear.
#include "player_states.h"

#include "DxLib-wii.h"
#include "game.h"
#include "main.h"

namespace hero {
namespace {

// Above the top of the screen a launch has carried the hero out of sight.
constexpr int kOutOfSightTop = -5999;
constexpr int kRocketPipe = 28; // the trap slot of the pipe that takes off
constexpr int kSinkPerUpdate = 240, kSinkUpdates = 16;
// Pipe variants (mxtype).
constexpr int kRocket = 0, kSidePipe = 3, kSpitting = 10, kDeathPipe = 2, kDeathPipeTwo = 5,
              kCastleReturn = 6;
// Drawn frames of the screen cover before the new section is built.
constexpr int kCoverFrames = 20;
// Scenery kinds of the two closing lines.
constexpr int kGameClearText = 101, kThanksText = 102;

void sound(int id) { ot(oto[id]); }
void stop_music() { StopSoundMem(oto[0]); }

// The cover runs out in the drawing, which then asks for the build.
void change_section(int section) {
    stc = section;
    blackx = 1;
    blacktm = kCoverFrames;
    stop_music();
}

// The spring carries the hero up at a steady speed with the controls locked
// until it is out of sight, then the bonus section is entered.
void spring_launch() {
    ++mtm;
    mkeytm = 2;
    md = -1500;
    if (mb < kOutOfSightTop) {
        change_section(stc + 5);
        mtype = kNormal;
        mtm = 0;
        mkeytm = -1;
    }
}

void deadly_launch() {
    md = -2400;
    if (mb < kOutOfSightTop) {
        mhp = 0;
        mb = kHidden;
    }
}

// Frozen for 12 updates, a hop, then the fall off the screen; after 100
// updates the intro shows the lives and the stage is built again.
void dying() {
    const int m = mtm;
    if (m <= 11) {
        mc = 0;
        md = 0;
    } else if (m == 12) {
        md = -1200;
        mc = 0;
    } else if (m <= 99) {
        mc = 0;
    } else {
        zxon = 0;
        main_ = 10;
        mtm = 0;
        mkeytm = 0;
        --nokori;
    }
    ++mtm;
}

// Shaking harder and harder before take-off, it ends 3 px right of where
// it stood.
int rocket_shake(int n) {
    int amount = 0;
    if (n >= 44 && n <= 60) amount = 200;
    if (n >= 61 && n <= 77) amount = 400;
    if (n >= 78 && n <= 94) amount = 600;
    return n % 2 == 0 ? amount : -amount;
}

// The pipe swallows the hero, shakes, takes off, and the hero is lost.
void rocket_pipe(int n) {
    if (n <= kSinkUpdates) {
        mb += kSinkPerUpdate;
        mzz = 100;
    }
    if (n == 17) mb = kHidden;
    if (n == 23) sa[kRocketPipe] -= 100;
    sa[kRocketPipe] += rocket_shake(n);
    if (n >= 110) {
        sb[kRocketPipe] -= mzz;
        mzz += 80;
        if (mzz > 1600) mzz = 1600;
    }
    if (n == 160) {
        mtype = kNormal;
        mhp -= 1;
    }
}

// Into the pipe sideways, then shot out to the left off the screen.
void spitting_pipe(int n) {
    if (n <= kSinkUpdates) ma += kSinkPerUpdate;
    if (n == kSinkUpdates) mb -= 1100;
    if (n == 20) sound(10);
    if (n >= 24) {
        ma -= 2000;
        mmuki = 0;
    }
    if (n >= 48) {
        mtype = kNormal;
        mhp -= 1;
    }
}

void die_in_pipe(int bubble) {
    mhp = 0;
    mtype = kToDeath;
    mtm = 0;
    mmsgtm = 30;
    mmsgtype = bubble;
}

// Down (or along) into the pipe; the trap pipes kill with a remark, the
// others lead on to another section.
void ordinary_pipe(int n) {
    if (n <= kSinkUpdates) (mxtype == kSidePipe ? ma : mb) += kSinkPerUpdate;
    if (n == 19 && mxtype == kDeathPipe) die_in_pipe(51);
    if (n == 19 && mxtype == kDeathPipeTwo) die_in_pipe(52);
    if (n == 20 && mxtype != kDeathPipe && mxtype != kDeathPipeTwo) {
        change_section(stc + (mxtype == kCastleReturn ? 10 : 1));
        mb = kHidden;
        mxtype = 0;
    }
}

void in_pipe() {
    ++mtm;
    mc = 0;
    md = 0;
    if (mxtype == kRocket) rocket_pipe(mtm);
    else if (mxtype == kSpitting) spitting_pipe(mtm);
    else ordinary_pipe(mtm);
}

// A cleared stage: the intro of the next one, from its beginning.
void introduce(int world, int stage) {
    sta = world;
    stb = stage;
    stc = 0;
    zxon = 0;
    tyuukan = 0;
    main_ = 10;
    maintm = 0;
}

// Slide down the pole, walk into the castle, vanish; the next stage follows.
void goal_pole() {
    ++mtm;
    const int n = mtm;
    mkeytm = 3;
    if (n == 1) {
        mc = 0;
        md = 0;
    }
    if (n >= 2 && n <= 42) {
        md = 600;
        mmuki = 1;
    }
    if (n >= 44 && n <= 108) mc = 300;
    if (n == kGoalInCastle) {
        mb = kHidden;
        mc = 0;
    }
    if (n == 250) introduce(sta, stb + 1);
}

// The next free scenery slot, wrapping after the last one.
void add_scenery(int x, int y, int kind) {
    if (nco < 0 || nco >= T_SCENERY) nco = 0;
    na[nco] = x;
    nb[nco] = y;
    ntype[nco] = kind;
    nco = nco + 1 >= T_SCENERY ? 0 : nco + 1;
}

// The two closing lines stand at fixed places of the world, past the goal.
void closing_texts(int x) {
    sound(17);
    add_scenery(x, 11600, kGameClearText);
    add_scenery(x - 5800, 17400, kThanksText);
}

// The view pans on while the hero walks off, the closing lines appear,
// then the game ends (goal item) or the next world begins.
void final_goal() {
    ++mtm;
    const int n = mtm;
    const bool item = mtype == kGoalItem;
    mkeytm = 3;
    if (n == 1) {
        mc = 0;
        md = 0;
    }
    if (n <= (item ? 102 : 60)) {
        fx += 500;
        fzx += 500;
        ma -= 500;
    }
    if (n <= 100) {
        mc = 250;
        mmuki = 1;
    }
    if (n == 200) closing_texts(item ? 338200 : 454200);
    if (n == 440) {
        if (item) ending = 1;
        else introduce(sta + 1, 1);
    }
}

}  // namespace

bool in_goal_state() { return mtype == kGoalPole || mtype == kGoalItem || mtype == kGoalObject; }

void start_dying() {
    mkeytm = 12;
    mhp = -20;
    mtype = kDying;
    mtm = 0;
    sound(12);
}

void state_step() {
    switch (mtype) {
    case kDying: dying(); break;
    case kSpringLaunch: spring_launch(); break;
    case kDeadlyLaunch: deadly_launch(); break;
    case kInPipe: in_pipe(); break;
    case kGoalPole: goal_pole(); break;
    case kGoalItem:
    case kGoalObject: final_goal(); break;
    case kToDeath: ++mtm; break;
    default: break;
    }
}

}  // namespace hero
