// The rasteriser. Its arithmetic is the frame's contract: a sprite's
// partly transparent texels blend as (s * a >> 8) + (d * (255 - a) >> 8)
// per colour channel (the alpha channel takes 255 for a), modulated texels
// and translucent fills divide by 255, a line's ends are truncated to
// whole pixels and it is cut to the clip rectangle before it is stepped,
// so that the frames drawn before this rasteriser existed come out again
// bit for bit. Fans are the exception: they are filled from the very
// pixels their outline steps through, so a disc's fill and its rim meet.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace raster {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

std::uint32_t channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

bool inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// A translucent colour over a pixel: the colour premultiplied once, the
// pixel scaled by what the colour leaves of it.
struct Translucent {
    std::uint32_t r, g, b, a, keep;
    explicit Translucent(std::uint32_t c)
        : r(channel(c, 24) * channel(c, 0) / 255), g(channel(c, 16) * channel(c, 0) / 255),
          b(channel(c, 8) * channel(c, 0) / 255), a(channel(c, 0)), keep(255 - channel(c, 0)) {}
    std::uint32_t over(std::uint32_t d) const {
        return (keep * channel(d, 24) / 255 + r) << 24 | (keep * channel(d, 16) / 255 + g) << 16 |
               (keep * channel(d, 8) / 255 + b) << 8 | (keep * channel(d, 0) / 255 + a);
    }
};

void plot(Surface& s, int x, int y, std::uint32_t color) {
    if (!inside(s.clip, x, y) || !inside(s.limit, x, y)) return;
    std::uint32_t& d = s.pixels[std::size_t(y) * s.width + x];
    d = channel(color, 0) == 255 ? color : Translucent(color).over(d);
}

// Plain cached stores, four pixels at a time: a loop of single stores is
// not widened by the compiler at our optimisation level, and the library's
// large fills stream past the cache the next drawing reads. In the browser
// a copy of four pixels becomes four 4-byte stores, so it takes the
// 16-byte store WebAssembly has.
void store_quads(std::uint32_t* p, int n, std::uint32_t color) {
#if defined(__wasm_simd128__)
    const v128_t quad = wasm_i32x4_splat(int(color));
    const auto put = [quad](std::uint32_t* at) { wasm_v128_store(at, quad); };
#else
    const std::uint32_t quad[4] = {color, color, color, color};
    const auto put = [&quad](std::uint32_t* at) { std::memcpy(at, quad, sizeof quad); };
#endif
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        put(p + i);
        put(p + i + 4);
        put(p + i + 8);
        put(p + i + 12);
    }
    for (; i + 4 <= n; i += 4) put(p + i);
    for (; i < n; ++i) p[i] = color;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Where the processor has them, 32-byte stores: a fifth faster over a
// frame's rows than the 16-byte ones every x86-64 has. Same pixels.
__attribute__((target("avx2"))) void store_wide(std::uint32_t* p, int n, std::uint32_t color) {
    const __m256i v = _mm256_set1_epi32(int(color));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 8), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 16), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 24), v);
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    // Leave the wide registers clean before the 16-byte code runs again: a
    // dirty upper half slows every later vector instruction.
    _mm256_zeroupper();
    store_quads(p + i, n - i, color);
}
const bool wide_stores = __builtin_cpu_supports("avx2");
void store(std::uint32_t* p, int n, std::uint32_t color) {
    if (wide_stores && n >= 64) store_wide(p, n, color);
    else store_quads(p, n, color);
}
#else
void store(std::uint32_t* p, int n, std::uint32_t color) { store_quads(p, n, color); }
#endif

void span(Surface& s, int y, int x0, int x1, std::uint32_t color) {
    if (y < s.clip.y || y >= s.clip.y + s.clip.h) return;
    x0 = std::max(x0, s.clip.x);
    x1 = std::min(x1, s.clip.x + s.clip.w);
    if (x1 <= x0) return;
    std::uint32_t* row = s.pixels + std::size_t(y) * s.width;
    if (channel(color, 0) == 255) {
        store(row + x0, x1 - x0, color);
        return;
    }
    const Translucent t(color);
    for (int x = x0; x < x1; ++x) row[x] = t.over(row[x]);
}

