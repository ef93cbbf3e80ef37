/*
 * Copies and enlarges pictures pixel by pixel. blit replaces and never blends, even for half-clear
 * pixels; enlarge at factor 3 fills output columns 0 to 2 from source column 0.
 */
#include "image.h"

void blit(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            const Rgba& p = src.at(sx, sy);
            if (p.a != 0 && dst.contains(x + sx, y + sy))
                dst.at(x + sx, y + sy) = p;
        }
}

Image enlarge(const Image& src, int factor) {
    Image out(src.width * factor, src.height * factor, Rgba{});
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.at(x, y) = src.at(x / factor, y / factor);
    return out;
}
