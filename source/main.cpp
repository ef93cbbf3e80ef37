// Start-up, the start-up logo and the update loop: one update, drawn and
// presented twice, so the game runs at 30 updates per second on the 60 Hz
// present clock.
#include "main.h"

#include "DxLib-wii.h"
#include "asnd.h"
#include "assets.h"
#include "game.h"
#include "grrlib.h"
#include "loadg.h"
#include "oggplayer.h"
#include "pads.h"

namespace {
constexpr int kLogoFrames = 180;
constexpr u32 kOpaqueWhite = 0xFFFFFFFF;
bool quitting = false;
}  // namespace

void request_quit() { quitting = true; }
bool quit_requested() { return quitting; }

void stage_update() {
    if (zxon == 0) stage_start();
    player_step();
    block_pass();
    trap_pass();
    lift_pass();
    effect_pass();
    spawner_pass();
    enemy_pass();
    camera_step();
}

void splash() {
    GRRLIB_texImg* logo = GRRLIB_LoadTexture(vek_logo_png, vek_logo_png_size);
    PlayOgg(coin_intro_ogg, int(coin_intro_ogg_size), 0, 0);
    const float left = float(GRRLIB_FRAME_W - int(logo->w)) / 2;
    const float top = float(GRRLIB_FRAME_H - int(logo->h)) / 2;
    for (int i = 0; i < kLogoFrames; ++i) {
        GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, kOpaqueWhite, true);
        GRRLIB_DrawImg(left, top, logo, 0, 1, 1, kOpaqueWhite);
        GRRLIB_Render();
    }
}

void Mainprogram() {
    quitting = false;
    if (ending == 1) main_ = 2;
    PAD_ScanPads();
    WPAD_ScanPads();

    // Four tests in sequence: a screen change made by an earlier block lets
    // a later block run in this very update.
    if (main_ == 1 && tmsgtype == 0) stage_update();
    if (quitting) return;
    if (main_ == 2) ending_update();
    if (main_ == 10) intro_update();
    if (main_ == 100) title_update();

    rpaint();
    GRRLIB_Render();
    rpaint();
    GRRLIB_Render();
}

void rpaint() {
    color = stage_background_color();
    // The play area only: the border is painted black over all at the end.
    fillrect(0, 0, 480, 420);
    if (main_ == 1 && zxon >= 1) {
        draw_world();
        draw_stage_overlays();
    }
    if (main_ == 2) draw_staff_roll();
    if (main_ == 10) draw_intro();
    if (main_ == 100) draw_title();
    my_callback();
}

// The first screen drawn once, unseen, and forgotten, the world put back as
// it was: the frame and that screen's textures are then in the cache, and
// the first update, which draws it again, takes no longer than the next.
void draw_first_screen_unseen() {
    if (!frame_is_drawn()) return;
    static WorldSnapshot world;
    world_save(world);
    rpaint();
    GRRLIB_FramePixels();
    forget_drawn_frame();
    world_restore(world);
}

void game_boot(bool show_logo) {
    GRRLIB_Init();
    GRRLIB_Settings.antialias = false;
    WPAD_Init();
    PAD_Init();
    ASND_Init();
    GRRLIB_ClipDrawing(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    loadg();
    parse_stage_sections();
    if (show_logo) splash();
    draw_first_screen_unseen();
}

void game_main(bool show_logo, void (*after_update)()) {
    game_boot(show_logo);
    for (;;) {
        Mainprogram();
        if (quitting) break;
        if (after_update) after_update();
    }
    freeResources();
}
