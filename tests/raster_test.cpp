// The rasteriser: sprites copy their opaque texels, skip the transparent
// ones and blend the rest; fills and lines keep to the clip rectangle; a
// line strip draws each pixel once; a disc's fill meets its outline pixel
// for pixel; and no drawing call takes anything from the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "DxLib-wii.h"
#include "grrlib.h"
#include "harness.h"
#include "platform.h"
#include "raster.h"

namespace {
// The gate stays shut except around the measured loop in the heap test, so setup and the test
// framework's own allocations are not charged to the drawing calls. Both variables are atomic
// because operator new may run on more than one thread.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

// The counting operator new below hands out malloc's blocks and its delete
// returns them there: a matched pair the compiler cannot see as one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // This replaces the global operator new for the whole program. The default array and nothrow
    // forms forward here and are counted too, but a direct call to malloc is not.
    if (counting) ++allocations;
    // malloc may return null for a size of zero, which would look like running out of memory, so
    // an empty request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using raster::Rect;

// Colours keep alpha in the low byte: shifts of 24, 16 and 8 pick the three colour channels and 0
// picks alpha.
std::uint32_t channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// A picture of its own, every pixel different, so that a pixel left alone shows.
struct Picture {
    int w, h;
    std::vector<std::uint32_t> pixels;
    // The surface draws straight into the storage of pixels, so that vector must not be resized,
    // and a copied Picture would still draw into the original.
    raster::Surface surface;
    Picture(int width, int height) : w(width), h(height), pixels(std::size_t(width) * height) {
        // The pattern depends on the index alone, so two Pictures of one size start out identical,
        // and one can serve as the untouched reference for the other. Index 0 gives 0x000000FF and
        // index 1 gives 0x9E3779FF; the low byte is forced to full alpha.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u) | 0xFF;
        surface = raster::make_surface(pixels.data(), w, h);
    }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
};

// The right and bottom edges are exclusive, so a rectangle with a width or height of zero contains
// no pixel.
bool inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The blend of a texel over a pixel as the frames have always had it.
std::uint32_t expected_texel_over(std::uint32_t t, std::uint32_t d, std::uint32_t mod) {
    // An untinted texel is blended with shifts by 8, a tinted one with divisions by 255. The two
    // round differently, so they can't be merged without changing the expected pixels.
    const std::uint32_t a = channel(t, 0);
    if (mod == 0xFFFFFFFF) {
        if (a == 0) return d;
        // The ends need their own answers because the shifts lose a little: 255 * 255 >> 8 is 254,
        // so even an opaque texel would come out darker.
        if (a == 255) return t;
        std::uint32_t out = 0;
        // With alpha 128, a channel of 200 over 100 gives 100 + 49 = 149. The resulting alpha over
        // an opaque pixel is 127 + 126 = 253, not 255.
        for (int shift = 24; shift >= 8; shift -= 8)
            out |= ((channel(t, shift) * a >> 8) + (channel(d, shift) * (255 - a) >> 8)) << shift;
        return out | ((a * 255 >> 8) + (channel(d, 0) * (255 - a) >> 8));
    }
    // The tint's alpha scales the texel's own: 128 under a tint alpha of 128 becomes 64. A result
    // of 0 needs no special case, since the sums below then give back the pixel unchanged.
    const std::uint32_t ma = a * channel(mod, 0) / 255;
    std::uint32_t out = 0;
    for (int shift = 24; shift >= 8; shift -= 8) {
        // Tint first, then alpha, each division truncating by itself; another order could be off
        // by one. A channel of 200 tinted by 0x40 becomes 50.
        std::uint32_t c = channel(t, shift) * channel(mod, shift) / 255;
        if (ma < 255) c = c * ma / 255;
        out |= (c + (255 - ma) * channel(d, shift) / 255) << shift;
    }
    return out | (ma + (255 - ma) * channel(d, 0) / 255);
}

TEST(RunTable, SortsEachRowIntoOpaqueAndPartialRunsSkippingTheTransparent) {
    // Alphas of a 7x2 texture: row 0 mixes every kind, row 1 is all transparent.
    const std::uint32_t alphas[2][7] = {{0, 255, 255, 40, 200, 0, 255}, {0, 0, 0, 0, 0, 0, 0}};
    std::vector<std::uint32_t> texels;
    for (const auto& row : alphas)
        for (std::uint32_t a : row) texels.push_back(0x11223300 | a);
    // In row 0, texels 1 and 2 form an opaque run, 3 and 4 one partial run although their alphas
    // differ, and 6 a run of its own after the gap.
    raster::RunTable* table = raster::build_runs(texels.data(), 7, 2);
    struct Expected {
        int start, length;
        bool partial;
    };
    const std::vector<Expected> row0 = {{1, 2, false}, {3, 2, true}, {6, 1, false}};
    // The runs of row y lie from row_first[y] up to but not including row_first[y + 1], so the
    // table has one more entry than rows. A wrong count stops the test here, before the loop
    // indexes runs that may not exist.
    ASSERT_EQ(table->row_first[1] - table->row_first[0], int(row0.size()));
    for (std::size_t i = 0; i < row0.size(); ++i) {
        const raster::Run& r = table->runs[table->row_first[0] + int(i)];
        EXPECT_EQ(r.start, row0[i].start) << "run " << i;
        EXPECT_EQ(r.length, row0[i].length) << "run " << i;
        EXPECT_EQ(r.partial, row0[i].partial) << "run " << i;
    }
    EXPECT_EQ(table->row_first[2], table->row_first[1]) << "a transparent row has no runs";
    raster::free_runs(table);
}

TEST(Sprites, EveryTexelLandsMirroredAsAskedAndBlendsByItsAlpha) {
    // A 6x4 texture with transparent, opaque and partly transparent texels.
    constexpr int kW = 6, kH = 4;
    std::vector<std::uint32_t> texels(kW * kH);
    const std::uint32_t alphas[] = {0, 255, 1, 128, 254, 255, 0, 77};
    // Eight alphas over rows of six shift the pattern by two texels each row, so the kinds meet in
    // different neighbourhoods. Alphas 1 and 254 sit right beside the two special cases.
    for (int i = 0; i < kW * kH; ++i) texels[i] = (std::uint32_t(0x9E3779B9u * (i + 1)) & 0xFFFFFF00) | alphas[i % 8];
    raster::RunTable* tex = raster::build_runs(texels.data(), kW, kH);
    struct Case {
        const char* name;
        Rect src;
        int x, y;
        bool flip_x, flip_y;
        std::uint32_t color;
        Rect clip;
    } cases[] = {
        {"whole", {0, 0, kW, kH}, 3, 2, false, false, 0xFFFFFFFF, {0, 0, 16, 12}},
        {"mirrored", {0, 0, kW, kH}, 3, 2, true, false, 0xFFFFFFFF, {0, 0, 16, 12}},
        {"upside down", {0, 0, kW, kH}, 3, 2, false, true, 0xFFFFFFFF, {0, 0, 16, 12}},
        {"both, cut by the clip", {0, 0, kW, kH}, 3, 2, true, true, 0xFFFFFFFF, {5, 3, 3, 2}},
        {"a part of it, tinted", {1, 1, 4, 2}, 9, 7, false, false, 0x80FF40FF, {0, 0, 16, 12}},
        {"tinted and see-through", {0, 0, kW, kH}, 4, 4, true, false, 0xFFFFFF80, {0, 0, 16, 12}},
        {"past the left and top edges", {0, 0, kW, kH}, -2, -3, true, false, 0xFFFFFFFF, {0, 0, 16, 12}},
        {"past the right and bottom edges", {0, 0, kW, kH}, 13, 10, false, true, 0xFFFFFFFF, {0, 0, 16, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture before(16, 12), after(16, 12);
        raster::set_clip(after.surface, c.clip);
        raster::blit(after.surface, *tex, c.src, c.x, c.y, c.flip_x, c.flip_y, c.color);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                std::uint32_t want = before.at(x, y);
                const int i = x - c.x, j = y - c.y;
                if (inside(c.clip, x, y) && i >= 0 && j >= 0 && i < c.src.w && j < c.src.h) {
                    // Mirroring turns the source part around within itself, and clipping must not
                    // shift it. In the case past the left and top edges, pixel 0,0 has i = 2 and j
                    // = 3, so it must show texel 3,3.
                    const int tx = c.src.x + (c.flip_x ? c.src.w - 1 - i : i);
                    const int ty = c.src.y + (c.flip_y ? c.src.h - 1 - j : j);
                    want = expected_texel_over(texels[ty * kW + tx], want, c.color);
                }
                ASSERT_EQ(after.at(x, y), want) << "at " << x << "," << y;
            }
    }
    raster::free_runs(tex);
}

TEST(Fills, KeepToTheClipAndBlendATranslucentColourOnce) {
    const struct {
        Rect r, clip;
        std::uint32_t color;
    } cases[] = {
        {{-3, 2, 10, 4}, {0, 0, 16, 12}, 0x336699FF},
        {{4, 4, 30, 30}, {2, 3, 8, 5}, 0x336699FF},
        {{1, 1, 6, 6}, {0, 0, 16, 12}, 0xC0408060},
        {{5, 5, 0, 3}, {0, 0, 16, 12}, 0x336699FF},
    };
    for (const auto& c : cases) {
        Picture before(16, 12), after(16, 12);
        raster::set_clip(after.surface, c.clip);
        raster::fill(after.surface, c.r, c.color);
        const std::uint32_t a = channel(c.color, 0);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                std::uint32_t want = before.at(x, y);
                if (inside(c.r, x, y) && inside(c.clip, x, y)) {
                    std::uint32_t blended = 0;
                    for (int shift = 24; shift >= 0; shift -= 8) {
                        // Alpha is not scaled by itself. For 0xC0408060, a is 96 and the first
                        // channel adds 192 * 96 / 255 = 72, while alpha becomes 159 + 96 = 255, so
                        // an opaque pixel stays opaque.
                        const std::uint32_t source = shift ? channel(c.color, shift) * a / 255 : a;
                        blended |= ((255 - a) * channel(want, shift) / 255 + source) << shift;
                    }
                    want = a == 255 ? c.color : blended;
                }
                ASSERT_EQ(after.at(x, y), want) << "fill " << c.r.x << "," << c.r.y << " at " << x << "," << y;
            }
    }
}

// How many times each pixel was drawn by a translucent colour over black.
std::vector<int> times_drawn(const Picture& p) {
    std::vector<int> times;
    for (std::uint32_t v : p.pixels) {
        int n = 0;
        // Replays the blend of white at alpha 128 until the level matches: one drawing gives 128,
        // two 191, three 223. It holds for that colour over black only. The limit of 8 ends the
        // search for a level that no number of drawings gives, which then counts as drawn more
        // than once.
        for (std::uint32_t level = 0; level != channel(v, 24) && n < 8; ++n) level = (255 - 128) * level / 255 + 128;
        times.push_back(n);
    }
    return times;
}

TEST(Lines, AStripDrawsEachOfItsPixelsOnceAndStopsAtTheClip) {
    const struct {
        const char* name;
        std::vector<float> xy;
        Rect clip;
        // Joints are shared, so each segment adds its length and an open strip one pixel more: the
        // strip from 1,1 through 9,1 to 9,7 has 8 + 6 + 1 = 15. In the steep case truncation gives
        // rows 1 to 10; rounding 10.99 up would add an eleventh.
        int pixels; // drawn, each once
    } cases[] = {
        {"a closed outline 6x4", {2, 2, 8, 2, 8, 6, 2, 6, 2, 2}, {0, 0, 16, 12}, 2 * (6 + 4)},
        {"an open strip", {1, 1, 9, 1, 9, 7}, {0, 0, 16, 12}, 9 + 6},
        {"a diagonal cut by the clip", {0, 0, 11, 11}, {0, 0, 6, 6}, 6},
        {"steep, fractional ends truncated", {3.9f, 1.2f, 5.7f, 10.99f}, {0, 0, 16, 12}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(16, 12);
        // times_drawn counts up from level 0, so the Picture's pattern has to give way to opaque
        // black.
        std::fill(p.pixels.begin(), p.pixels.end(), 0x000000FF);
        raster::set_clip(p.surface, c.clip);
        raster::line_strip(p.surface, c.xy.data(), int(c.xy.size() / 2), 0xFFFFFF80);
        const std::vector<int> times = times_drawn(p);
        EXPECT_EQ(std::count(times.begin(), times.end(), 1), c.pixels);
        EXPECT_EQ(std::count_if(times.begin(), times.end(), [](int n) { return n > 1; }), 0) << "drawn twice";
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                if (!inside(c.clip, x, y)) {
                    ASSERT_EQ(times[y * 16 + x], 0) << "outside the clip at " << x << "," << y;
                }
            }
    }
}

class Discs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }

    // The pixels one DrawOval lights on a fresh frame.
    static std::vector<bool> drawn(int x, int y, int rx, int ry, int filled) {
        // Starts a new black frame; otherwise the previous oval would still be lit and be counted
        // with this one.
        GRRLIB_Render();
        DrawOval(x, y, rx, ry, 0xFFFFFFFF, filled);
        const std::uint32_t* f = GRRLIB_FramePixels();
        std::vector<bool> lit(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H);
        for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = f[i] == 0xFFFFFFFF;
        return lit;
    }
};

