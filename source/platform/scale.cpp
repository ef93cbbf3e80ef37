// The picture into the window's pixels, by our own loop: SDL's scaled,
// format-converting blit costs several times more.
#include "scale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

Letterbox letterbox_in(int window_w, int window_h, int width, int height) {
    Letterbox box;
    if (window_w <= 0 || window_h <= 0 || width <= 0 || height <= 0) return box;
    const int scale = std::min(window_w / width, window_h / height);
    if (scale >= 1) {
        box.w = width * scale;
        box.h = height * scale;
    } else if (std::int64_t(window_w) * height <= std::int64_t(window_h) * width) {
        box.w = window_w;
        box.h = std::max(1, int(std::int64_t(window_w) * height / width));
    } else {
        box.h = window_h;
        box.w = std::max(1, int(std::int64_t(window_h) * width / height));
    }
    box.x = (window_w - box.w) / 2;
    box.y = (window_h - box.h) / 2;
    return box;
}

namespace {
// Four pixels at a time where the compiler has vector types (GCC and Clang):
// the loops below otherwise stay one pixel at a time at -O2.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

Lanes load(const std::uint32_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(std::uint32_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Each pixel twice: a b c d -> a a b b (from 0), c c d d (from 2).
template <int from>
Lanes pairs(Lanes v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, from, from, from + 1, from + 1);
#else
    return __builtin_shuffle(v, Lanes{from, from, from + 1, from + 1});
#endif
}

// The usual window layout (0x00RRGGBB) converts with one shift; any other
// channel by channel. Each works on one pixel or on lanes of them.
struct Xrgb {
    std::uint32_t opaque;
    template <typename P>
    P operator()(P p) const {
        return p >> 8 | opaque;
    }
};
struct AnyLayout {
    PixelLayout l;
    template <typename P>
    P operator()(P p) const {
        return (p >> 24) << l.red_shift | (p >> 16 & 0xFF) << l.green_shift | (p >> 8 & 0xFF) << l.blue_shift |
               l.opaque;
    }
};

// Window rows are written once and handed to the display, never read back
// here: where the processor has streaming stores (SSE2) and the rows are
// 16-byte aligned they go past the cache, which spares the read of each
// line before it is written and leaves the cache to the game's frame.
struct CachedStores {
    static void put(std::uint32_t* p, Lanes v) { store(p, v); }
    static void done() {}
};
#if defined(__SSE2__)
struct StreamingStores {
    static void put(std::uint32_t* p, Lanes v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), __m128i(v)); }
    // The display reads the rows from another thread or process: every
    // streamed line lands before the window is told to show them.
    static void done() { _mm_sfence(); }
};
#else
using StreamingStores = CachedStores;
#endif

// One source row widened scale times into out and, at scale 2, into the
// row below it as well, from the same registers.
template <typename Stores, typename Convert>
void widen_row(const std::uint32_t* in, int width, int scale, std::uint32_t* out, std::uint32_t* below,
               Convert convert) {
    int x = 0;
    switch (scale) {
    case 1:
        for (; x + kLanes <= width; x += kLanes) Stores::put(out + x, convert(load(in + x)));
        for (; x < width; ++x) out[x] = convert(in[x]);
        break;
    case 2:
        for (; x + kLanes <= width; x += kLanes) {
            const Lanes c = convert(load(in + x)), left = pairs<0>(c), right = pairs<2>(c);
            Stores::put(out + 2 * x, left);
            Stores::put(out + 2 * x + kLanes, right);
            Stores::put(below + 2 * x, left);
            Stores::put(below + 2 * x + kLanes, right);
        }
        for (; x < width; ++x) out[2 * x] = out[2 * x + 1] = below[2 * x] = below[2 * x + 1] = convert(in[x]);
        break;
    default:
        for (; x < width; ++x, out += scale) {
            const std::uint32_t c = convert(in[x]);
            for (int k = 0; k < scale; ++k) out[k] = c;
        }
    }
}

// First target row whose nearest source row is at or below row.
int first_target_row(int row, int height, int box_h) {
    return int((std::int64_t(row) * box_h + height - 1) / height);
}

