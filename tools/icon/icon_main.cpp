// pratfall_icon OUTPUT_DIR NAME SIZE...: paints the hero icon at each size as
// OUTPUT_DIR/SIZExSIZE/apps/NAME.png, the layout of an icon theme.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "hero_icon.h"
#include "png_io.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pratfall_icon OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    try {
        // Loading and painting happen once, before any size is parsed, and the same figure is
        // drawn at each size.
        const Image figure = hero_figure(paint_sheets(load_art_sources(PRATFALL_ART_SOURCE_DIR)));
        for (int i = 3; i < argc; ++i) {
            std::size_t used = 0;
            const std::string word = argv[i];
            int size = 0;
            try {
                size = std::stoi(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoi stops at the first character it cannot use, so "32px" gives 32 with used 2
            // against a length of 4 and is refused. An empty word has used equal to its length, 0,
            // but is refused because size is still 0.
            if (used != word.size() || size < 1 || size > 1024) {
                std::fprintf(stderr, "pratfall_icon: size '%s' is not a whole number from 1 to 1024\n", argv[i]);
                return 2;
            }
            const std::filesystem::path folder =
                std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(folder);
            const std::string path = (folder / (std::string(argv[2]) + ".png")).string();
            // The image is written beside its final name and renamed only once complete, so a
            // failed write leaves an earlier icon as it was.
            const std::string temporary = path + ".tmp";
            if (!write_png(temporary, hero_icon(figure, size), true)) {
                std::fprintf(stderr, "pratfall_icon: cannot write %s\n", temporary.c_str());
                return 1;
            }
            std::filesystem::rename(temporary, path);
        }
    } catch (const std::exception& fault) {
        // create_directories and rename report failure by throwing, so they end here too.
        std::fprintf(stderr, "pratfall_icon: %s\n", fault.what());
        return 1;
    }
    return 0;
}
