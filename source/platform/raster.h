// Our own rasteriser: fills, lines, fans and sprite blits straight into a
// 32-bit picture in memory, pixels packed 0xRRGGBBAA. Nothing here knows a
// window or a library; no call allocates except building a run table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A coordinate truncated toward zero to whole pixels, held to +-2^24 so
// that sums of them stay inside an int. (Here, as every call makes it.)
inline int whole_pixels(float v) {
    constexpr float kFar = 1 << 24;
    if (!(v > -kFar)) return -(1 << 24); // NaN too
    if (v > kFar) return 1 << 24;
    return int(v);
}

// The part of r inside the clip rectangle c (empty: w or h 0).
inline Rect clipped(Rect a, Rect b) {
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const int ax = a.x + a.w, bx = b.x + b.w, ay = a.y + a.h, by = b.y + b.h;
    const int x1 = ax < bx ? ax : bx, y1 = ay < by ? ay : by;
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A picture to draw into; `clip` always lies inside it. Every drawing but a
// line is decided pixel by pixel, so a narrower clip leaves the pixels it
// keeps as they would be. A line is cut to `clip` before it is stepped, so
// to redraw only a part of a picture its pixels are held to `limit` as well.
struct Surface {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    Rect clip;
    Rect limit;
};

// Fans keep one span per row in a fixed table: taller pictures are refused.
constexpr int kMaxHeight = 2048;

// A width x height picture over `pixels`, clipped and limited to the whole of it.
Surface make_surface(std::uint32_t* pixels, int width, int height);
// Clips to r within the picture; an empty r (w or h <= 0) clips everything away.
void set_clip(Surface& s, Rect r);

// Colours with alpha 255 are stored; others blend source over destination.
void fill(Surface& s, Rect r, std::uint32_t color);
// One pixel wide from (x1, y1) to (x2, y2), cut to the clip rectangle; the
// end pixel if `last`, if the cut moved the end, or for an opaque line of
// a single pixel.
void line(Surface& s, int x1, int y1, int x2, int y2, std::uint32_t color, bool last);
// Through the points (x, y pairs, truncated to whole pixels): each
// segment's end is the next one's start, and the last point is drawn
// unless it is the first again.
void line_strip(Surface& s, const float* xy, int points, std::uint32_t color);
// A fan of triangles around the first point, filled up to exactly the
// pixels line_strip draws along its border.
void fan(Surface& s, const float* xy, int points, std::uint32_t color);

// The same two, every segment and edge cut to the clip (and limit) as it
// is stepped: what line_strip and fan draw, which take a shorter way for a
// shape lying whole inside. Kept as the plain reference the tests hold
// the short way to.
void line_strip_cut(Surface& s, const float* xy, int points, std::uint32_t color);
void fan_cut(Surface& s, const float* xy, int points, std::uint32_t color);
// The texels of each row of a texture sorted into runs once: transparent
// ones are skipped, opaque ones copied, only the partly transparent blended.
struct Run {
    std::int32_t start, length;
    bool partial;
};
constexpr int kRunBlock = 16;
struct RunTable {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    const std::int32_t* row_first = nullptr; // height + 1 indices into runs
    const Run* runs = nullptr;
    // Per row, per kRunBlock columns: the first run not ending before the
    // block, so that a tile of a sheet finds its runs without a search.
    const std::int32_t* block_first = nullptr;
    int blocks = 0; // per row
};
// Allocates the table (one block, release with free_runs).
RunTable* build_runs(const std::uint32_t* pixels, int width, int height);
void free_runs(RunTable* table);

// The source rectangle src of the texture with its top-left at (x, y),
// mirrored in place as asked; color multiplies the texels (white: as they are).
void blit(Surface& s, const RunTable& tex, Rect src, int x, int y, bool flip_x, bool flip_y,
          std::uint32_t color);
// The source rectangle scaled and turned about the centre of the w x h box at
// (x, y), sampled nearest-neighbour; scales may be negative (mirrored).
void blit_transformed(Surface& s, const RunTable& tex, Rect src, float x, float y, float w, float h,
                      float degrees, bool flip_x, bool flip_y, std::uint32_t color);

}  // namespace raster
