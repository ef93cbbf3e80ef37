// Text and dimming over a copy of the frame.
#include "overlay.h"

#include <algorithm>
#include <vector>

#include "assets.h"
#include "platform.h"
#include "sprite_table.h"

namespace {
struct Font {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
};

const Font& font() {
    static const Font loaded = [] {
        Font f;
        if (!platform_read_png(font_png, font_png_size, f.pixels, f.w, f.h)) f = Font{};
        return f;
    }();
    return loaded;
}

// src over dst, both 0xRRGGBBAA, by src's alpha; the picture stays opaque.
std::uint32_t blend(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src & 0xFF;
    std::uint32_t out = 0xFF;
    for (int shift = 8; shift <= 24; shift += 8) {
        const std::uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

std::uint32_t darken(std::uint32_t p, int numerator, int denominator) {
    std::uint32_t out = p & 0xFF;
    for (int shift = 8; shift <= 24; shift += 8)
        out |= ((p >> shift & 0xFF) * numerator / denominator) << shift;
    return out;
}

// The glyph's pixel in the colour: its white times the colour, its alpha kept.
std::uint32_t tinted(std::uint32_t glyph, std::uint32_t colour) {
    if (colour == kOverlayWhite) return glyph;
    std::uint32_t out = glyph & 0xFF;
    for (int shift = 8; shift <= 24; shift += 8)
        out |= ((glyph >> shift & 0xFF) * (colour >> shift & 0xFF) / 255) << shift;
    return out;
}

void draw_glyph(std::uint32_t* picture, int x, int y, unsigned char code, std::uint32_t colour, int zoom) {
    const Font& f = font();
    int index = int(code) - first_glyph_code;
    if (index < 0 || index >= glyph_count) index = '?' - first_glyph_code;
    const int gx = index * glyph_width;
    if (gx + glyph_width > f.w || glyph_height > f.h) return;
    for (int row = 0; row < glyph_height * zoom; ++row) {
        const int py = y + row;
        if (py < 0 || py >= kOverlayHeight) continue;
        for (int col = 0; col < glyph_width * zoom; ++col) {
            const int px = x + col;
            if (px < 0 || px >= kOverlayWidth) continue;
            const std::uint32_t g = tinted(f.pixels[std::size_t(row / zoom) * f.w + gx + col / zoom], colour);
            std::uint32_t& dst = picture[std::size_t(py) * kOverlayWidth + px];
            dst = blend(dst, g);
        }
    }
}
}  // namespace

void overlay_dim(const std::uint32_t* frame, std::uint32_t* out) {
    for (int i = 0; i < kOverlayWidth * kOverlayHeight; ++i) out[i] = darken(frame[i], 1, 4);
}

int overlay_text_width(std::string_view text, int zoom) { return int(text.size()) * glyph_width * zoom; }

void overlay_text(std::uint32_t* picture, int x, int y, std::string_view text, std::uint32_t colour, int zoom) {
    for (std::size_t i = 0; i < text.size(); ++i)
        draw_glyph(picture, x + int(i) * glyph_width * zoom, y, static_cast<unsigned char>(text[i]), colour, zoom);
}

void overlay_fill(std::uint32_t* picture, int x, int y, int w, int h, std::uint32_t colour) {
    for (int py = std::max(y, 0); py < std::min(y + h, kOverlayHeight); ++py)
        for (int px = std::max(x, 0); px < std::min(x + w, kOverlayWidth); ++px) {
            std::uint32_t& p = picture[std::size_t(py) * kOverlayWidth + px];
            p = blend(p, colour);
        }
}

void overlay_banner(std::uint32_t* picture, int y, std::string_view text) {
    const int width = std::min(kOverlayWidth, overlay_text_width(text) + 16);
    const int x0 = (kOverlayWidth - width) / 2;
    for (int py = std::max(y, 0); py < std::min(y + kBannerHeight, kOverlayHeight); ++py)
        for (int px = x0; px < x0 + width; ++px) {
            std::uint32_t& p = picture[std::size_t(py) * kOverlayWidth + px];
            p = darken(p, 1, 4);
        }
    overlay_text(picture, (kOverlayWidth - overlay_text_width(text)) / 2, y + (kBannerHeight - glyph_height) / 2,
                 text);
}
