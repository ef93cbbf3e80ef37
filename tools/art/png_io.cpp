/*
 * Converts between Image pixels and PNG files through libpng. Writing flattens the pixels into one
 * byte buffer and hands libpng a pointer to each row, while reading lets libpng's simplified
 * interface decode straight into the pixel array. Both report a libpng failure by returning false.
 */
#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Rows follow each other without padding, so a row takes width * channels bytes; write_png relies
// on this when it computes its row pointers.
std::vector<png_byte> packed_rows(const Image& image, int channels) {
    std::vector<png_byte> bytes;
    bytes.reserve(std::size_t(image.width) * image.height * channels);
    for (const Rgba& p : image.pixels) {
        bytes.insert(bytes.end(), {p.r, p.g, p.b});
        if (channels == 4)
            bytes.push_back(p.a);
    }
    return bytes;
}

}  // namespace

bool write_png(const std::string& path, const Image& image, bool with_alpha) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to this point instead of returning, so the cleanup for the
    // later calls stands here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int channels = with_alpha ? 4 : 3;
    std::vector<png_byte> bytes = packed_rows(image, channels);
    std::vector<png_bytep> rows(image.height);
    // The pointers lead into bytes, which must stay alive and unresized until the image is
    // written. For 10 RGB pixels a row, row 2 starts at byte 60.
    for (int y = 0; y < image.height; ++y)
        rows[y] = bytes.data() + std::size_t(y) * image.width * channels;

    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, 0);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, image.width, image.height, 8,
                 with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool read_png(const std::string& path, Image& image) {
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&decoded, path.c_str()))
        return false;
    decoded.format = PNG_FORMAT_RGBA;
    // Decoding goes into a local image, so the caller's one stays untouched on failure. The size
    // is known only after the header has been read above.
    Image out(int(decoded.width), int(decoded.height), Rgba{});
    // The raw bytes land directly in the pixels, which requires Rgba to be four bytes in the order
    // r, g, b, a. A stride of 0 means rows without padding.
    if (!png_image_finish_read(&decoded, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&decoded);
        return false;
    }
    image = std::move(out);
    return true;
}
