/*
 * Reads the art's text sources into one ArtSources value. The palette has to be loaded first,
 * because every grid row is checked against it as it is read. Faults found while parsing are
 * thrown through fail, so a returned value holds only grids whose rows have the declared size and
 * known keys.
 */
#include "art_sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + why);
}

// A line of spaces is not skippable: it is parsed as an entry and fails there.
bool skippable(const std::string& line) {
    return line.empty() || line[0] == '#';
}

Palette load_palette(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        fail(path, 0, "cannot read");
    Palette palette;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (skippable(line))
            continue;
        std::istringstream fields(line);
        std::string key, name;
        // A missing number leaves its -1 in place, so a line that is too short fails the range
        // check below.
        int r = -1, g = -1, b = -1;
        fields >> key >> name >> r >> g >> b;
        if (key.size() != 1 || key == "." || std::min({r, g, b}) < 0 || std::max({r, g, b}) > 255)
            fail(path, number, "expected KEY NAME R G B");
        // Palette colours are fully opaque, and a key given twice keeps its last colour.
        palette.set(key[0], Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
    }
    return palette;
}

void load_grids(const std::string& path, const Palette& palette, std::map<std::string, PixelGrid>& grids) {
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (skippable(line))
            continue;
        std::istringstream header(line);
        std::string word, name;
        PixelGrid grid;
        header >> word >> name >> grid.width >> grid.height;
        if (word != "grid" || grid.width <= 0 || grid.height <= 0)
            fail(path, number, "expected grid NAME WIDTH HEIGHT");
        // Inside a grid no line is skipped: a blank line or a comment is taken as a row and has to
        // pass the width and key checks.
        while (int(grid.rows.size()) < grid.height && std::getline(in, line)) {
            ++number;
            if (int(line.size()) != grid.width)
                fail(path, number, "row of " + std::to_string(line.size()) + " keys in grid " + name);
            for (char key : line)
                if (!palette.defined(key))
                    fail(path, number, std::string("unknown colour key '") + key + "'");
            grid.rows.push_back(line);
        }
        if (int(grid.rows.size()) != grid.height)
            fail(path, number, "grid " + name + " ends early");
        // The map is shared by all files, so a name must be unique across the folder, not just
        // within its file.
        if (!grids.emplace(name, grid).second)
            fail(path, number, "second grid named " + name);
    }
}

}  // namespace

const PixelGrid& ArtSources::grid(const std::string& name) const {
    auto found = grids.find(name);
    if (found == grids.end())
        throw std::runtime_error("no grid named " + name);
    return found->second;
}

ArtSources load_art_sources(const std::string& folder) {
    ArtSources sources;
    sources.palette = load_palette(folder + "/palette.txt");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".grid")
            files.push_back(entry.path());
    // The directory iterator gives no fixed order; sorting makes the fault that is reported first
    // the same everywhere.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        load_grids(file.string(), sources.palette, sources.grids);
    return sources;
}
