// The text sources of the art: the palette and the pixel grids.
//
// palette.txt: one colour a line, "KEY NAME R G B"; KEY is the single character
// that grids and painters use for it. '.' is always clear.
// *.grid files: "grid NAME WIDTH HEIGHT", then HEIGHT rows of WIDTH keys.
// Lines starting with '#' are comments.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "image.h"

class Palette {
public:
    void set(char key, Rgba colour) { colours_[std::uint8_t(key)] = colour; defined_[std::uint8_t(key)] = true; }
    bool defined(char key) const { return key == '.' || defined_[std::uint8_t(key)]; }
    Rgba operator[](char key) const { return colours_[std::uint8_t(key)]; }

private:
    std::array<Rgba, 256> colours_{};
    std::array<bool, 256> defined_{};
};

struct PixelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    char key(int x, int y) const { return rows[y][x]; }
};

struct ArtSources {
    Palette palette;
    std::map<std::string, PixelGrid> grids;
    const PixelGrid& grid(const std::string& name) const;
};

// Loads palette.txt and every *.grid file of the folder; throws std::runtime_error
// naming the file and line of the first fault.
ArtSources load_art_sources(const std::string& folder);
