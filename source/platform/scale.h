// Fitting the 640x480 picture into a window of any size: nearest-neighbour,
// the largest whole factor that fits, centred, straight into the window's
// 32-bit pixels. Knows no windowing system, so every window code shares it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where a width x height picture goes in a window_w x window_h window: scaled
// by the largest whole factor that fits, or shrunk to fit (aspect kept) when
// even the picture itself does not.
Letterbox letterbox_in(int window_w, int window_h, int width, int height);

// A 32-bit window pixel: where red, green and blue sit, and the bits always
// set (an alpha channel shown opaque).
struct PixelLayout {
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    std::uint32_t opaque = 0;
};

// Source rows [first_row, last_row) of a width x height picture of
// 0xRRGGBBAA pixels, scaled into box of the target (pitch in bytes), and of
// them only the source columns [first_col, last_col): at a whole scale just
// those columns are scaled; shrunk, the whole width. Answers the target
// rectangle written.
struct TargetSpan {
    int x = 0, y = 0, w = 0, h = 0;
};
TargetSpan scale_span(const std::uint32_t* picture, int width, int height, int first_row, int last_row,
                      int first_col, int last_col, const Letterbox& box, std::uint8_t* target, std::size_t pitch,
                      const PixelLayout& layout);

// A copy of the last picture taken, kept to tell which rows a new one
// changes: the rows alike need no scaling and no sending to the screen.
class ShownPicture {
public:
    struct Rows {
        int first, last;  // [first, last)
        // The columns [left, right) that changed in them, widened to whole
        // groups of four pixels.
        int left = 0, right = 0;
    };
    // Where a picture may differ from the one before, when its maker can
    // tell: in bands of band_rows rows, band b's columns [x0[b], x1[b]).
    struct Damage {
        int band_rows;
        const int *x0, *x1;
    };
    ShownPicture(int width, int height);
    // Takes the picture in and answers the runs of rows that differ from the
    // one before (all of them the first time); with a damage, only its
    // columns are compared and copied.
    const std::vector<Rows>& take(const std::uint32_t* picture, const Damage* damage = nullptr);
    const std::uint32_t* pixels() const { return copy_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    bool known_ = false;
    std::vector<std::uint32_t> copy_;
    std::vector<Rows> changed_;
};
