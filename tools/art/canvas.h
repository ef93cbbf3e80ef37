// Drawing into one sprite rectangle of a sheet. Everything is clipped to the
// rectangle, and colours are palette keys, so every sheet shares one palette.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "art_sources.h"
#include "image.h"

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(Image& image, int x, int y, int w, int h, const Palette& palette)
        : image_(image), x0_(x), y0_(y), w_(w), h_(h), palette_(palette) {}

    int width() const { return w_; }
    int height() const { return h_; }
    const Palette& palette() const { return palette_; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    bool clear(int x, int y) const { return !inside(x, y) || pixel(x, y).a == 0; }
    Rgba pixel(int x, int y) const { return image_.at(x0_ + x, y0_ + y); }
    void put(int x, int y, Rgba colour);
    void dot(int x, int y, char key) { put(x, y, palette_[key]); }

    void rect(int x, int y, int w, int h, char key);
    void erase(int x, int y, int w, int h);
    void frame(int x, int y, int w, int h, char key);
    // Lit from the top left: bands of `thickness` along the rectangle's inner edges.
    void bevel(int thickness, char light, char dark);
    // Pixel centres inside the ellipse of centre (cx, cy) and radii (rx, ry).
    void ellipse(double cx, double cy, double rx, double ry, char key);
    // Pixel centres within distance `radius` of the segment.
    void stroke(Point a, Point b, double radius, char key);
    void line(int x0, int y0, int x1, int y1, char key);
    void polygon(const std::vector<Point>& corners, char key);
    // Keys of the grid at (x, y); '.' leaves the pixel as it is.
    void grid(int x, int y, const PixelGrid& grid, bool mirrored = false);

    // Turns every drawn pixel that touches a clear pixel or the rectangle's
    // edge into `key`: the outline sits inside the shape.
    void edge(char key);
    // Paints a part on its own clear layer, gives it an edge, then lays it on top.
    void part(const std::function<void(Canvas&)>& draw, char outline = 'k');
    // Flips the rectangle left to right.
    void mirror();
    // Recolours every pixel of one key into another.
    void recolour(char from, char to);

private:
    Image& image_;
    int x0_, y0_, w_, h_;
    const Palette& palette_;
};
