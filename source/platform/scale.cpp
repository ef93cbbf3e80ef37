// The picture into the window's pixels, by our own loop: SDL's scaled,
// format-converting blit costs several times more.
#include "scale.h"

#include <algorithm>
#include <cstring>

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
// The common window layouts convert with one shift; the others channel by channel.
struct Convert {
    PixelLayout layout;
    bool xrgb;
    explicit Convert(const PixelLayout& l)
        : layout(l), xrgb(l.red_shift == 16 && l.green_shift == 8 && l.blue_shift == 0) {}
    std::uint32_t operator()(std::uint32_t p) const {
        if (xrgb) return p >> 8 | layout.opaque;
        return (p >> 24) << layout.red_shift | (p >> 16 & 0xFF) << layout.green_shift |
               (p >> 8 & 0xFF) << layout.blue_shift | layout.opaque;
    }
};

// First target row whose nearest source row is at or below row.
int first_target_row(int row, int height, int box_h) {
    return int((std::int64_t(row) * box_h + height - 1) / height);
}
}  // namespace

void scale_rows(const std::uint32_t* picture, int width, int height, int first_row, int last_row,
                const Letterbox& box, std::uint8_t* target, std::size_t pitch, const PixelLayout& layout,
                int* top, int* bottom) {
    const Convert convert(layout);
    first_row = std::max(first_row, 0);
    last_row = std::min(last_row, height);
    const int y0 = first_target_row(first_row, height, box.h);
    const int y1 = first_target_row(last_row, height, box.h);
    if (top) *top = box.y + y0;
    if (bottom) *bottom = box.y + y1;
    if (box.w <= 0 || y0 >= y1) return;
    const int scale = box.w / width;
    const bool whole = scale >= 1 && box.w == width * scale && box.h == height * scale;
    auto out_row = [&](int y) { return reinterpret_cast<std::uint32_t*>(target + pitch * (box.y + y)) + box.x; };
    if (whole) {
        for (int row = first_row; row < last_row; ++row) {
            const std::uint32_t* in = picture + std::size_t(row) * width;
            std::uint32_t* out = out_row(row * scale);
            if (scale == 1) {
                for (int x = 0; x < width; ++x) out[x] = convert(in[x]);
            } else {
                std::uint32_t* o = out;
                for (int x = 0; x < width; ++x, o += scale) {
                    const std::uint32_t c = convert(in[x]);
                    for (int k = 0; k < scale; ++k) o[k] = c;
                }
            }
            for (int k = 1; k < scale; ++k) std::memcpy(out_row(row * scale + k), out, std::size_t(box.w) * 4);
        }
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

ShownPicture::ShownPicture(int width, int height)
    : width_(width), height_(height), copy_(std::size_t(width) * height) {
    changed_.reserve(std::size_t(height));
}

const std::vector<ShownPicture::Rows>& ShownPicture::take(const std::uint32_t* picture) {
    changed_.clear();
    const std::size_t row_bytes = std::size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* in = picture + std::size_t(y) * width_;
        std::uint32_t* kept = copy_.data() + std::size_t(y) * width_;
        if (known_ && std::memcmp(in, kept, row_bytes) == 0) continue;
        std::memcpy(kept, in, row_bytes);
        if (!changed_.empty() && changed_.back().last == y)
            ++changed_.back().last;
        else
            changed_.push_back({y, y + 1});
    }
    known_ = true;
    return changed_;
}