// Line ends, toward zero. Held to +-16384 so that the clipping's products
// stay inside an int (no game line comes near).
int to_pixel(float v) { return std::clamp(whole_pixels(v), -16384, 16384); }

// Cuts a line to the rectangle (Cohen-Sutherland on whole pixels); false
// when nothing of it is left.
enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
int outcode(const Rect& r, int x, int y) {
    int code = 0;
    if (y < r.y) code |= kTop;
    else if (y >= r.y + r.h) code |= kBottom;
    if (x < r.x) code |= kLeft;
    else if (x >= r.x + r.w) code |= kRight;
    return code;
}

void cut_end(const Rect& r, int code, int& x, int& y, int x1, int y1, int x2, int y2) {
    const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    if (code & kTop) {
        y = r.y;
        x = x1 + ((x2 - x1) * (y - y1)) / (y2 - y1);
    } else if (code & kBottom) {
        y = bottom;
        x = x1 + ((x2 - x1) * (y - y1)) / (y2 - y1);
    } else if (code & kLeft) {
        x = r.x;
        y = y1 + ((y2 - y1) * (x - x1)) / (x2 - x1);
    } else {
        x = right;
        y = y1 + ((y2 - y1) * (x - x1)) / (x2 - x1);
    }
}

bool clip_line(const Rect& r, int& x1, int& y1, int& x2, int& y2) {
    if (r.w <= 0 || r.h <= 0) return false;
    const int left = r.x, top = r.y, right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    auto in = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    if (in(x1, y1) && in(x2, y2)) return true;
    if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
        (y1 > bottom && y2 > bottom))
        return false;
    if (y1 == y2 || x1 == x2) {
        x1 = std::clamp(x1, left, right), x2 = std::clamp(x2, left, right);
        y1 = std::clamp(y1, top, bottom), y2 = std::clamp(y2, top, bottom);
        return true;
    }
    int code1 = outcode(r, x1, y1), code2 = outcode(r, x2, y2);
    while (code1 || code2) {
        if (code1 & code2) return false;
        int x = 0, y = 0;
        if (code1) {
            cut_end(r, code1, x, y, x1, y1, x2, y2);
            x1 = x, y1 = y;
            code1 = outcode(r, x, y);
        } else {
            cut_end(r, code2, x, y, x1, y1, x2, y2);
            x2 = x, y2 = y;
            code2 = outcode(r, x, y);
        }
    }
    return true;
}

// Steps from (x1, y1) to (x2, y2), one pixel per step along the longer axis.
template <typename Visit>
void bresenham(int x1, int y1, int x2, int y2, bool last, Visit visit) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool wide = dx >= dy;
    const int major = wide ? dx : dy, minor = wide ? dy : dx;
    const int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
    int d = 2 * minor - major;
    int x = x1, y = y1;
    const int pixels = major + (last ? 1 : 0);
    for (int i = 0; i < pixels; ++i) {
        visit(x, y);
        if (d < 0) {
            d += 2 * minor;
            if (wide) x += sx;
            else y += sy;
        } else {
            d += 2 * (minor - major);
            x += sx;
            y += sy;
        }
    }
}

// The fill of a fan: per row, the first and last pixel its border steps through.
struct Spans {
    int lo[kMaxHeight], hi[kMaxHeight];
    int top = kMaxHeight, bottom = -1;