template <typename Convert>
void scale_rows_as(const std::uint32_t* picture, int width, int height, int first_row, int last_row, int first_col,
                   int last_col, int y0, int y1, const Letterbox& box, std::uint8_t* target, std::size_t pitch,
                   Convert convert) {
    auto out_row = [&](int y) { return reinterpret_cast<std::uint32_t*>(target + pitch * (box.y + y)) + box.x; };
    const int scale = box.w / width;
    if (scale >= 1 && box.w == width * scale && box.h == height * scale) {
        const int columns = last_col - first_col;
        const std::size_t bytes = std::size_t(columns) * scale * 4;
        auto rows = [&](auto stores) {
            using Stores = decltype(stores);
            for (int row = first_row; row < last_row; ++row) {
                std::uint32_t* out = out_row(row * scale) + first_col * scale;
                std::uint32_t* below = scale == 2 ? out_row(row * scale + 1) + first_col * scale : out;
                widen_row<Stores>(picture + std::size_t(row) * width + first_col, columns, scale, out, below, convert);
                for (int k = scale == 2 ? 2 : 1; k < scale; ++k)
                    std::memcpy(out_row(row * scale + k) + first_col * scale, out, bytes);
            }
            Stores::done();
        };
        const bool aligned = (reinterpret_cast<std::uintptr_t>(out_row(0) + first_col * scale) | pitch) % 16 == 0;
        if (aligned && scale <= 2)
            rows(StreamingStores{});
        else
            rows(CachedStores{});
        return;
    }
    // Shrunk to a window smaller than the picture: each target pixel takes the
    // source pixel it falls on.
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* in = picture + std::size_t(std::int64_t(y) * height / box.h) * width;
        std::uint32_t* out = out_row(y);
        for (int x = 0; x < box.w; ++x) out[x] = convert(in[std::int64_t(x) * width / box.w]);
    }
}
}  // namespace

TargetSpan scale_span(const std::uint32_t* picture, int width, int height, int first_row, int last_row,
                      int first_col, int last_col, const Letterbox& box, std::uint8_t* target, std::size_t pitch,
                      const PixelLayout& layout) {
    first_row = std::max(first_row, 0);
    last_row = std::min(last_row, height);
    first_col = std::max(first_col, 0);
    last_col = std::min(last_col, width);
    const int y0 = first_target_row(first_row, height, box.h);
    const int y1 = first_target_row(last_row, height, box.h);
    const int scale = width > 0 ? box.w / width : 0;
    const bool whole = scale >= 1 && box.w == width * scale && box.h == height * scale;
    TargetSpan span{whole ? box.x + first_col * scale : box.x, box.y + y0, whole ? (last_col - first_col) * scale : box.w,
                    y1 - y0};
    if (box.w <= 0 || y0 >= y1 || first_col >= last_col) return span;
    if (layout.red_shift == 16 && layout.green_shift == 8 && layout.blue_shift == 0)
        scale_rows_as(picture, width, height, first_row, last_row, first_col, last_col, y0, y1, box, target, pitch,
                      Xrgb{layout.opaque});
    else
        scale_rows_as(picture, width, height, first_row, last_row, first_col, last_col, y0, y1, box, target, pitch,
                      AnyLayout{layout});
    return span;
}

ShownPicture::ShownPicture(int width, int height)
    : width_(width), height_(height), copy_(std::size_t(width) * height) {
    changed_.reserve(std::size_t(height));
}

namespace {
// Blocks of a row compared word by word with no early exit, a loop compilers
// turn into vector code everywhere (a C library's memcmp may go byte by byte,
// as WebAssembly's does).
bool same_pixels(const std::uint32_t* a, const std::uint32_t* b, int n) {
    std::uint32_t differs = 0;
    for (int x = 0; x < n; ++x) differs |= a[x] ^ b[x];
    return differs == 0;
}
}  // namespace

const std::vector<ShownPicture::Rows>& ShownPicture::take(const std::uint32_t* picture, const Damage* damage) {
    changed_.clear();
    constexpr int kBlock = 64;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* in = picture + std::size_t(y) * width_;
        std::uint32_t* kept = copy_.data() + std::size_t(y) * width_;
        int lo = 0, hi = width_;
        if (damage && known_ && damage->band_rows > 0) {
            const int band = y / damage->band_rows;
            lo = std::max(damage->x0[band], 0);
            hi = std::min(damage->x1[band], width_);
            if (hi <= lo) continue;
        }
        // One pass: compared a block at a time up to the first pixel that
        // differs and back from the end to the last, the pixels between
        // copied, so no pixel is read twice.
        int x = lo, end = hi;
        if (known_) {
            while (x + kBlock <= hi && same_pixels(in + x, kept + x, kBlock)) x += kBlock;
            while (x < hi && in[x] == kept[x]) ++x;
            if (x == hi) continue;
            while (end - kBlock > x && same_pixels(in + end - kBlock, kept + end - kBlock, kBlock)) end -= kBlock;
            while (in[end - 1] == kept[end - 1]) --end;
        }
        std::memcpy(kept + x, in + x, std::size_t(end - x) * 4);
        const int left = x & ~3, right = std::min(width_, (end + 3) & ~3);
        if (!changed_.empty() && changed_.back().last == y) {
            Rows& run = changed_.back();
            ++run.last;
            run.left = std::min(run.left, left);
            run.right = std::max(run.right, right);
        } else {
            changed_.push_back({y, y + 1, left, right});
        }
    }
    known_ = true;
    return changed_;
}
