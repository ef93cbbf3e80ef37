// An RGBA picture and a clipped drawing view into part of it.
#pragma once

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Copies src onto dst at (x, y), skipping clear pixels; src may hang over dst's edges.
void blit(Image& dst, const Image& src, int x, int y);
// Nearest-neighbour enlargement by a whole factor.
Image enlarge(const Image& src, int factor);