    Spans() { reset(0, kMaxHeight - 1); }
    void reset(int from, int to) {
        for (int y = from; y <= to; ++y) lo[y] = 0x7FFFFFFF, hi[y] = -0x7FFFFFFF;
        top = kMaxHeight, bottom = -1;
    }
    void edge(int height, int x1, int y1, int x2, int y2) {
        bresenham(x1, y1, x2, y2, true, [&](int x, int y) {
            if (y < 0 || y >= height) return;
            lo[y] = std::min(lo[y], x);
            hi[y] = std::max(hi[y], x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        });
    }
    // Fills the rows met and leaves the table empty again.
    void draw(Surface& s, std::uint32_t color) {
        for (int y = top; y <= bottom; ++y)
            if (lo[y] <= hi[y]) span(s, y, lo[y], hi[y] + 1, color);
        reset(top, bottom);
    }
};
Spans spans;

bool convex(const float* xy, int points) {
    int sign = 0;
    // (The next two points wrap round to the first without a division.)
    for (int i = 0, j = 1 % points, k = 2 % points; i < points; ++i) {
        const float* a = xy + 2 * i;
        const float* b = xy + 2 * j;
        const float* c = xy + 2 * k;
        j = j + 1 == points ? 0 : j + 1;
        k = k + 1 == points ? 0 : k + 1;
        const float cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
        const int turn = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (turn == 0) continue;
        if (sign != 0 && turn != sign) return false;
        sign = turn;
    }
    return true;
}

// Fills the polygon through the points from the pixels its border steps through.
void fill_outline(Surface& s, const float* xy, int points, std::uint32_t color) {
    for (int i = 0; i < points; ++i) {
        const float* a = xy + 2 * i;
        const float* b = xy + 2 * (i + 1 == points ? 0 : i + 1);
        spans.edge(s.height, to_pixel(a[0]), to_pixel(a[1]), to_pixel(b[0]), to_pixel(b[1]));
    }
    spans.draw(s, color);
}

// A shape's corners in whole pixels, when there are few enough of them and
// every one lies inside `r`: then every pixel its border or fill reaches
// does, and no clipping can change a pixel of it.
constexpr int kShapePoints = 64;
struct Corners {
    int x[kShapePoints], y[kShapePoints];
};
bool corners_inside(const Rect& r, const float* xy, int points, Corners& c) {
    if (points > kShapePoints || r.w <= 0 || r.h <= 0) return false;
    int x0 = 0x7FFFFFFF, y0 = 0x7FFFFFFF, x1 = -0x7FFFFFFF, y1 = -0x7FFFFFFF;
    for (int i = 0; i < points; ++i) {
        const int x = to_pixel(xy[2 * i]), y = to_pixel(xy[2 * i + 1]);
        c.x[i] = x, c.y[i] = y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return x0 >= r.x && y0 >= r.y && x1 < r.x + r.w && y1 < r.y + r.h;
}

// The rows a convex fan fills, kept by the shape of its corners (as offsets
// from the first): stepping the border is the same at any place, so a
// shape drawn again (the many discs of one size) takes its rows from here.
constexpr int kShapeRows = 64, kShapes = 8;
struct FanShape {
    int points = 0; // 0: unused
    int dx[kShapePoints], dy[kShapePoints];
    int top, rows; // offsets from the first corner's row
    int lo[kShapeRows], hi[kShapeRows];
};
FanShape fan_shapes[kShapes];
int next_fan_shape = 0;

const FanShape* known_fan(const Corners& c, int points) {
    for (const FanShape& f : fan_shapes) {
        if (f.points != points) continue;
        int i = 1;
        while (i < points && f.dx[i] == c.x[i] - c.x[0] && f.dy[i] == c.y[i] - c.y[0]) ++i;
        if (i == points) return &f;
    }
    return nullptr;
}

// Fills a convex fan lying whole inside the clip, its rows from the shape
// seen before or stepped now (and kept).
void fill_inside(Surface& s, const Corners& c, int points, std::uint32_t color) {
    const int x = c.x[0], y = c.y[0];
    if (const FanShape* f = known_fan(c, points)) {
        for (int r = 0; r < f->rows; ++r) span(s, y + f->top + r, x + f->lo[r], x + f->hi[r] + 1, color);
        return;
    }
    for (int i = 0; i < points; ++i) {
        const int j = i + 1 == points ? 0 : i + 1;
        spans.edge(s.height, c.x[i], c.y[i], c.x[j], c.y[j]);
    }
    const int rows = spans.bottom - spans.top + 1;
    if (rows > 0 && rows <= kShapeRows) {
        FanShape& f = fan_shapes[next_fan_shape];
        next_fan_shape = (next_fan_shape + 1) % kShapes;
        f.points = points;
        for (int i = 0; i < points; ++i) f.dx[i] = c.x[i] - x, f.dy[i] = c.y[i] - y;
        f.top = spans.top - y;
        f.rows = rows;
        for (int r = 0; r < rows; ++r) {
            const int lo = spans.lo[spans.top + r], hi = spans.hi[spans.top + r];
            if (lo > hi) f.points = 0; // a row the border missed: not kept
            f.lo[r] = lo - x, f.hi[r] = hi - x;
        }
    }
    spans.draw(s, color);
}

// A strip lying whole inside the clip and the limit: each segment stepped
// straight into the pixels, the very ones line() would draw uncut (a level
// or upright run is the same pixels stepped one by one).
void strip_inside(Surface& s, const Corners& c, int points, std::uint32_t color) {
    const bool opaque = channel(color, 0) == 255;
    const Translucent t(color);
    std::uint32_t* const pixels = s.pixels;
    const std::size_t width = std::size_t(s.width);
    const auto put = [&](int x, int y) {
        std::uint32_t& d = pixels[std::size_t(y) * width + x];
        d = opaque ? color : t.over(d);
    };
    for (int i = 0; i + 1 < points; ++i) {
        const int x1 = c.x[i], y1 = c.y[i], x2 = c.x[i + 1], y2 = c.y[i + 1];
        bresenham(x1, y1, x2, y2, opaque && x1 == x2 && y1 == y2, put);
    }
    const int n = points - 1;
    if (c.x[n] != c.x[0] || c.y[n] != c.y[0]) put(c.x[n], c.y[n]);
}

// Texel over pixel, unmodulated (opaque texels are copied as they are).
std::uint32_t over(std::uint32_t t, std::uint32_t d) {
    const std::uint32_t a = channel(t, 0), keep = 255 - a;
    return ((channel(t, 24) * a >> 8) + (channel(d, 24) * keep >> 8)) << 24 |
           ((channel(t, 16) * a >> 8) + (channel(d, 16) * keep >> 8)) << 16 |
           ((channel(t, 8) * a >> 8) + (channel(d, 8) * keep >> 8)) << 8 |
           ((a * 255 >> 8) + (channel(d, 0) * keep >> 8));
}

// Texel multiplied by a colour, then over the pixel.
std::uint32_t over_modulated(std::uint32_t t, std::uint32_t d, std::uint32_t m) {
    std::uint32_t a = channel(t, 0);
    if (channel(m, 0) != 255) a = a * channel(m, 0) / 255;
    std::uint32_t out = 0;
    for (int shift = 24; shift >= 8; shift -= 8) {
        std::uint32_t c = channel(t, shift);
        if ((m | 0xFF) != kWhite) c = c * channel(m, shift) / 255;
        if (a < 255) c = c * a / 255;
        out |= (c + (255 - a) * channel(d, shift) / 255) << shift;
    }
    return out | (a + (255 - a) * channel(d, 0) / 255);
}

#if defined(__wasm_simd128__)
// In the browser the library's copy moves four bytes a step, and so would
// a copy of four texels: the 16-byte loads and stores WebAssembly has, the
// last four texels of a run moved again rather than one at a time.
void copy(std::uint32_t* d, const std::uint32_t* t, int n) {
    if (n < 4) {
        for (int i = 0; i < n; ++i) d[i] = t[i];
        return;
    }
    for (int i = 0; i + 4 < n; i += 4) wasm_v128_store(d + i, wasm_v128_load(t + i));
    wasm_v128_store(d + n - 4, wasm_v128_load(t + n - 4));
}
// A mirrored run: d[-k] = t[k], four texels turned round a step.
void copy_mirrored(std::uint32_t* d, const std::uint32_t* t, int n) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const v128_t four = wasm_v128_load(t + k);
        wasm_v128_store(d - k - 3, wasm_i32x4_shuffle(four, four, 3, 2, 1, 0));
    }
    for (; k < n; ++k) d[-k] = t[k];
}
#else
// A sprite's opaque run, copied in place: runs are short, so four texels
// per move without the cost of a call to the library's copy.
void copy(std::uint32_t* d, const std::uint32_t* t, int n) {
    if (n >= 16) {
        std::memcpy(d, t, std::size_t(n) * sizeof *t);
        return;
    }
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(d + i, t + i, 4 * sizeof *t);
    for (; i < n; ++i) d[i] = t[i];
}
// A mirrored run: d[-k] = t[k].
void copy_mirrored(std::uint32_t* d, const std::uint32_t* t, int n) { std::reverse_copy(t, t + n, d - (n - 1)); }
#endif

