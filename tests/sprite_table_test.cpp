// The start-up tables: every sprite cut from the sheet file it names, the
// empty entries, the title logo, the hitboxes and the sound ids.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grrlib.h"
#include "harness.h"
#include "loadg.h"
#include "main.h"
#include "sprite_table.h"

namespace {
// The sheet as the file in data/ decodes, independent of what was embedded.
const GRRLIB_texImg* sheet_from_file(Sheet sheet) {
    // Each sheet is decoded at its first request and kept in its slot, so the pixel test, which
    // asks once for every sprite, decodes a sheet file once and not once per sprite.
    static GRRLIB_texImg* decoded[sheet_count] = {};
    GRRLIB_texImg*& tex = decoded[std::size_t(sheet)];
    if (!tex) {
        std::ifstream in(std::string(PRATFALL_SOURCE_DIR) + "/data/" + sheet_info(sheet).file, std::ios::binary);
        std::vector<unsigned char> png(std::istreambuf_iterator<char>(in), {});
        tex = GRRLIB_LoadTexture(png.data(), png.size());
    }
    return tex;
}

// A rectangle that reaches past the sheet is expected to repeat the nearest edge pixel: on a sheet
// 100 wide, x 103 reads column 99 and x -2 reads column 0.
std::uint32_t sheet_pixel_clamped(const GRRLIB_texImg* sheet, int x, int y) {
    x = std::clamp(x, 0, int(sheet->w) - 1);
    y = std::clamp(y, 0, int(sheet->h) - 1);
    return sheet->pixels[std::size_t(y) * sheet->w + x];
}

class SpriteTable : public ::testing::Test {
protected:
    // Booted once for the whole suite, so the tests share the loaded tables and one that changes
    // them has to put them back.
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_F(SpriteTable, EverySpriteIsItsRectangleOfItsSheet) {
    for (const SpriteEntry& e : sprite_table) {
        const GRRLIB_texImg* sprite = grap[e.index][e.category];
        ASSERT_NE(sprite, nullptr) << e.picture;
        // Width and height are asserted before the pixels, since the loop below indexes the sprite
        // by the table's width and would read the wrong place in a texture of another size.
        ASSERT_EQ(sprite->w, unsigned(e.w)) << e.picture;
        ASSERT_EQ(sprite->h, unsigned(e.h)) << e.picture;
        const GRRLIB_texImg* sheet = sheet_from_file(e.sheet);
        ASSERT_GT(sheet->w, 0u) << sheet_info(e.sheet).file;
        for (int y = 0; y < e.h; ++y)
            for (int x = 0; x < e.w; ++x)
                ASSERT_EQ(sprite->pixels[y * e.w + x], sheet_pixel_clamped(sheet, e.x + x, e.y + y))
                    << e.picture << " at " << x << "," << y;
    }
}

TEST_F(SpriteTable, UnlistedEntriesAreNullAndOnlyTheTitleLogoIsWhole) {
    std::set<std::pair<int, int>> listed;
    for (const SpriteEntry& e : sprite_table) listed.insert({e.index, e.category});
    for (int index = 0; index < 161; ++index)
        for (int category = 0; category < 8; ++category)
            if (!listed.count({index, category})) {
                EXPECT_EQ(grap[index][category], nullptr) << index << "," << category;
            }
    // Named outright because the loop above skips whatever the table lists: were these two ever
    // added to it, only these lines would fail.
    EXPECT_EQ(grap[7][1], nullptr);
    EXPECT_EQ(grap[9][1], nullptr);
    // One picture on the sheet, two textures.
    EXPECT_NE(grap[0][0], grap[40][0]);

    const GRRLIB_texImg* logo = sheet_from_file(Sheet::quillo3);
    ASSERT_NE(mgrap[30], nullptr);
    ASSERT_EQ(mgrap[30]->w, logo->w);
    ASSERT_EQ(mgrap[30]->h, logo->h);
    // This form of std::equal reads as many pixels from the second picture as the first has, so
    // the equal sizes asserted above keep it within mgrap[30].
    EXPECT_TRUE(std::equal(logo->pixels, logo->pixels + logo->w * logo->h, mgrap[30]->pixels));
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(mgrap[i] != nullptr, i == 30) << i;
}

TEST_F(SpriteTable, HitboxesInUnitsAndNothingOutsideTheTable) {
    struct Case {
        int kind, width, height;
    };
    const Case cases[] = {
        {0, 3000, 3000},  {1, 3000, 4300},   {5, 3700, 5500},   {10, 4600, 1600}, {31, 4900, 7900},
        {79, 12000, 1500}, {85, 2500, 30000}, {86, 4900, 5900}, {90, 6400, 6300}, {110, 3000, 3000},
        {130, 7000, 4000}, {11, 0, 0},        {150, 0, 0},      {159, 0, 0},
        // Kinds the enemies can reach but the tables do not hold.
        {-1, 0, 0},        {160, 0, 0},       {200, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enemy_hitbox_width(c.kind), c.width) << c.kind;
        EXPECT_EQ(enemy_hitbox_height(c.kind), c.height) << c.kind;
    }
}

TEST_F(SpriteTable, SoundIdsAndTheFont) {
    // Entry 0 is left out: it is not one of the fixed ids checked here.
    for (int i = 1; i < 150; ++i) ASSERT_EQ(oto[i], i);
    EXPECT_EQ(oto[150], 0);
    ASSERT_NE(tex_font, nullptr);
    EXPECT_EQ(tex_font->tilew, 8u);
    EXPECT_EQ(tex_font->tileh, 16u);
    EXPECT_EQ(tex_font->tilestart, 32u);
    // 768 pixels at 8 a tile make 96 tiles across, which from code 32 reach code 127.
    EXPECT_EQ(tex_font->w, 768u);
}

TEST_F(SpriteTable, FreeResourcesEmptiesTheSpriteTables) {
    freeResources();
    for (auto& row : grap)
        for (GRRLIB_texImg* sprite : row) ASSERT_EQ(sprite, nullptr);
    for (GRRLIB_texImg* picture : mgrap) ASSERT_EQ(picture, nullptr);
    // The tables are loaded again because the suite boots only once; without this, a test running
    // later in the same process would find null sprites.
    loadg();
    EXPECT_NE(grap[0][5], nullptr);
}
}  // namespace
