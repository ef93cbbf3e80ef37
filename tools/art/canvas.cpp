/*
 * Draws shapes into one rectangle of an image, in coordinates counted from the rectangle's
 * top-left corner. The drawing shapes end in put, which drops pixels outside the rectangle, so
 * they may run over its borders. Ellipses, strokes and polygons test each pixel by its centre,
 * half a pixel in from its corner. edge, mirror and recolour work on what is already painted and
 * so belong after the shapes they change.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

void Canvas::put(int x, int y, Rgba colour) {
    if (inside(x, y))
        image_.at(x0_ + x, y0_ + y) = colour;
}

void Canvas::rect(int x, int y, int w, int h, char key) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            dot(xx, yy, key);
}

void Canvas::erase(int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            put(xx, yy, Rgba{});
}

void Canvas::frame(int x, int y, int w, int h, char key) {
    rect(x, y, w, 1, key);
    rect(x, y + h - 1, w, 1, key);
    rect(x, y, 1, h, key);
    rect(x + w - 1, y, 1, h, key);
}

// Starts one pixel in, which leaves the outermost ring for a frame. The dark bands come last and
// win the corners they share with the light ones.
void Canvas::bevel(int thickness, char light, char dark) {
    rect(1, 1, w_ - 2, thickness, light);
    rect(1, 1, thickness, h_ - 2, light);
    rect(1, h_ - 1 - thickness, w_ - 2, thickness, dark);
    rect(w_ - 1 - thickness, 1, thickness, h_ - 2, dark);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, char key) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                dot(x, y, key);
        }
}

void Canvas::stroke(Point a, Point b, double radius, char key) {
    const double vx = b.x - a.x, vy = b.y - a.y, length2 = vx * vx + vy * vy;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
            // t is the nearest place on the segment, held to 0..1 so that the ends come out round.
            // A segment of no length uses t = 0 and gives a disc around a.
            double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
            double dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= radius * radius)
                dot(x, y, key);
        }
}

// Bresenham's line, both ends included. From (0, 0) to (3, 1) it dots (0, 0), (1, 0), (2, 1) and
// (3, 1). Both tests use the error taken before either step, so one round can move diagonally.
void Canvas::line(int x0, int y0, int x1, int y1, char key) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        dot(x0, y0, key);
        if (x0 == x1 && y0 == y1)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Canvas::polygon(const std::vector<Point>& corners, char key) {
    const std::size_t n = corners.size();
    for (int y = 0; y < h_; ++y) {
        const double cy = y + 0.5;
        for (int x = 0; x < w_; ++x) {
            const double cx = x + 0.5;
            bool in = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const Point& p = corners[i];
                const Point& q = corners[j];
                // Even-odd rule: each side crossed to the right of the centre flips the result.
                // The first comparison rules out level sides, so the division is never by zero.
                if ((p.y > cy) != (q.y > cy) && cx < (q.x - p.x) * (cy - p.y) / (q.y - p.y) + p.x)
                    in = !in;
            }
            if (in)
                dot(x, y, key);
        }
    }
}

void Canvas::grid(int x, int y, const PixelGrid& grid, bool mirrored) {
    for (int gy = 0; gy < grid.height; ++gy)
        for (int gx = 0; gx < grid.width; ++gx) {
            const char key = grid.key(mirrored ? grid.width - 1 - gx : gx, gy);
            // The palette's colour for '.' is clear, so dotting it would erase what lies
            // underneath.
            if (key != '.')
                dot(x + gx, y + gy, key);
        }
}

void Canvas::edge(char key) {
    // Gathered before painting, so that the test sees the shape unchanged.
    std::vector<std::pair<int, int>> rim;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!clear(x, y) && (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                rim.emplace_back(x, y);
    for (auto [x, y] : rim)
        dot(x, y, key);
}

// On a layer of its own, edge sees this part alone; drawn directly, the part would get no outline
// where it overlaps earlier paint. The layer has the canvas's size, so draw uses the same
// coordinates.
void Canvas::part(const std::function<void(Canvas&)>& draw, char outline) {
    Image layer(w_, h_, Rgba{});
    Canvas scratch(layer, 0, 0, w_, h_, palette_);
    draw(scratch);
    scratch.edge(outline);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (layer.at(x, y).a != 0)
                put(x, y, layer.at(x, y));
}

void Canvas::mirror() {
    // Stopping at half the width swaps each pair once; the middle column of an odd width stays
    // put.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_ / 2; ++x)
            std::swap(image_.at(x0_ + x, y0_ + y), image_.at(x0_ + w_ - 1 - x, y0_ + y));
}

void Canvas::recolour(char from, char to) {
    // Pixels are matched by colour, so another key with the same colour is changed too.
    const Rgba source = palette_[from];
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!clear(x, y) && pixel(x, y) == source)
                dot(x, y, to);
}
