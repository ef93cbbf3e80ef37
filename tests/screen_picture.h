// What a screen should look like, composed from the sprites' and the font's
// own pixels over a known background and compared with a presented frame's
// play area. Partly transparent texels may be off by the software blend's
// rounding, up to 3 per channel and blend.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "grrlib.h"
#include "main.h"

namespace screen_picture {

constexpr int kAreaX = 80, kAreaY = 30, kAreaW = 480, kAreaH = 420;

inline int channel(std::uint32_t c, int shift) { return int(c >> shift) & 0xFF; }

class Picture {
public:
    // A play area filled with one colour.
    explicit Picture(std::uint32_t background)
        : pixels_(std::size_t(kAreaW) * kAreaH, background | 0xFF), blends_(pixels_.size(), 0) {}

    // The play area of a 640x480 frame, as the background to draw over.
    explicit Picture(const std::uint32_t* frame) : pixels_(std::size_t(kAreaW) * kAreaH), blends_(pixels_.size(), 0) {
        for (int y = 0; y < kAreaH; ++y)
            for (int x = 0; x < kAreaW; ++x) pixels_[index(x, y)] = at(frame, x, y);
    }

    void sprite(const GRRLIB_texImg* s, int x, int y) {
        ASSERT_NE(s, nullptr) << "no sprite for the picture at (" << x << ", " << y << ")";
        for (int j = 0; j < int(s->h); ++j)
            for (int i = 0; i < int(s->w); ++i) blend(x + i, y + j, s->pixels[std::size_t(j) * s->w + i]);
    }

    // One 8x16 cell per byte; bytes without a glyph leave their cell alone.
    void text(const std::string& t, int x, int y, std::uint32_t color) {
        const GRRLIB_texImg* font = tex_font;
        ASSERT_NE(font, nullptr);
        for (std::size_t k = 0; k < t.size(); ++k) {
            const int code = static_cast<unsigned char>(t[k]);
            if (code < 32 || code > 127) continue;
            const int tile = code - 32;
            const int left = int(tile % font->nbtilew * font->tilew), top = int(tile / font->nbtilew * font->tileh);
            for (int j = 0; j < int(font->tileh); ++j)
                for (int i = 0; i < int(font->tilew); ++i) {
                    const std::uint32_t texel = font->pixels[std::size_t(top + j) * font->w + left + i];
                    blend(x + int(k) * int(font->tilew) + i, y + j, modulate(texel, color));
                }
        }
    }

    ::testing::AssertionResult matches(const std::uint32_t* frame) const {
        int wrong = 0;
        std::string first;
        for (int y = 0; y < kAreaH; ++y)
            for (int x = 0; x < kAreaW; ++x) {
                if (close(at(frame, x, y), pixels_[index(x, y)], 3 * blends_[index(x, y)])) continue;
                if (wrong++ == 0)
                    first = "first at play-area (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
    }

private:
    static std::size_t index(int x, int y) { return std::size_t(y) * kAreaW + x; }
    static std::uint32_t at(const std::uint32_t* frame, int x, int y) {
        return frame[std::size_t(kAreaY + y) * GRRLIB_FRAME_W + kAreaX + x];
    }
    static std::uint32_t modulate(std::uint32_t texel, std::uint32_t color) {
        std::uint32_t out = 0;
        for (int shift : {24, 16, 8, 0})
            out |= std::uint32_t(channel(texel, shift) * channel(color, shift) / 255) << shift;
        return out;
    }
    static bool close(std::uint32_t a, std::uint32_t b, int tolerance) {
        for (int shift : {24, 16, 8})
            if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
        return true;
    }

    void blend(int x, int y, std::uint32_t texel) {
        if (x < 0 || y < 0 || x >= kAreaW || y >= kAreaH) return;
        const int a = channel(texel, 0);
        if (a == 0) return;
        std::uint32_t& p = pixels_[index(x, y)];
        std::uint32_t out = 0xFF;
        for (int shift : {24, 16, 8})
            out |= std::uint32_t((channel(texel, shift) * a + channel(p, shift) * (255 - a) + 127) / 255) << shift;
        p = out;
        if (a != 255) ++blends_[index(x, y)];
    }

    std::vector<std::uint32_t> pixels_;
    std::vector<int> blends_;
};

}  // namespace screen_picture
