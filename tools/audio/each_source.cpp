/*
 * Checks the arguments, collects the matching files directly inside the source folder and hands
 * them one by one to the render callback, turning exceptions into an exit status.
 */
#include "each_source.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace audio {

int forEachSource(int argc, char** argv, const std::string& tool, const std::string& sourceExtension,
    const std::string& outputExtension, const RenderSource& render) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR\n", tool.c_str());
        return 2;
    }
    try {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(argv[1]))
            if (entry.path().extension() == sourceExtension) sources.push_back(entry.path());
        // The directory iterator promises no order, so sorting makes runs repeatable.
        std::sort(sources.begin(), sources.end());
        if (sources.empty()) throw std::runtime_error("no *" + sourceExtension + " file in " + argv[1]);
        fs::create_directories(argv[2]);
        // With ".raw", jump.sfx becomes jump.raw. The first exception ends the loop, and outputs
        // already written stay.
        for (const fs::path& source : sources) render(source, fs::path(argv[2]) / source.stem().concat(outputExtension));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool.c_str(), e.what());
        return 1;
    }
    return 0;
}

}  // namespace audio
