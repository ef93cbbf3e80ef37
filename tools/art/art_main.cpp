// pratfall_art OUTPUT_DIR [SOURCE_DIR]: paints every picture sheet of the game
// from the text sources and writes them as PNG files into OUTPUT_DIR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "png_io.h"
#include "sheets.h"

// Loading and painting come before the output folder is touched, so a fault in the text sources
// leaves earlier sheets as they were. Status 2 means wrong usage, 1 a failed run.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pratfall_art OUTPUT_DIR [SOURCE_DIR]\n");
        return 2;
    }
    const std::string out_dir = argv[1];
    const std::string source_dir = argc == 3 ? argv[2] : PRATFALL_ART_SOURCE_DIR;
    try {
        const SheetImages sheets = paint_sheets(load_art_sources(source_dir));
        std::filesystem::create_directories(out_dir);
        for (const SheetInfo& info : sheet_infos) {
            const std::string path = out_dir + "/" + info.file;
            const std::string temporary = path + ".tmp";
            // Written under a temporary name and renamed only after write_png reports success, so
            // a failed write leaves an earlier sheet of the final name in place.
            if (!write_png(temporary, sheets[std::size_t(info.sheet)], info.has_alpha)) {
                std::fprintf(stderr, "pratfall_art: cannot write %s\n", temporary.c_str());
                return 1;
            }
            std::filesystem::rename(temporary, path);
        }
    } catch (const std::exception& fault) {
        // Source faults land here, as do errors thrown by create_directories and rename.
        std::fprintf(stderr, "pratfall_art: %s\n", fault.what());
        return 1;
    }
    return 0;
}
