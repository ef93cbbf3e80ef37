// The picture sheets and every sprite cut from them. Plain data, shared by the
// game's loader, the art tools and the tests, so it includes nothing but <array>.
#pragma once

#include <array>
#include <cstddef>

enum class Sheet {
    font, player, brock, item, teki, haikei, brock2, omake, omake2, quillo3, vek_logo
};

inline constexpr std::size_t sheet_count = 11;

struct SheetInfo {
    Sheet sheet;
    const char* file;  // name under data/
    int width;
    int height;
    bool has_alpha;    // RGBA on a clear background, or opaque RGB
};

inline constexpr std::array<SheetInfo, sheet_count> sheet_infos{{
    {Sheet::font, "font.png", 768, 16, true},
    {Sheet::player, "player.png", 140, 36, true},
    {Sheet::brock, "brock.png", 320, 128, true},
    {Sheet::item, "item.png", 256, 96, true},
    {Sheet::teki, "teki.png", 256, 44, true},
    {Sheet::haikei, "haikei.png", 300, 248, true},
    {Sheet::brock2, "brock2.png", 224, 96, true},
    {Sheet::omake, "omake.png", 268, 200, true},
    {Sheet::omake2, "omake2.png", 304, 132, true},
    {Sheet::quillo3, "quillo3.png", 380, 56, false},
    {Sheet::vek_logo, "vek_logo.png", 240, 96, false},
}};

constexpr const SheetInfo& sheet_info(Sheet sheet) {
    return sheet_infos[static_cast<std::size_t>(sheet)];
}

// The clear colour of the RGBA sheets (alpha 0) and the opaque ground of the title logo.
struct Rgb {
    unsigned char r, g, b;
};
inline constexpr Rgb sheet_clear_colour{153, 255, 255};
inline constexpr Rgb title_logo_ground{160, 180, 250};

// The font: 8x16 glyphs side by side, the first one for code 32.
inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;
inline constexpr int first_glyph_code = 32;
inline constexpr int glyph_count = 96;

// Sprite families, the second index of the sprite table.
enum SpriteCategory : int {
    category_hero = 0,
    category_block = 1,
    category_item = 2,
    category_enemy = 3,
    category_scenery = 4,
    category_object = 5,
};

struct SpriteEntry {
    int index;
    int category;
    Sheet sheet;
    int x, y, w, h;
    const char* picture;
};