TEST_F(Discs, FillCoversExactlyWhatItsOutlineBounds) {
    const struct {
        int x, y, rx, ry;
    } cases[] = {{100, 100, 7, 7}, {200, 150, 10, 10}, {300, 200, 23, 9}, {60, 300, 4, 31}, {400, 50, 1, 1}, {20, 20, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "oval at " << c.x << "," << c.y << " radii " << c.rx << "," << c.ry);
        const std::vector<bool> fill = drawn(c.x, c.y, c.rx, c.ry, 1), rim = drawn(c.x, c.y, c.rx, c.ry, 0);
        for (int y = 0; y < GRRLIB_FRAME_H; ++y) {
            // A row without rim pixels keeps this inverted span, which no x satisfies, so the fill
            // must be empty there as well.
            int first = GRRLIB_FRAME_W, last = -1;
            for (int x = 0; x < GRRLIB_FRAME_W; ++x)
                if (rim[std::size_t(y) * GRRLIB_FRAME_W + x]) first = std::min(first, x), last = std::max(last, x);
            for (int x = 0; x < GRRLIB_FRAME_W; ++x)
                ASSERT_EQ(fill[std::size_t(y) * GRRLIB_FRAME_W + x], x >= first && x <= last)
                    << "row " << y << " column " << x << ": the rim spans " << first << ".." << last;
        }
    }
}

