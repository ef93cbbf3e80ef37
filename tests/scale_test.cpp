// Fitting the picture into the window: where it goes, and that our own
// scaling loop gives what plain nearest-neighbour sampling gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "scale.h"

namespace {
// Checks how a 640x480 picture reaches a window: letterbox_in picks the box, and scale_rows fills
// that box from a range of source rows. The expected pixels are worked out here by plain division
// and a separate channel packing, so the scaling loop is never compared with itself. Target
// buffers start with a value that no converted pixel can have, which makes stray writes and gaps
// both visible. The last test is about ShownPicture, which answers the row runs that differ from
// the picture it was given before, so the order of its calls matters.
constexpr int kW = 640, kH = 480;

// Every pixel different, so a pixel taken from the wrong place shows.
std::vector<std::uint32_t> test_picture() {
    std::vector<std::uint32_t> p(std::size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p[std::size_t(y) * kW + x] = std::uint32_t(x * 7 + 3) << 24 | std::uint32_t(y) << 16 |
                                         std::uint32_t(x + y) << 8 | 0x5A;
    return p;
}

// The source has red in its top byte, then green, then blue; its lowest byte is dropped and the
// layout's opaque bits are added instead. With shifts 16, 8, 0 and no opaque bits, 0x1122335A
// becomes 0x00112233.
std::uint32_t to_window(std::uint32_t p, const PixelLayout& l) {
    const std::uint32_t r = p >> 24, g = p >> 16 & 0xFF, b = p >> 8 & 0xFF;
    return r << l.red_shift | g << l.green_shift | b << l.blue_shift | l.opaque;
}

// Cannot be mistaken for a converted pixel: the two layouts used with it give a top byte of 0x00
// or 0xFF, never 0x12.
constexpr std::uint32_t kUntouched = 0x12345678;
}  // namespace

TEST(Letterbox, LargestWholeScaleCentredOrShrunkToFit) {
    // For 1300x1001 both directions hold the picture twice, so the box is 1280x960 and the margins
    // are 20 / 2 = 10 and 41 / 2 = 20. For 641x100 the height decides: 100 * 640 / 480 gives 133
    // across, and (641 - 133) / 2 = 254 is the left margin.
    struct Case {
        int window_w, window_h;
        Letterbox want;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1300, 1001, {10, 20, 1280, 960}},   // odd margins round down
        {1919, 1441, {319, 240, 1280, 960}}, // one pixel short of 3 across
        {1920, 1440, {0, 0, 1920, 1440}},
        {2000, 500, {680, 10, 640, 480}},    // height decides
        {320, 400, {0, 80, 320, 240}},       // smaller than the picture: shrunk, aspect kept
        {641, 100, {254, 0, 133, 100}},
    };
    for (const Case& c : cases) {
        const Letterbox got = letterbox_in(c.window_w, c.window_h, kW, kH);
        EXPECT_EQ(got.x, c.want.x) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(got.y, c.want.y) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(got.w, c.want.w) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(got.h, c.want.h) << c.window_w << "x" << c.window_h;
    }
    // A window without area must give an empty box; its position is left open.
    const Letterbox none = letterbox_in(0, 0, kW, kH);
    EXPECT_EQ(none.w * none.h, 0);
}

// Each window pixel inside the box is the source pixel its position falls
// on; the margins are never written.
TEST(ScaleRows, MatchesNearestNeighbourSamplingForScalesAndOddWindows) {
    const std::vector<std::uint32_t> picture = test_picture();
    const PixelLayout xrgb{16, 8, 0, 0};
    const PixelLayout abgr{0, 8, 16, 0xFF000000};
    struct Case {
        int window_w, window_h;
        PixelLayout layout;
    } cases[] = {
        {640, 480, xrgb}, {1280, 960, xrgb}, {1920, 1440, xrgb}, {1283, 977, abgr},
        {1925, 1443, xrgb}, {333, 251, abgr}, {639, 479, xrgb},
    };
    for (const Case& c : cases) {
        const Letterbox box = letterbox_in(c.window_w, c.window_h, kW, kH);
        const std::size_t pitch = std::size_t(c.window_w) * 4 + 12; // rows padded, as surfaces may be
        std::vector<std::uint8_t> target(pitch * c.window_h);
        for (int y = 0; y < c.window_h; ++y)
            for (int x = 0; x < c.window_w; ++x)
                reinterpret_cast<std::uint32_t*>(target.data() + pitch * y)[x] = kUntouched;
        const TargetSpan span = scale_span(picture.data(), kW, kH, 0, kH, 0, kW, box, target.data(), pitch, c.layout);
        const int top = span.y, bottom = span.y + span.h;
        EXPECT_EQ(top, box.y);
        EXPECT_EQ(bottom, box.y + box.h);
        int wrong = 0;
        for (int y = 0; y < c.window_h; ++y)
            for (int x = 0; x < c.window_w; ++x) {
                const std::uint32_t got = reinterpret_cast<const std::uint32_t*>(target.data() + pitch * y)[x];
                const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                std::uint32_t want = kUntouched;
                if (inside) {
                    const int sx = int(std::int64_t(x - box.x) * kW / box.w);
                    const int sy = int(std::int64_t(y - box.y) * kH / box.h);
                    want = to_window(picture[std::size_t(sy) * kW + sx], c.layout);
                }
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << c.window_w << "x" << c.window_h << " at (" << x << ", " << y << "): " << std::hex
                                  << got << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0) << c.window_w << "x" << c.window_h;
    }
}