// Several entries share a rectangle (an item and the same item as a moving
// object); they are one picture on the sheet. The block rows repeat every 30
// indices with one colour per row: brown for the sky stages, teal for the
// underground, grey for the castles and ice for the ice stage.
inline constexpr SpriteEntry sprite_table[] = {
    {0, 0, Sheet::player, 112, 0, 28, 36, "hero standing"},
    {1, 0, Sheet::player, 28, 0, 28, 36, "hero walking"},
    {2, 0, Sheet::player, 56, 0, 28, 36, "hero with one arm raised"},
    {3, 0, Sheet::player, 84, 0, 28, 36, "hero with both arms out"},
    {40, 0, Sheet::player, 0, 0, 28, 36, "hero standing (same picture as index 0)"},
    {41, 0, Sheet::omake, 48, 0, 48, 72, "giant muscular hero"},

    {0, 1, Sheet::brock, 0, 0, 32, 32, "black square"},
    {1, 1, Sheet::brock, 32, 0, 32, 32, "brown brick"},
    {2, 1, Sheet::brock, 64, 0, 32, 32, "question block"},
    {3, 1, Sheet::brock, 96, 0, 32, 32, "brown plain (used) block"},
    {4, 1, Sheet::brock, 128, 0, 32, 32, "brown framed hard block"},
    {5, 1, Sheet::brock, 160, 0, 32, 32, "brown cracked stone"},
    {6, 1, Sheet::brock, 192, 0, 32, 32, "brown ground pattern"},
    {8, 1, Sheet::brock, 224, 0, 32, 32, "white cloud block with a face"},
    {10, 1, Sheet::brock, 288, 0, 32, 32, "brown downward spike"},
    {16, 1, Sheet::item, 192, 0, 32, 32, "green hourglass"},
    {30, 1, Sheet::brock, 0, 32, 32, 32, "white square"},
    {31, 1, Sheet::brock, 32, 32, 32, 32, "teal brick"},
    {32, 1, Sheet::brock, 64, 32, 32, 32, "question block"},
    {33, 1, Sheet::brock, 96, 32, 32, 32, "teal plain block"},
    {34, 1, Sheet::brock, 128, 32, 32, 32, "teal framed hard block"},
    {35, 1, Sheet::brock, 160, 32, 32, 32, "teal cracked stone"},
    {36, 1, Sheet::brock, 192, 32, 32, 32, "teal ground pattern"},
    {40, 1, Sheet::brock, 288, 32, 32, 32, "teal downward spike"},
    {60, 1, Sheet::brock, 0, 64, 32, 32, "white square"},
    {61, 1, Sheet::brock, 32, 64, 32, 32, "grey brick"},
    {62, 1, Sheet::brock, 64, 64, 32, 32, "question block"},
    {63, 1, Sheet::brock, 96, 64, 32, 32, "grey plain block"},
    {64, 1, Sheet::brock, 128, 64, 32, 32, "grey framed hard block"},
    {65, 1, Sheet::brock, 160, 64, 32, 32, "grey cracked stone"},
    {66, 1, Sheet::brock, 192, 64, 32, 32, "grey ground pattern"},
    {70, 1, Sheet::brock, 288, 64, 32, 32, "grey downward spike"},
    {90, 1, Sheet::brock, 0, 96, 32, 32, "black square"},
    {91, 1, Sheet::brock, 32, 96, 32, 32, "ice brick"},
    {92, 1, Sheet::brock, 64, 96, 32, 32, "question block"},
    {93, 1, Sheet::brock, 96, 96, 32, 32, "ice plain block"},
    {94, 1, Sheet::brock, 128, 96, 32, 32, "ice framed hard block"},
    {95, 1, Sheet::brock, 160, 96, 32, 32, "ice cracked stone"},
    {96, 1, Sheet::brock, 192, 96, 32, 32, "ice ground pattern"},
    {100, 1, Sheet::brock, 288, 96, 32, 32, "ice downward spike"},

    {0, 2, Sheet::item, 0, 0, 32, 32, "coin"},
    {1, 2, Sheet::item, 32, 0, 32, 32, "red mushroom"},
    {2, 2, Sheet::item, 64, 0, 32, 32, "brown mushroom"},
    {3, 2, Sheet::item, 96, 0, 32, 32, "purple mushroom"},
    {4, 2, Sheet::item, 128, 0, 32, 32, "star with sunglasses"},
    {5, 2, Sheet::item, 160, 0, 32, 32, "green ball with a question mark"},

    {0, 3, Sheet::teki, 0, 0, 32, 44, "round white face"},
    {1, 3, Sheet::teki, 32, 0, 32, 44, "green shell with a face"},
    {2, 3, Sheet::teki, 64, 0, 32, 44, "empty green shell"},
    {3, 3, Sheet::teki, 96, 0, 32, 44, "pale ghost-like face"},
    {4, 3, Sheet::teki, 128, 0, 32, 44, "round face with a crown"},
    {5, 3, Sheet::omake2, 0, 0, 36, 56, "muscular white cat"},
    {6, 3, Sheet::omake2, 72, 0, 36, 52, "box-shaped robot"},
    {7, 3, Sheet::teki, 192, 0, 32, 44, "face riding a bullet"},
    {8, 3, Sheet::omake2, 180, 0, 36, 48, "white figure with a blue cape"},
    {9, 3, Sheet::teki, 224, 0, 28, 32, "fireball"},
    {10, 3, Sheet::omake, 204, 0, 48, 16, "horizontal flame"},
    {30, 3, Sheet::omake2, 0, 56, 28, 36, "small white cat"},
    {31, 3, Sheet::omake, 48, 72, 40, 80, "chicken-headed muscleman"},
    {80, 3, Sheet::haikei, 152, 32, 72, 40, "white cloud with eyes"},
    {81, 3, Sheet::haikei, 152, 72, 72, 40, "angry cloud with teeth"},
    {82, 3, Sheet::brock2, 32, 0, 32, 32, "orange ball in a blue frame"},
    {83, 3, Sheet::omake, 0, 0, 48, 48, "spiked frame with an orange ball"},
    {84, 3, Sheet::teki, 160, 0, 32, 32, "orange ball"},
    {86, 3, Sheet::omake, 96, 64, 48, 60, "box-shaped cat"},
    {90, 3, Sheet::omake, 96, 0, 64, 64, "large round white face"},
    {100, 3, Sheet::item, 32, 0, 32, 32, "red mushroom"},
    {101, 3, Sheet::item, 224, 0, 32, 32, "orange flower"},
    {102, 3, Sheet::item, 96, 0, 32, 32, "purple mushroom"},
    {105, 3, Sheet::item, 160, 0, 32, 32, "green ball with a question mark"},
    {110, 3, Sheet::item, 128, 0, 32, 32, "star with sunglasses"},
    {130, 3, Sheet::haikei, 224, 72, 72, 40, "faint angry cloud"},
    {150, 3, Sheet::omake2, 144, 0, 36, 52, "box-shaped robot, arms up"},
    {151, 3, Sheet::omake2, 216, 0, 36, 48, "white figure"},
    {152, 3, Sheet::omake, 144, 64, 48, 60, "box-shaped cat, angry"},
    {155, 3, Sheet::omake2, 28, 56, 28, 36, "small white cat, arms up"},

    {0, 4, Sheet::haikei, 0, 0, 152, 92, "green hill"},
    {1, 4, Sheet::haikei, 152, 0, 68, 32, "grass tuft"},
    {2, 4, Sheet::haikei, 152, 32, 72, 40, "white cloud with eyes"},
    {3, 4, Sheet::haikei, 0, 92, 100, 92, "castle"},
    {4, 4, Sheet::haikei, 152, 112, 52, 32, "small white cloud"},
    {5, 4, Sheet::haikei, 224, 0, 28, 60, "pine tree"},
    {6, 4, Sheet::haikei, 152, 144, 92, 40, "red wavy surface"},
    {20, 4, Sheet::haikei, 44, 184, 44, 64, "midpoint flag"},

    // The rod replaces the first extra-block cut at this index.
    {0, 5, Sheet::omake, 160, 0, 44, 44, "yellow diagonal rod"},
    {1, 5, Sheet::brock2, 32, 0, 32, 32, "orange ball in a blue frame"},
    {2, 5, Sheet::brock2, 64, 0, 32, 32, "blue P switch"},
    {3, 5, Sheet::brock2, 96, 0, 32, 32, "white note block"},
    {4, 5, Sheet::brock2, 128, 0, 32, 32, "orange note block"},
    {5, 5, Sheet::brock2, 160, 0, 32, 32, "brown cracked stone"},
    {6, 5, Sheet::brock2, 192, 0, 32, 32, "brown ground pattern"},
    {10, 5, Sheet::brock2, 32, 32, 32, 32, "ON block"},
    {11, 5, Sheet::brock2, 64, 32, 32, 32, "OFF block"},
    {12, 5, Sheet::brock2, 0, 64, 32, 32, "sword"},
    {13, 5, Sheet::brock2, 32, 64, 32, 32, "olive diagonal rod"},
    {14, 5, Sheet::brock2, 64, 64, 32, 32, "green netted melon"},
};

inline constexpr std::size_t sprite_count = std::size(sprite_table);