// The runs of one texture row that fall in columns [from, to).
std::pair<const Run*, const Run*> runs_in(const RunTable& tex, int row, int from) {
    const Run* first = tex.runs + tex.row_first[row];
    const Run* end = tex.runs + tex.row_first[row + 1];
    // A whole sprite starts at its first run; a tile of a sheet looks its own up.
    if (first != end && first->start + first->length <= from) {
        first = tex.runs + tex.block_first[std::size_t(row) * tex.blocks + from / kRunBlock];
        while (first != end && first->start + first->length <= from) ++first;
    }
    return {first, end};
}

template <bool kFlip>
void blit_row(std::uint32_t* out, const RunTable& tex, int row, int from, int to, int origin,
              std::uint32_t color) {
    // out[origin +- column] receives texel column.
    const std::uint32_t* texels = tex.pixels + std::size_t(row) * tex.width;
    auto [run, end] = runs_in(tex, row, from);
    for (; run != end && run->start < to; ++run) {
        const int a = std::max(run->start, from), b = std::min(run->start + run->length, to);
        std::uint32_t* d = kFlip ? out + (origin - a) : out + (origin + a);
        const std::uint32_t* t = texels + a;
        const int n = b - a;
        constexpr int step = kFlip ? -1 : 1;
        if (color != kWhite) {
            for (int k = 0; k < n; ++k) d[k * step] = over_modulated(t[k], d[k * step], color);
        } else if (!run->partial) {
            if (kFlip) copy_mirrored(d, t, n);
            else copy(d, t, n);
        } else {
            for (int k = 0; k < n; ++k) d[k * step] = over(t[k], d[k * step]);
        }
    }
}

