#include "ghost_overlay.h"

#include <algorithm>

#include "overlay.h"

namespace {
// The play area in the picture; the ghost never strays onto the borders.
constexpr int kLeft = 80, kTop = 30, kRight = 560, kBottom = 450;

const std::uint32_t* picture = nullptr;
int picture_w = 0, picture_h = 0;
bool shown = false, mirrored = false;
int at_x = 0, at_y = 0;

// Half the sprite's own alpha, with a pale blue tint so it reads as no hero of the world.
std::uint32_t blend(std::uint32_t under, std::uint32_t over) {
    const std::uint32_t a = (over & 0xFF) / 2;
    std::uint32_t out = 0xFF;
    for (int shift = 8; shift <= 24; shift += 8) {
        const std::uint32_t u = under >> shift & 0xFF;
        const std::uint32_t o = ((over >> shift & 0xFF) * 3 + (shift == 8 ? 255 : 160)) / 4;
        out |= ((u * (255 - a) + o * a + 127) / 255) << shift;
    }
    return out;
}
}  // namespace

void ghost_overlay_picture(const std::uint32_t* pixels, int width, int height) {
    picture = pixels;
    picture_w = width;
    picture_h = height;
}

void ghost_overlay_place(bool show, int x, int y, bool mirror) {
    shown = show && picture;
    at_x = x;
    at_y = y;
    mirrored = mirror;
}

bool ghost_overlay_shown() { return shown; }

void ghost_overlay_draw(std::uint32_t* out) {
    if (!shown) return;
    const int x0 = std::max(kLeft, at_x), x1 = std::min(kRight, at_x + picture_w);
    const int y0 = std::max(kTop, at_y), y1 = std::min(kBottom, at_y + picture_h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int sx = mirrored ? picture_w - 1 - (x - at_x) : x - at_x;
            const std::uint32_t p = picture[(y - at_y) * picture_w + sx];
            if (p & 0xFF) out[y * kOverlayWidth + x] = blend(out[y * kOverlayWidth + x], p);
        }
}
