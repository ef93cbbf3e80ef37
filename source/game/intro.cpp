// The short black screen before every attempt at a stage: the hero and the
// lives left. Nothing pressed here has any effect.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"

namespace {
constexpr int kIntroUpdates = 30;
constexpr u32 kOpaqueWhite = 0xFFFFFFFF;
}  // namespace

// Leaving asks for a build: the next stage update constructs the section.
void intro_update() {
    maintm += 1;
    if (maintm >= kIntroUpdates) {
        maintm = 0;
        main_ = 1;
        zxon = 0;
    }
}

// The lives may have run to zero or below; the game goes on and shows them.
void draw_intro() {
    setc0();
    fillrect(0, 0, 640, 480);
    drawimage(grap[0][0], 190, 190);
    DrawFormatString(230, 200, kOpaqueWhite, "X %d", nokori);
}