// A row of a sprite that lies whole inside the clip rectangle: every run
// goes in as it is, with no cut at either end.
template <bool kFlip>
void blit_row_whole(std::uint32_t* out, const RunTable& tex, int row, int origin) {
    const std::uint32_t* texels = tex.pixels + std::size_t(row) * tex.width;
    const Run* run = tex.runs + tex.row_first[row];
    const Run* end = tex.runs + tex.row_first[row + 1];
    for (; run != end; ++run) {
        const int a = run->start, n = run->length;
        const std::uint32_t* t = texels + a;
        if (kFlip) {
            std::uint32_t* d = out + (origin - a);
            if (!run->partial) copy_mirrored(d, t, n);
            else
                for (int k = 0; k < n; ++k) d[-k] = over(t[k], d[-k]);
        } else {
            std::uint32_t* d = out + (origin + a);
            if (!run->partial) copy(d, t, n);
            else
                for (int k = 0; k < n; ++k) d[k] = over(t[k], d[k]);
        }
    }
}

}  // namespace

Surface make_surface(std::uint32_t* pixels, int width, int height) {
    if (height > kMaxHeight) {
        std::fprintf(stderr, "raster: a picture %d rows high is cut to the %d rows a fan can fill\n", height,
                     kMaxHeight);
        height = kMaxHeight;
    }
    return Surface{pixels, width, height, Rect{0, 0, width, height}, Rect{0, 0, width, height}};
}

void set_clip(Surface& s, Rect r) { s.clip = clipped(r, Rect{0, 0, s.width, s.height}); }

void fill(Surface& s, Rect r, std::uint32_t color) {
    const Rect c = clipped(r, s.clip);
    for (int y = c.y; y < c.y + c.h; ++y) span(s, y, c.x, c.x + c.w, color);
}

void line(Surface& s, int x1, int y1, int x2, int y2, std::uint32_t color, bool last) {
    const int end_x = x2, end_y = y2;
    if (!clip_line(s.clip, x1, y1, x2, y2)) return;
    // An end cut off at the edge is not the next segment's start: draw it.
    // So is an opaque line of one pixel (a translucent one draws nothing).
    last = last || x2 != end_x || y2 != end_y || (channel(color, 0) == 255 && x1 == x2 && y1 == y2);
    // Level and upright lines (every outline the game draws) step through
    // a plain run of pixels: filled as one, each pixel once as before.
    if (y1 == y2 || x1 == x2) {
        const bool level = y1 == y2;
        const int from = level ? x1 : y1, to = level ? x2 : y2;
        const int count = std::abs(to - from) + (last ? 1 : 0);
        const int first = from <= to ? from : from - count + 1;
        const Rect run = level ? Rect{first, y1, count, 1} : Rect{x1, first, 1, count};
        Surface limited = s;
        limited.clip = clipped(s.clip, s.limit);
        fill(limited, run, color);
        return;
    }
    bresenham(x1, y1, x2, y2, last, [&](int x, int y) { plot(s, x, y, color); });
}

