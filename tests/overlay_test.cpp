// The platform's words over a copy of the frame: the dimming, where the text
// lands, and that the glyphs are the font's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets.h"
#include "shell/overlay.h"
#include "platform.h"
#include "sprite_table.h"

namespace {
// Pictures here are kW * kH pixels in row order, pixel (x, y) at y * kW + x, each written
// 0xRRGGBBAA with alpha in the low byte. The tests draw on a plain ground and then either compare
// pixels with values worked out here or measure the box of changed pixels. Signed sizes let the
// tests place text at negative offsets.
constexpr int kW = kOverlayWidth, kH = kOverlayHeight;
using Picture = std::vector<std::uint32_t>;

// The cast makes the product a std::size_t, the type the vector's size wants.
Picture filled(std::uint32_t colour) { return Picture(std::size_t(kW) * kH, colour); }

// Starts inside out, so the first pixel met sets all four edges. If no pixel matches it stays that
// way, with right at -1 and left at kW, which is how a caller can tell an empty box.
struct Box {
    int left = kW, top = kH, right = -1, bottom = -1;  // right and bottom inclusive
};
// The pixels that differ from the background colour.
Box changed(const Picture& p, std::uint32_t background) {
    Box b;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (p[std::size_t(y) * kW + x] != background) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}
}  // namespace

// Red, green and blue are divided by four, rounding down, while alpha is kept: 0x03070B0F gives 0,
// 1 and 2 for the colours and still 0F at the end.
TEST(Overlay, DimmingQuartersEveryChannelAndLeavesTheFrameAlone) {
    struct Case {
        std::uint32_t in, want;
    } cases[] = {
        {0xFFFFFFFF, 0x3F3F3FFF}, {0x000000FF, 0x000000FF}, {0x80402000, 0x20100800}, {0x03070B0F, 0x0001020F},
    };
    Picture frame(std::size_t(kW) * kH);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = cases[i % std::size(cases)].in;
    // Compared after the call, to show that overlay_dim writes to its second argument only.
    const Picture before = frame;
    Picture out(frame.size());
    overlay_dim(frame.data(), out.data());
    EXPECT_EQ(frame, before);
    // ASSERT stops at the first wrong pixel instead of reporting a whole picture of them.
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], cases[i % std::size(cases)].want) << "pixel " << i;
}

// White text on black is the font's alpha, glyph for glyph.
TEST(Overlay, TextIsTheFontsGlyphsAtTheirPlaces) {
    std::vector<std::uint32_t> sheet;
    int sheet_w = 0, sheet_h = 0;
    ASSERT_TRUE(platform_read_png(font_png, font_png_size, sheet, sheet_w, sheet_h));
    const std::string text = "Vol 7%";
    // On opaque black, white blended by alpha leaves the alpha itself in each colour channel, so
    // the result can be read straight from the sheet.
    Picture p = filled(0x000000FF);
    const int x0 = 100, y0 = 50;
    overlay_text(p.data(), x0, y0, text);
    EXPECT_EQ(overlay_text_width(text), int(text.size()) * glyph_width);
    int lit = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < glyph_height; ++row)
            for (int col = 0; col < glyph_width; ++col) {
                // The sheet holds its glyphs side by side in code order from first_glyph_code, so
                // a character's code gives its column directly.
                const int gx = (text[i] - first_glyph_code) * glyph_width + col;
                const std::uint32_t alpha = sheet[std::size_t(row) * sheet_w + gx] & 0xFF;
                // The multiplication copies alpha into the three colour bytes: 0x80 becomes
                // 0x80808000, and the OR makes it 0x808080FF.
                const std::uint32_t want = alpha * 0x01010100 | 0xFF;  // white over black, by alpha
                const std::uint32_t got = p[std::size_t(y0 + row) * kW + x0 + int(i) * glyph_width + col];
                EXPECT_EQ(got, want) << "'" << text[i] << "' at " << col << ", " << row;
                // Counts inked pixels, so that a blank sheet matching a blank picture can't pass.
                lit += alpha != 0;
            }
    EXPECT_GT(lit, 0);
    // The loop above looks only inside the text's cells; the box shows that nothing was drawn
    // outside them.
    const Box box = changed(p, 0x000000FF);
    EXPECT_GE(box.left, x0);
    EXPECT_LT(box.right, x0 + overlay_text_width(text));
    EXPECT_GE(box.top, y0);
    EXPECT_LT(box.bottom, y0 + glyph_height);
}

TEST(Overlay, TextOffThePictureIsCutAndUnknownCharactersShowAsQuestionMarks) {
    Picture unknown = filled(0x000000FF), question = filled(0x000000FF);
    // One control code and one byte above ASCII: each byte takes a cell of its own and shows as a
    // question mark.
    overlay_text(unknown.data(), 10, 10, "\x01\xC3");
    overlay_text(question.data(), 10, 10, "??");
    EXPECT_EQ(unknown, question);
    // Half a glyph over the right edge and half over the bottom: the part
    // inside is the glyph's own, the rest is cut.
    Picture whole = filled(0x000000FF), edge = filled(0x000000FF);
    overlay_text(whole.data(), 0, 0, "M");
    // Here the glyph's upper left quarter stays in the picture, in its lower right corner; the
    // next call leaves the lower right quarter in the upper left corner. The loop compares both
    // with the uncut glyph.
    overlay_text(edge.data(), kW - glyph_width / 2, kH - glyph_height / 2, "M");
    overlay_text(edge.data(), -glyph_width / 2, -glyph_height / 2, "M");
    int lit = 0;
    for (int row = 0; row < glyph_height / 2; ++row)
        for (int col = 0; col < glyph_width / 2; ++col) {
            EXPECT_EQ(edge[std::size_t(kH - glyph_height / 2 + row) * kW + kW - glyph_width / 2 + col],
                      whole[std::size_t(row) * kW + col]);
            EXPECT_EQ(edge[std::size_t(row) * kW + col],
                      whole[std::size_t(row + glyph_height / 2) * kW + col + glyph_width / 2]);
            lit += whole[std::size_t(row) * kW + col] != 0x000000FF;
        }
    EXPECT_GT(lit, 0);
}

TEST(Overlay, BannerDarkensItsBandOnlyAndCentresTheText) {
    const std::uint32_t ground = 0xFFFFFFFF;
    Picture p = filled(ground);
    const std::string text = "Muted";
    const int top = 300;
    overlay_banner(p.data(), top, text);
    const Box band = changed(p, ground);
    // Eight pixels of band on each side of the text.
    const int band_w = overlay_text_width(text) + 16;
    EXPECT_EQ(band.left, (kW - band_w) / 2);
    EXPECT_EQ(band.right, (kW - band_w) / 2 + band_w - 1);
    EXPECT_EQ(band.top, top);
    EXPECT_EQ(band.bottom, top + kBannerHeight - 1);
    // White glyphs on the darkened band: the brightest pixels are the text.
    Box lit;
    // The top byte is red; above 0xC0 counts as text, so the darkened band itself has to stay at
    // or below that.
    for (int y = band.top; y <= band.bottom; ++y)
        for (int x = band.left; x <= band.right; ++x)
            if ((p[std::size_t(y) * kW + x] >> 24) > 0xC0) {
                lit.left = std::min(lit.left, x);
                lit.right = std::max(lit.right, x);
            }
    // Without a bright pixel the box is still inside out and its middle would mean nothing.
    ASSERT_LE(lit.left, lit.right);
    EXPECT_NEAR((lit.left + lit.right) / 2.0, kW / 2.0, glyph_width);
}
