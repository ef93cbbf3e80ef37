// Start-up tables: the sound ids (and the music opened ahead), the font,
// every sprite cut from its sheet, the title logo and the enemy hitboxes.
#include "loadg.h"

#include "DxLib-wii.h"
#include "assets.h"
#include "grrlib.h"
#include "main.h"
#include "sprite_table.h"

namespace {
struct SheetBytes {
    Sheet sheet;
    const unsigned char* png;
    const unsigned int* size;
};

// Decoded in this order, the title logo last.
constexpr SheetBytes kSheets[] = {
    {Sheet::player, player_png, &player_png_size}, {Sheet::brock, brock_png, &brock_png_size},
    {Sheet::item, item_png, &item_png_size},       {Sheet::teki, teki_png, &teki_png_size},
    {Sheet::haikei, haikei_png, &haikei_png_size}, {Sheet::brock2, brock2_png, &brock2_png_size},
    {Sheet::omake, omake_png, &omake_png_size},    {Sheet::omake2, omake2_png, &omake2_png_size},
    {Sheet::quillo3, quillo3_png, &quillo3_png_size},
};
constexpr int kTitleLogo = 30;
constexpr int kSoundIds = 150;

struct Hitbox {
    int kind;
    int width, height; // pixels
};
constexpr Hitbox kHitboxes[] = {
    {0, 30, 30},  {1, 30, 43},  {2, 30, 30},  {3, 30, 44},  {4, 33, 35},  {5, 37, 55},
    {6, 36, 50},  {7, 32, 32},  {8, 37, 47},  {9, 26, 30},  {10, 46, 16}, {30, 30, 36},
    {31, 49, 79}, {80, 70, 40}, {81, 70, 40}, {82, 30, 30}, {83, 49, 48}, {84, 30, 30},
    {86, 49, 59}, {90, 64, 63}, {100, 30, 30}, {101, 30, 30}, {102, 30, 30}, {105, 30, 30},
    {110, 30, 30}, {130, 70, 40},
};
constexpr int kLastScaledKind = 140;
constexpr int kUnitsPerPixel = 100;
// Two kinds are too long or too flat for whole pixels; they are given in units.
constexpr Hitbox kHitboxesInUnits[] = {{79, 12000, 1500}, {85, 2500, 30000}};

void fill_hitboxes() {
    for (const Hitbox& h : kHitboxes) {
        anx[h.kind] = h.width;
        any[h.kind] = h.height;
    }
    for (int kind = 0; kind <= kLastScaledKind; ++kind) {
        anx[kind] *= kUnitsPerPixel;
        any[kind] *= kUnitsPerPixel;
    }
    for (const Hitbox& h : kHitboxesInUnits) {
        anx[h.kind] = h.width;
        any[h.kind] = h.height;
    }
}

void clear_sprite_tables() {
    for (auto& row : grap)
        for (auto& sprite : row) sprite = nullptr;
    for (auto& picture : mgrap) picture = nullptr;
}
}  // namespace

void loadg() {
    for (int i = 0; i < kSoundIds; ++i) oto[i] = i;
    oto[kSoundIds] = 0;
    sound_prepare_music();
    clear_sprite_tables();
    tex_font = GRRLIB_LoadTexture(font_png, font_png_size);
    GRRLIB_InitTileSet(tex_font, glyph_width, glyph_height, first_glyph_code);

    GRRLIB_texImg* sheets[sheet_count] = {};
    for (const SheetBytes& s : kSheets) sheets[std::size_t(s.sheet)] = GRRLIB_LoadTexture(s.png, *s.size);
    mgrap[kTitleLogo] = sheets[std::size_t(Sheet::quillo3)];

    // Rectangles reaching past a sheet's edge repeat its edge pixels.
    for (const SpriteEntry& e : sprite_table)
        grap[e.index][e.category] = DerivationGraph(e.x, e.y, e.w, e.h, sheets[std::size_t(e.sheet)]);
    fill_hitboxes();
}

void freeResources() { clear_sprite_tables(); }

int enemy_hitbox_width(int kind) { return kind >= 0 && kind < ENEMY_KINDS ? anx[kind] : 0; }
int enemy_hitbox_height(int kind) { return kind >= 0 && kind < ENEMY_KINDS ? any[kind] : 0; }

bool enemy_kind_has_body(int kind) {
    for (const Hitbox& h : kHitboxes)
        if (h.kind == kind) return true;
    for (const Hitbox& h : kHitboxesInUnits)
        if (h.kind == kind) return true;
    return false;
}