void line_strip(Surface& s, const float* xy, int points, std::uint32_t color) {
    if (points < 2) return;
    Corners c;
    if (corners_inside(clipped(s.clip, s.limit), xy, points, c)) {
        strip_inside(s, c, points, color);
        return;
    }
    line_strip_cut(s, xy, points, color);
}

void line_strip_cut(Surface& s, const float* xy, int points, std::uint32_t color) {
    if (points < 2) return;
    for (int i = 0; i + 1 < points; ++i)
        line(s, to_pixel(xy[2 * i]), to_pixel(xy[2 * i + 1]), to_pixel(xy[2 * i + 2]), to_pixel(xy[2 * i + 3]),
             color, false);
    // The last point, unless the strip closes on its first (drawn once).
    const int n = 2 * (points - 1);
    const int x = to_pixel(xy[n]), y = to_pixel(xy[n + 1]);
    if (x != to_pixel(xy[0]) || y != to_pixel(xy[1])) plot(s, x, y, color);
}

void fan(Surface& s, const float* xy, int points, std::uint32_t color) {
    if (points < 3) return;
    // Convex (every disc): the triangles around the first point cover
    // exactly what the border bounds.
    Corners c;
    if (corners_inside(s.clip, xy, points, c) && convex(xy, points)) {
        fill_inside(s, c, points, color);
        return;
    }
    fan_cut(s, xy, points, color);
}

void fan_cut(Surface& s, const float* xy, int points, std::uint32_t color) {
    if (points < 3) return;
    if (convex(xy, points)) {
        fill_outline(s, xy, points, color);
        return;
    }
    for (int i = 1; i + 1 < points; ++i) {
        const float triangle[6] = {xy[0], xy[1], xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]};
        fill_outline(s, triangle, 3, color);
    }
}

RunTable* build_runs(const std::uint32_t* pixels, int width, int height) {
    auto kind = [&](int x, int y) {
        const std::uint32_t a = pixels[std::size_t(y) * width + x] & 0xFF;
        return a == 0 ? 0 : a == 255 ? 1 : 2;
    };
    std::size_t count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (kind(x, y) != 0 && (x == 0 || kind(x - 1, y) != kind(x, y))) ++count;
    const int blocks = (width + kRunBlock - 1) / kRunBlock;
    const std::size_t rows_bytes = sizeof(std::int32_t) * (std::size_t(height) + 1);
    const std::size_t blocks_bytes = sizeof(std::int32_t) * std::size_t(height) * std::size_t(blocks);
    const std::size_t runs_at =
        (sizeof(RunTable) + rows_bytes + blocks_bytes + alignof(Run) - 1) / alignof(Run) * alignof(Run);
    char* block = static_cast<char*>(::operator new(runs_at + sizeof(Run) * count));
    auto* table = new (block) RunTable;
    auto* row_first = reinterpret_cast<std::int32_t*>(block + sizeof(RunTable));
    auto* block_first = row_first + height + 1;
    auto* runs = reinterpret_cast<Run*>(block + runs_at);
    std::size_t n = 0;
    for (int y = 0; y < height; ++y) {
        row_first[y] = std::int32_t(n);
        for (int x = 0; x < width;) {
            const int k = kind(x, y);
            int end = x + 1;
            while (end < width && kind(end, y) == k) ++end;
            if (k != 0) runs[n++] = Run{x, end - x, k == 2};
            x = end;
        }
    }
    row_first[height] = std::int32_t(n);
    for (int y = 0; y < height; ++y) {
        std::int32_t r = row_first[y];
        for (int b = 0; b < blocks; ++b) {
            while (r < row_first[y + 1] && runs[r].start + runs[r].length <= b * kRunBlock) ++r;
            block_first[std::size_t(y) * blocks + b] = r;
        }
    }
    *table = RunTable{pixels, width, height, row_first, runs, block_first, blocks};
    return table;
}

void free_runs(RunTable* table) {
    if (!table) return;
    table->~RunTable();
    ::operator delete(static_cast<void*>(table));
}