// An oval's vertices are kept for the next call through the same ones (a
// disc's outline after its fill); one that differs in anything is its own.
TEST_F(Discs, AnOvalRightAfterAnotherDifferingInOneThingIsItsOwn) {
    const struct {
        int x, y, rx, ry, x_offset, y_offset;
    } cases[] = {{201, 150, 9, 9, 80, 30}, {200, 151, 9, 9, 80, 30}, {200, 150, 10, 9, 80, 30},
                 {200, 150, 9, 10, 80, 30}, {200, 150, 9, 9, 81, 30}, {200, 150, 9, 9, 80, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "oval " << c.x << "," << c.y << " radii " << c.rx << "," << c.ry
                                        << " offset " << c.x_offset << "," << c.y_offset);
        x_offset = c.x_offset, y_offset = c.y_offset;
        const std::vector<bool> alone = drawn(c.x, c.y, c.rx, c.ry, 1);
        GRRLIB_Render();
        x_offset = 80, y_offset = 30;
        DrawOval(50, 50, 3, 3, 0x00000000, 1);   // the one before, unseen (itself
        DrawOval(200, 150, 9, 9, 0x00000000, 1); // after another again)
        x_offset = c.x_offset, y_offset = c.y_offset;
        DrawOval(c.x, c.y, c.rx, c.ry, 0xFFFFFFFF, 1);
        x_offset = 80, y_offset = 30;
        const std::uint32_t* f = GRRLIB_FramePixels();
        for (std::size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(f[i] == 0xFFFFFFFF, alone[i]) << "pixel " << i;
        GRRLIB_Render();
    }
}

TEST_F(Discs, ACircleOfRadiusRIsTwoRPlusOnePixelsAcross) {
    for (int r : {7, 10}) {
        const std::vector<bool> fill = drawn(200, 200, r, r, 1);
        // The bounds start inverted, so a disc that lights nothing yields a negative size and
        // fails. For radius 7 around 200 they should end at 193 and 207, which is 15 pixels.
        int left = GRRLIB_FRAME_W, right = -1, top = GRRLIB_FRAME_H, bottom = -1;
        for (int i = 0; i < GRRLIB_FRAME_W * GRRLIB_FRAME_H; ++i)
            if (fill[i]) {
                left = std::min(left, i % GRRLIB_FRAME_W), right = std::max(right, i % GRRLIB_FRAME_W);
                top = std::min(top, i / GRRLIB_FRAME_W), bottom = std::max(bottom, i / GRRLIB_FRAME_W);
            }
        EXPECT_EQ(right - left + 1, 2 * r + 1) << "radius " << r;
        EXPECT_EQ(bottom - top + 1, 2 * r + 1) << "radius " << r;
    }
}

TEST(Drawing, EachFrameStartsBlackAllOverWhateverIsDrawnFirst) {
    harness::boot();
    const struct {
        const char* name;
        Rect clip;
        std::uint32_t first; // filled at (100, 50) 200x100 first; 0 draws nothing
    } cases[] = {
        {"an opaque fill", {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}, 0x336699FF},
        {"a translucent fill", {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}, 0x33669980},
        {"an opaque fill cut by the clip", {150, 60, 100, 300}, 0x336699FF},
        {"nothing", {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // White leftovers would show up at once wherever the next frame was not cleared, including
        // outside the clip and the first fill.
        GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 0xFFFFFFFF, true); // the last frame, all white
        GRRLIB_Render();
        GRRLIB_ClipDrawing(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        if (c.first) GRRLIB_Rectangle(100, 50, 200, 100, c.first, true);
        // The clip outlasts a single call, so it is widened again before the next case paints the
        // whole frame white.
        GRRLIB_ClipDrawing(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
        // For the clipped case this is the overlap at 150,60, sized 100x90; all pixels beyond it
        // must be black.
        const Rect filled = raster::clipped(Rect{100, 50, 200, 100}, c.clip);
        const std::uint32_t* f = GRRLIB_FramePixels();
        const std::uint32_t a = channel(c.first, 0);
        std::uint32_t over_black = 0xFF;
        // Alpha starts at 255 because the ground is opaque. 0x33669980 over black gives channels
        // 25, 51 and 76, that is 0x19334CFF.
        for (int shift = 24; shift >= 8; shift -= 8) over_black |= (channel(c.first, shift) * a / 255) << shift;
        for (int y = 0; y < GRRLIB_FRAME_H; ++y)
            for (int x = 0; x < GRRLIB_FRAME_W; ++x) {
                const std::uint32_t want = c.first && inside(filled, x, y) ? over_black : 0x000000FF;
                ASSERT_EQ(f[y * GRRLIB_FRAME_W + x], want) << "at " << x << "," << y;
            }
    }
}

TEST(Drawing, CoordinatesFarOffOrNotNumbersAtAllLeaveTheFrameAlone) {
    harness::boot();
    // Converting NaN or a value as large as 1e30 to an int is undefined in C++, so the drawing
    // calls have to deal with such coordinates before they turn them into pixels.
    const float nan = std::numeric_limits<float>::quiet_NaN(), far = 1e30f;
    GRRLIB_texImg* sprite = GRRLIB_CreateEmptyTexture(4, 4);
    std::fill(sprite->pixels, sprite->pixels + 16, 0xFFFFFFFF);
    GRRLIB_Render();
    GRRLIB_Rectangle(0, 0, 640, 480, 0x336699FF, true);
    // Copied, because the later calls draw into the frame this pointer refers to.
    const std::vector<std::uint32_t> before(GRRLIB_FramePixels(), GRRLIB_FramePixels() + GRRLIB_FRAME_W * GRRLIB_FRAME_H);
    const float fan[] = {nan, nan, -far, 3, nan, far, 2, -far};
    GRRLIB_Rectangle(nan, nan, 10, 10, 0xFFFFFFFF, true);
    GRRLIB_Rectangle(-far, -far, 5, 5, 0xFFFFFFFF, false);
    GRRLIB_Line(nan, nan, nan, nan, 0xFFFFFFFF);
    GRRLIB_TriangleFan(fan, 4, 0xFFFFFFFF);
    // One sprite is upright and far off to the side; the other is rotated, with NaN for its y and
    // a huge horizontal scale.
    GRRLIB_DrawImg(far, 10, sprite, 0, 1, 1, 0xFFFFFFFF);
    GRRLIB_DrawImg(10, nan, sprite, 45, far, 1, 0xFFFFFFFF);
    const std::vector<std::uint32_t> after(GRRLIB_FramePixels(), GRRLIB_FramePixels() + GRRLIB_FRAME_W * GRRLIB_FRAME_H);
    EXPECT_TRUE(after == before);
}

// A scene of every kind of call, for frames drawn over the one before.
struct Scene {
    struct Item {
        int kind, x, y, w, h;
        std::uint32_t color;
        Rect clip;
    };
    std::vector<Item> items;
};

struct Dice {
    std::uint32_t state;
    int operator()(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(n));
    }
};

// A strip or fan lying whole inside the clip takes a shorter way, and a
// convex fan's rows are kept by its shape; both must draw what the plain
// way, every segment and edge cut as it is stepped, draws. Discs as the game
// makes them, and polygons of any shape, each drawn at several places (the
// kept rows reused), inside the clip, across its edges and the limit's.
TEST(Shapes, StripsAndFansDrawWhatThePlainCutWayDraws) {
    constexpr int kW = 96, kH = 80;
    const std::uint32_t colors[] = {0xFFFFFFFF, 0x000000FF, 0xC0408060, 0x20E0A0B0};
    Dice roll{4242};
    int unclipped = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<float> xy;
        if (roll(2)) { // a disc: 36 corners round a whole-pixel centre
            const int cx = 10 + roll(40), cy = 10 + roll(30), rx = roll(16), ry = roll(3) ? rx : roll(16);
            for (int i = 0; i < 36; ++i) {
                const double a = 10.0 * i * 3.14159265358979323846 / 180.0;
                xy.push_back(float(cx + std::cos(a) * rx));
                xy.push_back(float(cy + std::sin(a) * ry));
            }
            if (roll(2)) xy.push_back(xy[0]), xy.push_back(xy[1]); // closed, as an outline is
        } else {
            for (int i = roll(3) ? 3 : 3 + roll(70); i > 0; --i) { // a triangle is convex
                xy.push_back(float(roll(500)) / 10);
                xy.push_back(float(roll(400)) / 10);
            }
        }
        const int points = int(xy.size() / 2);
        const std::uint32_t color = colors[roll(4)];
        Picture a(kW, kH), b(kW, kH);
        // Cut nowhere, anywhere, or within a pixel of the shape's own edges.
        const int cut = roll(4);
        if (cut == 1) {
            const Rect clip{roll(30), roll(30), 20 + roll(70), 20 + roll(50)};
            raster::set_clip(a.surface, clip), raster::set_clip(b.surface, clip);
        }
        if (roll(4) == 0) a.surface.limit = b.surface.limit = Rect{roll(40), roll(40), 10 + roll(60), 10 + roll(40)};
        const bool strip = roll(2);
        // Three places, then the last corner moved: a kept shape is one
        // whose every corner agrees.
        for (int place = 0; place < 4; ++place) {
            std::vector<float> at = xy;
            for (std::size_t i = 0; i < at.size(); i += 2)
                at[i] += float(std::min(place, 2) * 17), at[i + 1] += float(std::min(place, 2) * 11);
            if (place == 3) at[at.size() - 2] += float(1 + roll(3)), at[at.size() - 1] -= float(roll(3));
            if (cut == 2) {
                int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
                for (std::size_t i = 0; i < at.size(); i += 2) {
                    const int x = int(at[i]), y = int(at[i + 1]);
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
                x0 += roll(3) - 1, y0 += roll(3) - 1, x1 += roll(3) - 1, y1 += roll(3) - 1;
                const Rect clip{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
                raster::set_clip(a.surface, clip), raster::set_clip(b.surface, clip);
            }
            if (strip) {
                raster::line_strip(a.surface, at.data(), points, color);
                raster::line_strip_cut(b.surface, at.data(), points, color);
            } else {
                raster::fan(a.surface, at.data(), points, color);
                raster::fan_cut(b.surface, at.data(), points, color);
            }
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(a.at(x, y), b.at(x, y)) << (strip ? "strip" : "fan") << " of " << points
                                                      << " points at place " << place << ": pixel " << x << "," << y;
        }
        const Rect r = raster::clipped(a.surface.clip, a.surface.limit);
        unclipped += r.x == 0 && r.y == 0 && r.w == kW && r.h == kH;
    }
    EXPECT_GT(unclipped, 200) << "most shapes drawn on a picture neither clipped nor limited";
}

Scene::Item random_item(Dice& roll) {
    const std::uint32_t colors[] = {0x336699FF, 0xC0408060, 0x000000FF, 0xFFFFFFFF, 0x80FF40FF, 0x20E0A0B0};
    Scene::Item it{roll(9), roll(700) - 30, roll(540) - 30, 1 + roll(200), 1 + roll(160), colors[roll(6)], {}};
    it.clip = roll(3) ? Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}
                      : Rect{roll(400), roll(300), 50 + roll(300), 30 + roll(250)};
    return it;
}

void draw_scene(const Scene& scene, GRRLIB_texImg* sprite, std::size_t read_after = SIZE_MAX) {
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        if (i == read_after) GRRLIB_FramePixels();
        const Scene::Item& it = scene.items[i];
        GRRLIB_ClipDrawing(it.clip.x, it.clip.y, it.clip.w, it.clip.h);
        const float x = float(it.x), y = float(it.y), w = float(it.w), h = float(it.h);
        const std::uint32_t tint = it.color | 0xFF;
        switch (it.kind) {
        case 0: GRRLIB_Rectangle(x, y, w, h, it.color, true); break;
        case 1: GRRLIB_Rectangle(x, y, w, h, it.color, false); break;
        case 2: GRRLIB_Line(x, y, x + w * 3, y + h * 2 - 150, it.color); break;
        case 3: {
            const float fan[] = {x, y, x + w, y + 10, x + w + 20, y + h, x + 5, y + h + 30, x - 25, y + h / 2};
            GRRLIB_TriangleFan(fan, 5, it.color);
            break;
        }
        case 4: GRRLIB_DrawImg(x, y, sprite, 0, 1, 1, 0xFFFFFFFF); break;
        case 5: GRRLIB_DrawImg(x, y, sprite, 0, it.w % 2 ? -1 : 1, it.h % 2 ? -1 : 1, it.color); break;
        case 6: GRRLIB_DrawPart(x, y, float(it.w % 9), float(it.h % 7), 12, 11, sprite, 0, 1, 1, tint); break;
        case 7: GRRLIB_DrawImg(x, y, sprite, float(it.w % 90), 1.5f, 2, 0xFFFFFFFF); break;
        default: GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, float(it.y % 60), 0x000000FF, true); break;
        }
    }
    GRRLIB_ClipDrawing(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
}

std::vector<std::uint32_t> frame_of(const Scene& scene, GRRLIB_texImg* sprite, std::size_t read_after) {
    draw_scene(scene, sprite, read_after);
    const std::vector<std::uint32_t> pixels(GRRLIB_FramePixels(), GRRLIB_FramePixels() + GRRLIB_FRAME_W * GRRLIB_FRAME_H);
    GRRLIB_Render();
    return pixels;
}

// Transparent, opaque and partly transparent texels.
GRRLIB_texImg* test_sprite() {
    GRRLIB_texImg* sprite = GRRLIB_CreateEmptyTexture(24, 20);
    for (unsigned i = 0; i < 24 * 20; ++i) {
        const std::uint32_t alphas[] = {0, 255, 255, 90, 0, 255, 200};
        sprite->pixels[i] = (0x9E3779B9u * (i + 1) & 0xFFFFFF00) | alphas[i / 5 % 7];
    }
    return sprite;
}

// A frame said to repeat the last holds that frame's very pixels (the window
// then neither compares nor sends it), and a scene drawn again says so; a
// frame differs from the last only inside the damage it tells.
TEST(Drawing, AFrameSaidToRepeatTheLastHoldsItsPixels) {
    harness::boot();
    GRRLIB_texImg* sprite = test_sprite();
    Dice roll{777};
    int repeated = 0, told = 0;
    for (int round = 0; round < 100; ++round) {
        Scene scene;
        for (int i = roll(12); i > 0; --i) scene.items.push_back(random_item(roll));
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::vector<std::uint32_t> first = frame_of(scene, sprite, SIZE_MAX);
        if (roll(2) && !scene.items.empty()) scene.items.back().color ^= 0x40404000;
        draw_scene(scene, sprite, SIZE_MAX);
        const std::uint32_t* pixels = GRRLIB_FramePixels();
        const bool repeats = grrlib_frame_repeats();
        repeated += repeats;
        if (repeats) {
            ASSERT_TRUE(std::equal(first.begin(), first.end(), pixels));
        }
        int band_rows = 0;
        const int *x0 = nullptr, *x1 = nullptr;
        if (grrlib_frame_damage(band_rows, x0, x1)) {
            ++told;
            for (int y = 0; y < GRRLIB_FRAME_H; ++y)
                for (int x = 0; x < GRRLIB_FRAME_W; ++x) {
                    const int b = y / band_rows;
                    const std::size_t i = std::size_t(y) * GRRLIB_FRAME_W + x;
                    if (x < x0[b] || x >= x1[b]) {
                        ASSERT_EQ(pixels[i], first[i]) << "outside the damage at " << x << "," << y;
                    }
                }
        }
        GRRLIB_Render();
        draw_scene(scene, sprite, SIZE_MAX);
        GRRLIB_FramePixels();
        EXPECT_TRUE(grrlib_frame_repeats()) << "the same scene twice";
        GRRLIB_Render();
    }
    EXPECT_GT(repeated, 0);
    EXPECT_LT(repeated, 100);
    EXPECT_GT(told, 90) << "the damage told for a frame held to the last";
}

TEST(Drawing, AFrameDrawnOverTheLastHasThePixelsOfOneDrawnWhole) {
    harness::boot();
    GRRLIB_texImg* sprite = test_sprite();
    const Scene nothing{};
    const Scene wipe{{{0, 0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 0x123456FF, {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}}}};
    Dice roll{12345};
    for (int round = 0; round < 300; ++round) {
        Scene before;
        // Mostly the game's own shape: the play area filled first, the border black last.
        if (roll(4)) before.items.push_back({0, 80, 30, 480, 420, 0x5080F0FF, {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}});
        for (int i = roll(25); i > 0; --i) before.items.push_back(random_item(roll));
        if (roll(4)) before.items.push_back({0, 0, 0, 80, 480, 0x000000FF, {0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}});
        Scene after = before;
        for (int change = roll(4); change > 0; --change) {
            const int at = after.items.empty() ? 0 : roll(int(after.items.size()));
            switch (after.items.empty() ? 0 : roll(4)) {
            case 0: after.items.insert(after.items.begin() + at, random_item(roll)); break;
            case 1: after.items.erase(after.items.begin() + at); break;
            case 2: after.items[std::size_t(at)].x += roll(17) - 8, after.items[std::size_t(at)].y += roll(9) - 4; break;
            default: after.items[std::size_t(at)].color ^= 0x40404000; break;
            }
        }
        const std::size_t read_after = roll(3) ? SIZE_MAX : std::size_t(roll(int(after.items.size()) + 1));
        SCOPED_TRACE(testing::Message() << "round " << round);
        frame_of(round % 7 ? before : nothing, sprite, SIZE_MAX);
        const std::vector<std::uint32_t> over_last = frame_of(after, sprite, read_after);
        // What the frame keeps of itself (where it is black already) holds too.
        const std::vector<std::uint32_t> empty = frame_of(nothing, sprite, SIZE_MAX);
        ASSERT_EQ(std::count(empty.begin(), empty.end(), 0x000000FFu), std::ptrdiff_t(empty.size()));
        frame_of(wipe, sprite, SIZE_MAX);
        const std::vector<std::uint32_t> whole = frame_of(after, sprite, read_after);
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(over_last[i], whole[i]) << "at " << i % GRRLIB_FRAME_W << "," << i / GRRLIB_FRAME_W;
        // And drawn once more, unchanged.
        ASSERT_TRUE(frame_of(after, sprite, SIZE_MAX) == whole);
    }
}

// A point that is not a number lies at the far top-left, so a line from it
// crosses the frame: a frame drawn over the last redraws all of that line,
// wherever the point stands in the call and whichever coordinate it spoils.
TEST(Drawing, ALineFromAPointThatIsNotANumberIsRedrawnWhole) {
    harness::boot();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<float> xy;
    } cases[] = {
        {"first point, both", {nan, nan, 300, 200}},
        {"last point, x", {300, 200, 420, 260, nan, 240}},
        {"middle point, y", {300, 200, 350, nan, 420, 260}},
        {"fourth of five, x", {300, 200, 310, 220, 330, 210, nan, 300, 400, 250}},
    };
    auto frame_with = [](const std::vector<float>& xy, std::uint32_t color) {
        GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 0x336699FF, true);
        GRRLIB_LineStrip(xy.data(), int(xy.size() / 2), color);
        const std::vector<std::uint32_t> pixels(GRRLIB_FramePixels(), GRRLIB_FramePixels() + GRRLIB_FRAME_W * GRRLIB_FRAME_H);
        GRRLIB_Render();
        return pixels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame_with(c.xy, 0xFFFFFFFF);
        const std::vector<std::uint32_t> over_last = frame_with(c.xy, 0xFF0000FF);
        GRRLIB_Rectangle(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 0x000000FF, true);
        GRRLIB_Render();
        const std::vector<std::uint32_t> whole = frame_with(c.xy, 0xFF0000FF);
        EXPECT_GT(std::count(whole.begin(), whole.end(), 0xFF0000FFu), 150) << "a line across the frame";
        EXPECT_TRUE(over_last == whole);
    }
}

