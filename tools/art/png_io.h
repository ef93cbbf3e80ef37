// Reading and writing PNG files. Writing is reproducible: fixed compression
// settings and no chunks that carry a time or free text.
#pragma once

#include <string>

#include "image.h"

// Writes 8-bit RGBA, or 8-bit RGB when with_alpha is false (alpha is dropped).
bool write_png(const std::string& path, const Image& image, bool with_alpha);
// Reads any PNG as 8-bit RGBA; false when the file cannot be decoded.
bool read_png(const std::string& path, Image& image);