// A run of changed rows writes exactly the window rows those rows cover.
TEST(ScaleRows, ARunOfRowsWritesOnlyItsOwnWindowRows) {
    const std::vector<std::uint32_t> picture = test_picture();
    for (int window_h : {480, 960, 1440, 251}) {
        const int window_w = window_h * 4 / 3;
        const Letterbox box = letterbox_in(window_w, window_h, kW, kH);
        const std::size_t pitch = std::size_t(window_w) * 4;
        std::vector<std::uint8_t> target(pitch * window_h, 0);
        const TargetSpan span = scale_span(picture.data(), kW, kH, 100, 103, 0, kW, box, target.data(), pitch,
                                           PixelLayout{16, 8, 0, 0xFF000000});
        const int top = span.y, bottom = span.y + span.h;
        for (int y = 0; y < window_h; ++y) {
            const int sy = int(std::int64_t(y - box.y) * kH / box.h);
            const bool want_written = sy >= 100 && sy < 103;
            const bool written = reinterpret_cast<const std::uint32_t*>(target.data() + pitch * y)[box.x] != 0;
            EXPECT_EQ(written, want_written) << "window height " << window_h << ", row " << y;
            EXPECT_EQ(y >= top && y < bottom, want_written) << "window height " << window_h << ", row " << y;
        }
    }
}

// Columns asked of a run of rows: at a whole scale exactly their own window
// pixels are written and answered; shrunk, the rows' whole width.
TEST(ScaleSpan, WritesOnlyTheColumnsAskedAtAWholeScale) {
    const std::vector<std::uint32_t> picture = test_picture();
    for (int scale : {1, 2, 3, 0}) {
        const int window_w = scale ? kW * scale : 333, window_h = scale ? kH * scale : 251;
        const Letterbox box = letterbox_in(window_w, window_h, kW, kH);
        const std::size_t pitch = std::size_t(window_w) * 4;
        std::vector<std::uint8_t> target(pitch * window_h, 0);
        const TargetSpan span = scale_span(picture.data(), kW, kH, 100, 103, 44, 80, box, target.data(), pitch,
                                           PixelLayout{16, 8, 0, 0xFF000000});
        const int s = scale ? scale : 1;
        const TargetSpan want = scale ? TargetSpan{44 * s, 100 * s, 36 * s, 3 * s} : TargetSpan{box.x, span.y, box.w, span.h};
        EXPECT_EQ(span.x, want.x) << "scale " << scale;
        EXPECT_EQ(span.w, want.w) << "scale " << scale;
        EXPECT_EQ(span.y, want.y) << "scale " << scale;
        EXPECT_EQ(span.h, want.h) << "scale " << scale;
        int wrong = 0;
        for (int y = 0; y < window_h; ++y)
            for (int x = 0; x < window_w; ++x) {
                const bool written = reinterpret_cast<const std::uint32_t*>(target.data() + pitch * y)[x] != 0;
                wrong += written != (x >= span.x && x < span.x + span.w && y >= span.y && y < span.y + span.h);
            }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST(ShownPicture, AnswersTheRunsOfRowsThatChanged) {
    std::vector<std::uint32_t> picture = test_picture();
    ShownPicture shown(kW, kH);
    // Each run of rows with the columns that changed in it, in groups of four.
    using Rows = std::vector<std::array<int, 4>>;
    auto take = [&] {
        Rows runs;
        for (const ShownPicture::Rows& r : shown.take(picture.data())) runs.push_back({r.first, r.last, r.left, r.right});
        return runs;
    };
    EXPECT_EQ(take(), (Rows{{0, kH, 0, kW}}));
    EXPECT_EQ(take(), Rows{});
    picture[5 * kW + 639] ^= 1;
    picture[7 * kW] ^= 1;
    picture[8 * kW + 320] ^= 1;
    picture[8 * kW + 326] ^= 1;
    picture[300 * kW + 130] ^= 1;
    picture[300 * kW + 509] ^= 1;
    picture[479 * kW + 1] ^= 1;
    EXPECT_EQ(take(), (Rows{{5, 6, 636, 640}, {7, 9, 0, 328}, {300, 301, 128, 512}, {479, 480, 0, 4}}));
    EXPECT_EQ(std::vector<std::uint32_t>(shown.pixels(), shown.pixels() + kW * kH), picture);
}
