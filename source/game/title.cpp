// The title screen: a fixed picture that waits for the start button, with a
// hidden stage selection stepped up and down while it is shown.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"
#include "pads.h"

namespace {

constexpr int kHighestSelection = 9;
constexpr int kStagesPerWorld = 4;
constexpr int kGroundTiles = 17;
constexpr int kGroundStep = 29; // 32 px tiles overlap by 3 px

bool gc_held(std::uint16_t bits) { return (PAD_ButtonsHeld(0) & bits) != 0; }
bool gc_pressed(std::uint16_t bits) { return (PAD_ButtonsDown(0) & bits) != 0; }
bool wii_pressed(std::uint32_t bits) { return (WPAD_ButtonsDown(0) & bits) != 0; }

bool start_requested() { return gc_held(PAD_BUTTON_A) || wii_pressed(WPAD_BUTTON_2); }

// A on the GameCube pad raises too (and starts); its D-pad up raises alone,
// so that pad can step through the selection without starting.
bool raise_pressed() {
    return gc_pressed(PAD_BUTTON_A) || gc_pressed(PAD_BUTTON_UP) || wii_pressed(WPAD_BUTTON_RIGHT);
}

bool lower_pressed() { return gc_pressed(PAD_BUTTON_DOWN) || wii_pressed(WPAD_BUTTON_LEFT); }

// Every visit starts from 1-1; the selection ls itself is kept.
void enter_title_once() {
    if (maintm > 10) return;
    maintm = 11;
    sta = 1;
    stb = 1;
    stc = 0;
}

void step_selection() {
    if (raise_pressed()) {
        if (ls <= kHighestSelection - 1) {
            ls += 1;
            if (stb <= kStagesPerWorld - 1) stb += 1;
        }
    } else if (lower_pressed()) {
        if (ls >= 2) {
            ls -= 1;
            stb -= 1;
            if (stb == 0) stb = kStagesPerWorld;
        }
    }
}

// Selections 1, 5 and 9 open a world and pin the stage to its first; the
// others keep the stage counted by the steps, so a kept ls can run shifted.
void map_selection() {
    if (ls == 1 || ls == 5) {
        sta = ls / 5 + 1;
        stb = 1;
        stc = 0;
    } else if (ls == kHighestSelection) {
        sta = 3;
        stb = 1;
        stc = 0;
    } else {
        sta = ls / 5 + 1;
        stc = 0;
    }
}

void start_game() {
    main_ = 10;
    zxon = 0;
    maintm = 0;
    nokori = 2;
    tyuukan = 0;
}

}  // namespace

void title_update() {
    maintm += 1;
    xx[0] = 0;
    enter_title_once();
    if (start_requested()) xx[0] = 1;
    step_selection();
    map_selection();
    if (xx[0] == 1) start_game();
}

void draw_title() {
    setcolor(160, 180, 250);
    fillrect(0, 0, 640, 480);
    drawimage(mgrap[30], 50, 60);
    drawimage(grap[0][4], 360, 278);
    drawimage(grap[1][4], 180, 336);
    drawimage(grap[0][0], 60, 330);
    for (t = 0; t < kGroundTiles; ++t) {
        drawimage(grap[5][1], kGroundStep * t, 365);
        drawimage(grap[6][1], kGroundStep * t, 394);
    }
    setc0();
    str("PRESS JUMP BUTTON!!", 160, 250);
}