// A big opaque fill drops the calls before it that lie wholly under it; the
// frame must still be what every call drawn in turn makes. Held to each
// call drawn straight with the rasteriser, calls partly under the cover,
// wholly under it and clear of it, the cover's own clip cut or not, the
// frame read before the cover or not.
TEST(Drawing, ACoverOverEarlierCallsLeavesThePixelsOfEveryCallDrawn) {
    harness::boot();
    GRRLIB_texImg* sprite = test_sprite();
    raster::RunTable* runs = raster::build_runs(sprite->pixels, int(sprite->w), int(sprite->h));
    const std::uint32_t colors[] = {0x336699FF, 0xC0408060, 0x000000FF, 0xFFFFFFFF};
    Dice roll{2027};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::uint32_t> expected(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H, 0x000000FF);
        raster::Surface ref = raster::make_surface(expected.data(), GRRLIB_FRAME_W, GRRLIB_FRAME_H);
        GRRLIB_Render();
        const int calls = 1 + roll(40), cover_at = roll(calls), covers = 1 + roll(2);
        const int read_at = roll(2) ? calls : roll(calls); // the frame read part way, or not
        // The cover: from a quarter of the frame to all of it, its edges near the calls'.
        Rect cover{roll(200) - 20, roll(150) - 20, 330 + roll(330), 250 + roll(250)};
        Rect cover_clip = roll(3) ? Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}
                                  : Rect{roll(100), roll(80), 400 + roll(240), 300 + roll(180)};
        for (int i = 0; i < calls; ++i) {
            if (i == read_at) GRRLIB_FramePixels();
            if (i == cover_at)
                for (int k = 0; k < covers; ++k) {
                    const std::uint32_t color = k ? 0x000000FF : 0x5080F0FF;
                    GRRLIB_ClipDrawing(cover_clip.x, cover_clip.y, cover_clip.w, cover_clip.h);
                    GRRLIB_Rectangle(float(cover.x), float(cover.y), float(cover.w), float(cover.h), color, true);
                    raster::set_clip(ref, cover_clip);
                    raster::fill(ref, cover, color);
                }
            // Mostly near or under the cover, some across its edges.
            const int x = cover.x + roll(cover.w + 40) - 30, y = cover.y + roll(cover.h + 40) - 30;
            const int w = 1 + roll(60), h = 1 + roll(50);
            const std::uint32_t color = colors[roll(4)];
            const Rect clip = roll(4) ? Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H}
                                      : Rect{x - roll(20), y - roll(20), 10 + roll(80), 10 + roll(60)};
            GRRLIB_ClipDrawing(clip.x, clip.y, clip.w, clip.h);
            raster::set_clip(ref, clip);
            const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
            const float outline[] = {fx, fy, fx + fw, fy, fx + fw, fy + fh, fx, fy + fh, fx, fy};
            const float fan[] = {fx, fy, fx + fw, fy + 3, fx + fw - 2, fy + fh, fx + 1, fy + fh - 4};
            switch (roll(4)) {
            case 0:
                GRRLIB_Rectangle(fx, fy, fw, fh, color, true);
                raster::fill(ref, Rect{x, y, w, h}, color);
                break;
            case 1:
                GRRLIB_Rectangle(fx, fy, fw, fh, color, false);
                raster::line_strip(ref, outline, 5, color);
                break;
            case 2:
                GRRLIB_TriangleFan(fan, 4, color);
                raster::fan(ref, fan, 4, color);
                break;
            default:
                GRRLIB_DrawImg(fx, fy, sprite, 0, 1, 1, 0xFFFFFFFF);
                raster::blit(ref, *runs, Rect{0, 0, int(sprite->w), int(sprite->h)}, x, y, false, false, 0xFFFFFFFF);
                break;
            }
        }
        GRRLIB_ClipDrawing(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
        const std::uint32_t* frame = GRRLIB_FramePixels();
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(frame[i], expected[i]) << "at " << i % GRRLIB_FRAME_W << "," << i / GRRLIB_FRAME_W;
    }
    GRRLIB_Render();
    raster::free_runs(runs);
}