void blit(Surface& s, const RunTable& tex, Rect src, int x, int y, bool flip_x, bool flip_y,
          std::uint32_t color) {
    // A source rectangle reaching past the texture keeps its texels where they are.
    const Rect inner = clipped(src, Rect{0, 0, tex.width, tex.height});
    if (inner.w <= 0 || inner.h <= 0) return;
    x += flip_x ? (src.x + src.w) - (inner.x + inner.w) : inner.x - src.x;
    y += flip_y ? (src.y + src.h) - (inner.y + inner.h) : inner.y - src.y;
    src = inner;
    const Rect dst = clipped(Rect{x, y, src.w, src.h}, s.clip);
    if (dst.w <= 0 || dst.h <= 0) return;
    // Texel columns [from, to) land in the clipped rows.
    const int from = flip_x ? src.x + (x + src.w) - (dst.x + dst.w) : src.x + dst.x - x;
    const int to = from + dst.w;
    // Unmodulated, all the texture's columns and none cut off: the runs
    // need no cutting, which is most of what the game draws.
    if (color == kWhite && dst.w == src.w && src.x == 0 && src.w == tex.width) {
        for (int row = dst.y; row < dst.y + dst.h; ++row) {
            const int j = row - y;
            const int texel_row = src.y + (flip_y ? src.h - 1 - j : j);
            std::uint32_t* out = s.pixels + std::size_t(row) * s.width;
            if (flip_x) blit_row_whole<true>(out, tex, texel_row, x + src.w - 1);
            else blit_row_whole<false>(out, tex, texel_row, x);
        }
        return;
    }
    for (int row = dst.y; row < dst.y + dst.h; ++row) {
        const int j = row - y;
        const int texel_row = src.y + (flip_y ? src.h - 1 - j : j);
        std::uint32_t* out = s.pixels + std::size_t(row) * s.width;
        if (flip_x) blit_row<true>(out, tex, texel_row, from, to, x + src.x + src.w - 1, color);
        else blit_row<false>(out, tex, texel_row, from, to, x - src.x, color);
    }
}

void blit_transformed(Surface& s, const RunTable& tex, Rect src, float x, float y, float w, float h,
                      float degrees, bool flip_x, bool flip_y, std::uint32_t color) {
    src = clipped(src, Rect{0, 0, tex.width, tex.height});
    // Boxes beyond any picture (or not numbers at all) draw nothing.
    constexpr float kFar = 1 << 24;
    if (src.w <= 0 || src.h <= 0 || !(w > 0 && w < kFar) || !(h > 0 && h < kFar) || !(std::fabs(x) < kFar) ||
        !(std::fabs(y) < kFar))
        return;
    const double turn = double(degrees) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(turn), sn = std::sin(turn);
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    // The turned box's bounds in the picture.
    const double half_w = (std::fabs(c) * w + std::fabs(sn) * h) / 2, half_h = (std::fabs(sn) * w + std::fabs(c) * h) / 2;
    const Rect bounds{int(std::floor(cx - half_w)), int(std::floor(cy - half_h)), int(std::ceil(2 * half_w)) + 2,
                      int(std::ceil(2 * half_h)) + 2};
    const Rect dst = clipped(bounds, s.clip);
    for (int py = dst.y; py < dst.y + dst.h; ++py) {
        std::uint32_t* out = s.pixels + std::size_t(py) * s.width;
        for (int px = dst.x; px < dst.x + dst.w; ++px) {
            const double ox = px + 0.5 - cx, oy = py + 0.5 - cy;
            const double u = (ox * c + oy * sn + w / 2.0) / w, v = (-ox * sn + oy * c + h / 2.0) / h;
            if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
            int tx = int(u * src.w), ty = int(v * src.h);
            if (flip_x) tx = src.w - 1 - tx;
            if (flip_y) ty = src.h - 1 - ty;
            const std::uint32_t t = tex.pixels[std::size_t(src.y + ty) * tex.width + src.x + tx];
            std::uint32_t& d = out[px];
            if (color != kWhite) d = over_modulated(t, d, color);
            else if ((t & 0xFF) == 255) d = t;
            else if ((t & 0xFF) != 0) d = over(t, d);
        }
    }
}

}  // namespace raster
