// What play draws over the world at the end of each frame: the zone banner
// and the screen cover of area changes. Both run per drawing, so twice per
// update.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"
#include "messages.h"

namespace {

constexpr int kBannerOnes = 3;

// Shown from its trap until the next stage build clears mainmsgtype.
void draw_zone_banner() {
    if (mainmsgtype != 1) return;
    const u32 white = GetColor(255, 255, 255);
    DrawFormatString(126, 100, white, "WELCOME TO ZODOR ZONE");
    for (t2 = 0; t2 < kBannerOnes; ++t2) DrawFormatString(88 + 143 * t2, 210, white, "1");
}

// Covers in whatever colour the frame's drawing left current; when an area
// change armed it (blackx), its last drawing requests the rebuild.
void draw_screen_cover() {
    if (blacktm <= 0) return;
    blacktm -= 1;
    fillrect(0, 0, 640, 480);
    if (blacktm == 0 && blackx == 1) zxon = 0;
}

}  // namespace

void draw_stage_overlays() {
    draw_speech_bubbles();
    draw_hint_box();
    draw_zone_banner();
    draw_screen_cover();
}