TEST(Drawing, NoCallTakesAnythingFromTheHeap) {
    harness::boot();
    GRRLIB_texImg* sprite = GRRLIB_CreateEmptyTexture(5, 3);
    // Every third texel is half transparent and the others opaque, so both kinds of run are drawn.
    for (unsigned i = 0; i < 15; ++i) sprite->pixels[i] = 0x40C08000 | (i % 3 ? 0xFF : 0x80);
    float strip[2 * 37];
    // A fixed scribble within 100 to 149 across and 100 to 139 down: point 8 lands at 106,124.
    for (int i = 0; i < 37; ++i) strip[2 * i] = float(100 + (i * 7) % 50), strip[2 * i + 1] = float(100 + (i * 13) % 40);
    auto draw_everything = [&] {
        GRRLIB_Rectangle(10, 10, 600, 400, 0x336699FF, true);
        GRRLIB_Rectangle(12, 14, 30, 20, 0x33669980, false);
        GRRLIB_Line(-20, 5, 700, 300, 0xFFFFFFFF);
        GRRLIB_LineStrip(strip, 37, 0x000000FF);
        GRRLIB_TriangleFan(strip, 36, 0xFF0000FF);
        DrawOval(100, 100, 10, 10, 0xFFFF00FF, 1);
        GRRLIB_DrawImg(30, 40, sprite, 0, -1, 1, 0xFFFFFFFF);
        GRRLIB_DrawImg(50, 40, sprite, 0, 1, -1, 0x808080FF);
        GRRLIB_DrawImg(70, 40, sprite, 30, 2, 2, 0xFFFFFFFF);
        DrawFormatString(40, 60, 0xFFFFFFFF, "%d lives", 3);
        // Ending the frame is part of the measured work, so it may not allocate either.
        GRRLIB_Render();
    };
    draw_everything(); // a texture filled by hand gets its runs on its first drawing
    allocations = 0;
    counting = true;
    // Repeating the frame also catches storage that grows only now and then.
    for (int i = 0; i < 20; ++i) draw_everything();
    // Closed before the check, so that anything the framework allocates for its report is left
    // out.
    counting = false;
    EXPECT_EQ(allocations, 0);
}

}  // namespace
