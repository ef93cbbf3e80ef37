// The drawing rules of the game library, read back from the frame.
#include <gtest/gtest.h>

#include <string>

#include "DxLib-wii.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"

namespace {
constexpr u32 kBlack = 0x000000FF;
constexpr u32 kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Present once so that the next frame starts cleared to black.
void fresh_frame() {
    harness::boot();
    GRRLIB_Render();
}

u32 at(int x, int y) { return GRRLIB_FramePixels()[y * GRRLIB_FRAME_W + x]; }

// A 4x2 sprite: left column red, right column green, bottom row blue.
GRRLIB_texImg* asymmetric_sprite() {
    static GRRLIB_texImg* tex = [] {
        GRRLIB_texImg* t = GRRLIB_CreateEmptyTexture(4, 2);
        for (int x = 0; x < 4; ++x) t->pixels[x] = x == 0 ? kRed : x == 3 ? kGreen : kWhite;
        for (int x = 0; x < 4; ++x) t->pixels[4 + x] = kBlue;
        return t;
    }();
    return tex;
}
}  // namespace

TEST(Facade, GetColorPacksRgbWithOpaqueAlpha) {
    EXPECT_EQ(GetColor(0x12, 0x34, 0x56), 0x123456FFu);
    EXPECT_EQ(GetColor(255, 255, 255), 0xFFFFFFFFu);
    // Green and blue are masked to a byte; red is shifted as it comes.
    EXPECT_EQ(GetColor(1, 0x1FF, 0x2AB), 0x01FFABFFu);
}

TEST(Facade, DrawimageHonoursTheMirrorSwitch) {
    struct Case {
        int mirror;
        u32 left, right; // top row, first and last pixel
    };
    for (Case c : {Case{0, kRed, kGreen}, Case{1, kGreen, kRed}, Case{2, kBlack, kBlack}}) {
        fresh_frame();
        mirror = c.mirror;
        drawimage(asymmetric_sprite(), 10, 20);
        SCOPED_TRACE("mirror " + std::to_string(c.mirror));
        EXPECT_EQ(at(90, 50), c.left);
        EXPECT_EQ(at(93, 50), c.right);
        EXPECT_EQ(at(90, 51), c.mirror == 2 ? kBlack : kBlue);
    }
    mirror = 0;
}

TEST(Facade, DrawRotaGraphFlipsTopToBottomOnly) {
    fresh_frame();
    // Centre (12, 21) puts the 4x2 sprite's top-left at play-area (10, 20).
    DrawRotaGraph(12, 21, 1.0, pai, asymmetric_sprite(), 1);
    EXPECT_EQ(at(90, 50), kBlue);   // the bottom row is now on top
    EXPECT_EQ(at(90, 51), kRed);    // left stays left
    EXPECT_EQ(at(93, 51), kGreen);
}

TEST(Facade, DrawBoxOutlineAndFill) {
    fresh_frame();
    DrawBox(10, 10, 10, 20, kWhite, 0); // zero width: a vertical line
    for (int y = 40; y <= 50; ++y) EXPECT_EQ(at(90, y), kWhite) << y;
    EXPECT_EQ(at(89, 45), kBlack);
    EXPECT_EQ(at(91, 45), kBlack);

    DrawBox(20, 10, 30, 14, kRed, 1); // solid 10x4 from (20, 10)
    EXPECT_EQ(at(100, 40), kRed);
    EXPECT_EQ(at(109, 43), kRed);
    EXPECT_EQ(at(110, 40), kBlack);
    EXPECT_EQ(at(100, 44), kBlack);
}

TEST(Facade, TextCellsAndBytesOutsideTheFont) {
    fresh_frame();
    ASSERT_NE(tex_font, nullptr);
    auto lit_pixels = [](int cell_x) {
        int lit = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) lit += at(80 + cell_x + x, 30 + y) != kBlack;
        return lit;
    };
    DrawString(0, 0, "A\x01" "B\x80", kWhite);
    EXPECT_GT(lit_pixels(0), 0);   // A
    EXPECT_EQ(lit_pixels(8), 0);   // byte 1: an empty cell
    EXPECT_GT(lit_pixels(16), 0);  // B still in its own cell
    EXPECT_EQ(lit_pixels(24), 0);  // byte 128: empty
}

TEST(Facade, DrawFormatStringStopsAt1023Characters) {
    // Draw 1 100 'W's starting far left so that only the tail lands on screen:
    // cell i is at x = start + 8 i; the cut leaves cells 0 ... 1022.
    const int start = -8 * 1000 - 80;
    fresh_frame();
    std::string text(1100, 'W');
    DrawFormatString(start, 0, kWhite, "%s", text.c_str());
    auto cell_lit = [&](int i) {
        int x0 = 80 + start + 8 * i;
        for (int y = 30; y < 46; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                if (at(x, y) != kBlack) return true;
        return false;
    };
    EXPECT_TRUE(cell_lit(1022));
    EXPECT_FALSE(cell_lit(1023));
}

TEST(Facade, MaskCoversExactlyTheOutsideOfThePlayArea) {
    fresh_frame();
    DrawBox(-80, -30, 560, 450, kWhite, 1); // the whole frame, in play-area pixels
    my_callback();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= 80 && x < 560 && y >= 30 && y < 450;
            ASSERT_EQ(at(x, y), inside ? kWhite : kBlack) << x << "," << y;
        }
}

TEST(Facade, DerivationGraphCopiesAndClampsAtTheSheetEdges) {
    GRRLIB_texImg* sheet = GRRLIB_CreateEmptyTexture(3, 2);
    for (unsigned i = 0; i < 6; ++i) sheet->pixels[i] = 0x01010100u * (i + 1) | 0xFF;
    GRRLIB_texImg* cut = DerivationGraph(1, 1, 3, 3, sheet);
    ASSERT_EQ(cut->w, 3u);
    ASSERT_EQ(cut->h, 3u);
    // Row 1 of the sheet from column 1, then clamped to its last column;
    // the rows below the sheet repeat its bottom row.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cut->pixels[row * 3 + 0], sheet->pixels[4]);
        EXPECT_EQ(cut->pixels[row * 3 + 1], sheet->pixels[5]);
        EXPECT_EQ(cut->pixels[row * 3 + 2], sheet->pixels[5]);
    }
}

TEST(Facade, GetRandStaysInRangeAndRepeatsFromTheStart) {
    harness::reset();
    int first[20];
    for (int& v : first) v = GetRand(6);
    harness::reset();
    bool seen[7] = {};
    for (int i = 0; i < 20; ++i) {
        int v = GetRand(6);
        EXPECT_EQ(v, first[i]);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
        seen[v] = true;
    }
    for (int i = 0; i < 700; ++i) seen[GetRand(6)] = true;
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(GetRand(0), 0);
    EXPECT_EQ(GetRand(-1), 0); // no division by zero
}
