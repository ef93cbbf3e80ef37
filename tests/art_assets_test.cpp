// The picture sheets in data/: their sizes and PNG types, that every sprite of
// the sprite table is drawn and nothing outside it, the font's glyphs, and that
// they are exactly what the art generator paints from assets/art/.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sprite_table.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

// Checks the committed picture sheets at three levels. First the raw PNG bytes are held against a
// catalogue written out here and against the game's sheet table. Then the sheets are decoded, once
// each through the cache in sheet_picture, and their pixels compared with the sprite table and the
// font layout. Last, the art tool is run into a temporary folder: its output must equal data/ byte
// for byte, and broken sources must make it fail with a useful message.
const fs::path data_dir = fs::path(PRATFALL_SOURCE_DIR) / "data";
const fs::path art_sources = fs::path(PRATFALL_SOURCE_DIR) / "assets" / "art";
const fs::path art_tool = fs::path(PRATFALL_BINARY_DIR) / "tools" / "art" / "pratfall_art";

// A file that is missing or can't be opened gives an empty vector, not an error, so callers check
// for emptiness before they trust a comparison.
std::vector<unsigned char> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads four bytes, highest first, as PNG stores its numbers: 0, 0, 3, 0 gives 768. Only the first
// byte needs the cast, since shifting a promoted int left by 24 could reach its sign bit. The
// caller must know that at + 4 bytes exist.
std::uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// The decoder writes straight into an array of these, so the members must stay four single bytes
// in this order.
struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    // Pixels lie row after row: in a sheet 140 wide, (2, 1) is element 142. There is no range
    // check.
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Any failure yields a picture of size 0x0 without pixels, which the tests catch by asserting on
// the size or on emptiness.
Picture decode(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    // Asking for RGBA makes libpng add an alpha of 255 to files without one, so opaque and
    // transparent sheets share one pixel type.
    image.format = PNG_FORMAT_RGBA;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.resize(std::size_t(picture.width) * picture.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        picture = {};
    return picture;
}

// The reference stays good while other sheets are added, because a std::map doesn't move its
// elements. A sheet that failed to decode is remembered as empty too.
const Picture& sheet_picture(Sheet sheet) {
    static std::map<Sheet, Picture> cache;
    auto found = cache.find(sheet);
    if (found == cache.end())
        found = cache.emplace(sheet, decode(data_dir / sheet_info(sheet).file)).first;
    return found->second;
}

// Any alpha above zero counts as drawn. The rectangle must lie inside the picture.
bool drawn_somewhere(const Picture& picture, int x, int y, int w, int h) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (picture.at(px, py).a != 0)
                return true;
    return false;
}

// ---- sheet files

struct SheetFormat {
    const char* file;
    std::uint32_t width, height;
    int colour_type;
};

const SheetFormat catalogue[] = {
    {"font.png", 768, 16, PNG_COLOR_TYPE_RGBA},     {"player.png", 140, 36, PNG_COLOR_TYPE_RGBA},
    {"brock.png", 320, 128, PNG_COLOR_TYPE_RGBA},   {"item.png", 256, 96, PNG_COLOR_TYPE_RGBA},
    {"teki.png", 256, 44, PNG_COLOR_TYPE_RGBA},     {"haikei.png", 300, 248, PNG_COLOR_TYPE_RGBA},
    {"brock2.png", 224, 96, PNG_COLOR_TYPE_RGBA},   {"omake.png", 268, 200, PNG_COLOR_TYPE_RGBA},
    {"omake2.png", 304, 132, PNG_COLOR_TYPE_RGBA},  {"quillo3.png", 380, 56, PNG_COLOR_TYPE_RGB},
    {"vek_logo.png", 240, 96, PNG_COLOR_TYPE_RGB},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SheetFormat.
void PrintTo(const SheetFormat& format, std::ostream* out) {
    *out << format.file;
}

class SheetFile : public testing::TestWithParam<SheetFormat> {};

TEST_P(SheetFile, HasTheCatalogueSizeAndEightBitTypeAndOnlyImageChunks) {
    const auto bytes = read_file(data_dir / GetParam().file);
    // A PNG begins with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. Past this
    // check the fixed offsets below, up to 28, can be read.
    ASSERT_GT(bytes.size(), 33u) << GetParam().file;
    ASSERT_EQ(png_sig_cmp(bytes.data(), 0, 8), 0) << "not a PNG";
    // IHDR's data starts at 16, after the signature, the chunk's length and its type. Width comes
    // first, then height at 20.
    EXPECT_EQ(big_endian(bytes, 16), GetParam().width);
    EXPECT_EQ(big_endian(bytes, 20), GetParam().height);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], GetParam().colour_type);
    EXPECT_EQ(bytes[28], 0) << "interlaced";
    // No time stamps or text: the files must come out the same on every run.
    std::set<std::string> chunks;
    // A chunk is length, type, data and checksum, so the next one starts 12 bytes plus the data
    // length further on. IHDR at 8 with 13 bytes of data leads to 33.
    for (std::size_t at = 8; at + 8 <= bytes.size(); at += 12 + big_endian(bytes, at))
        chunks.insert(std::string(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8));
    // Being a set, it accepts image data split over several IDAT chunks.
    EXPECT_EQ(chunks, (std::set<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST_P(SheetFile, AgreesWithTheSheetTableOfTheGame) {
    const SheetInfo* info = nullptr;
    for (const SheetInfo& candidate : sheet_infos)
        if (std::string(candidate.file) == GetParam().file)
            info = &candidate;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::uint32_t(info->width), GetParam().width);
    EXPECT_EQ(std::uint32_t(info->height), GetParam().height);
    EXPECT_EQ(info->has_alpha, GetParam().colour_type == PNG_COLOR_TYPE_RGBA);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SheetFile, testing::ValuesIn(catalogue),
    [](const testing::TestParamInfo<SheetFormat>& info) {
        // Test names may not contain a dot, so the extension is dropped.
        return fs::path(info.param.file).stem().string();
    });

TEST(OpaqueLogos, FillTheirGroundAndShowMoreThanIt) {
    const Picture& title = sheet_picture(Sheet::quillo3);
    ASSERT_EQ(std::pair(title.width, title.height), std::pair(380, 56));
    // The four corners of the 380x56 title must show the bare ground colour.
    for (auto [x, y] : {std::pair{0, 0}, {379, 0}, {0, 55}, {379, 55}}) {
        const Rgba& p = title.at(x, y);
        EXPECT_EQ(std::tuple(p.r, p.g, p.b), std::tuple(160, 180, 250)) << x << "," << y;
    }
    for (Sheet logo : {Sheet::quillo3, Sheet::vek_logo}) {
        const Picture& picture = sheet_picture(logo);
        ASSERT_FALSE(picture.pixels.empty());
        std::set<std::tuple<int, int, int>> colours;
        for (const Rgba& p : picture.pixels) {
            EXPECT_EQ(p.a, 255);
            colours.emplace(p.r, p.g, p.b);
        }
        // A sheet of a single flat colour would pass the alpha check, so at least four distinct
        // colours are required.
        EXPECT_GE(colours.size(), 4u) << sheet_info(logo).file << " is nearly blank";
    }
}

// ---- the sprite table on the sheets

TEST(SpriteTable, NamesEachSpriteOnceAndSharedRectanglesShowOnePicture) {
    std::set<std::pair<int, int>> keys;
    std::map<std::tuple<Sheet, int, int, int, int>, std::string> pictures;
    for (const SpriteEntry& e : sprite_table) {
        EXPECT_TRUE(keys.emplace(e.index, e.category).second) << e.index << "/" << e.category;
        // emplace leaves an existing entry alone and returns it, so fresh is false when an earlier
        // sprite already uses this rectangle. The two must then name the same picture.
        auto [slot, fresh] = pictures.emplace(std::tuple(e.sheet, e.x, e.y, e.w, e.h), e.picture);
        if (!fresh) {
            EXPECT_EQ(slot->second, e.picture) << e.index << "/" << e.category;
        }
    }
}

TEST(SpriteTable, IceRowLiesOnTheFourthBlockRow) {
    std::map<int, const SpriteEntry*> blocks;
    for (const SpriteEntry& e : sprite_table)
        if (e.category == category_block)
            blocks[e.index] = &e;
    // Each of these indexes is paired with the one 90 lower, 95 with 5 and 100 with 10. The pair
    // shares its x, and y 96 is three rows of 32 down.
    for (int index : {90, 91, 92, 93, 94, 95, 96, 100}) {
        ASSERT_TRUE(blocks.count(index)) << index;
        const SpriteEntry& ice = *blocks[index];
        const SpriteEntry& sky = *blocks[index - 90];
        EXPECT_EQ(ice.sheet, Sheet::brock);
        EXPECT_EQ(std::tuple(ice.x, ice.y, ice.w, ice.h), std::tuple(sky.x, 96, 32, 32)) << index;
    }
}

TEST(SpriteSheets, EverySpriteIsInsideItsSheetAndDrawn) {
    for (const SpriteEntry& e : sprite_table) {
        const Picture& sheet = sheet_picture(e.sheet);
        ASSERT_FALSE(sheet.pixels.empty()) << sheet_info(e.sheet).file;
        // Must come before drawn_somewhere, which reads pixels without a range check.
        ASSERT_TRUE(e.x >= 0 && e.y >= 0 && e.x + e.w <= sheet.width && e.y + e.h <= sheet.height)
            << e.index << "/" << e.category;
        EXPECT_TRUE(drawn_somewhere(sheet, e.x, e.y, e.w, e.h))
            << e.index << "/" << e.category << " " << e.picture << " is empty";
    }
}

TEST(SpriteSheets, OutsideTheSpritesEverythingIsClearCyan) {
    for (const SheetInfo& info : sheet_infos) {
        // Opaque sheets have no clear pixels to check, and the font has tests of its own.
        if (!info.has_alpha || info.sheet == Sheet::font)
            continue;
        const Picture& sheet = sheet_picture(info.sheet);
        // Also stops here when the sheet could not be decoded, before the sprite rectangles are
        // used to index the empty list.
        ASSERT_EQ(std::pair(sheet.width, sheet.height), std::pair(info.width, info.height)) << info.file;
        std::vector<bool> listed(sheet.pixels.size(), false);
        for (const SpriteEntry& e : sprite_table)
            if (e.sheet == info.sheet)
                for (int y = e.y; y < e.y + e.h; ++y)
                    for (int x = e.x; x < e.x + e.w; ++x)
                        listed[std::size_t(y) * sheet.width + x] = true;
        int stray = 0, off_colour = 0;
        for (std::size_t i = 0; i < sheet.pixels.size(); ++i) {
            const Rgba& p = sheet.pixels[i];
            // Each comparison adds 0 or 1, so a bad sheet gives one total instead of a failure for
            // every pixel.
            stray += !listed[i] && p.a != 0;
            // Fully transparent pixels still carry a colour in the file, and it must be 153, 255,
            // 255.
            off_colour += p.a == 0 && std::tuple(p.r, p.g, p.b) != std::tuple(153, 255, 255);
        }
        EXPECT_EQ(stray, 0) << info.file << ": drawn pixels outside every sprite";
        EXPECT_EQ(off_colour, 0) << info.file << ": clear pixels not light cyan";
    }
}

TEST(SpriteSheets, TheTwoStandingHeroesArePixelForPixelAlike) {
    const Picture& player = sheet_picture(Sheet::player);
    ASSERT_EQ(std::pair(player.width, player.height), std::pair(140, 36));
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 28; ++x) {
            // The second figure fills the last 28 columns, 112 to 139, of the 140-wide sheet.
            const Rgba &copy = player.at(x, y), &original = player.at(112 + x, y);
            ASSERT_EQ(std::tuple(copy.r, copy.g, copy.b, copy.a),
                      std::tuple(original.r, original.g, original.b, original.a)) << x << "," << y;
        }
}

// ---- the font

TEST(Font, SpaceIsEmptyAndEveryPrintableGlyphHasInk) {
    const Picture& font = sheet_picture(Sheet::font);
    ASSERT_EQ(std::pair(font.width, font.height), std::pair(glyph_width * glyph_count, glyph_height));
    for (int code = 32; code <= 126; ++code) {
        const bool inked = drawn_somewhere(font, (code - first_glyph_code) * glyph_width, 0, glyph_width, glyph_height);
        // One check works both ways: the space must have no ink and the other 94 codes must have
        // some.
        EXPECT_EQ(inked, code != 32) << "glyph " << code << " '" << char(code) << "'";
    }
}

TEST(Font, IsWhiteWithGradedEdges) {
    const Picture& font = sheet_picture(Sheet::font);
    ASSERT_FALSE(font.pixels.empty());
    int solid = 0, graded = 0, tinted = 0;
    for (const Rgba& p : font.pixels) {
        solid += p.a == 255;
        graded += p.a > 0 && p.a < 255;
        tinted += p.a > 0 && std::tuple(p.r, p.g, p.b) != std::tuple(255, 255, 255);
    }
    // An average of eight fully solid pixels for each of the 94 visible glyphs, 752 in all.
    EXPECT_GT(solid, 94 * 8) << "too little ink";
    EXPECT_GT(graded, solid) << "edges are not graded";
    EXPECT_EQ(tinted, 0);
}

// Alpha alone is compared, as the drawn pixels are all white. The space is left out.
TEST(Font, GlyphsOfDifferentCharactersDiffer) {
    const Picture& font = sheet_picture(Sheet::font);
    ASSERT_EQ(std::pair(font.width, font.height), std::pair(glyph_width * glyph_count, glyph_height));
    std::map<std::vector<std::uint8_t>, int> seen;
    for (int code = 33; code <= 126; ++code) {
        std::vector<std::uint8_t> alphas;
        for (int y = 0; y < glyph_height; ++y)
            for (int x = 0; x < glyph_width; ++x)
                alphas.push_back(font.at((code - first_glyph_code) * glyph_width + x, y).a);
        auto [slot, fresh] = seen.emplace(alphas, code);
        EXPECT_TRUE(fresh) << "'" << char(code) << "' looks like '" << char(slot->second) << "'";
    }
}

// ---- regeneration

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the final name over the X's, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "pratfall_art_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// The tool takes the output folder first and the sources second. The log redirection must precede
// 2>&1, or error messages would miss the log. The result is 0 only if the tool ran and exited with
// 0.
int run_tool(const fs::path& out, const fs::path& sources, const fs::path& log) {
    const std::string command = "'" + art_tool.string() + "' '" + out.string() + "' '" + sources.string() +
                                "' > '" + log.string() + "' 2>&1";
    return std::system(command.c_str());
}

TEST(Regeneration, PaintsTheCommittedSheetsByteForByte) {
    ASSERT_TRUE(fs::exists(art_tool)) << "build the pratfall_art target first";
    TempDir temp;
    ASSERT_EQ(run_tool(temp.path, art_sources, temp.path / "log.txt"), 0)
        << slurp(temp.path / "log.txt");
    for (const SheetInfo& info : sheet_infos) {
        const auto fresh = read_file(temp.path / info.file);
        ASSERT_FALSE(fresh.empty()) << info.file;
        EXPECT_TRUE(fresh == read_file(data_dir / info.file)) << info.file << " differs: run the regen_art target";
    }
}

// The text is written to file among otherwise good sources, and complaint is a piece of the
// message the tool must print.
struct BrokenSource {
    const char* name;
    const char* file;
    const char* text;
    const char* complaint;
};

const BrokenSource broken_sources[] = {
    {"short_row", "bad.grid", "grid bad 3 2\nkkk\nkk\n", "bad.grid:3: row of 2 keys"},
    {"unknown_key", "bad.grid", "grid bad 2 1\nk?\n", "unknown colour key '?'"},
    {"early_end", "bad.grid", "grid bad 2 3\nkk\n", "grid bad ends early"},
    {"bad_palette", "palette.txt", "k ink 300 0 0\n", "palette.txt:1: expected KEY NAME R G B"},
};

void PrintTo(const BrokenSource& source, std::ostream* out) {
    *out << source.name;
}

class BrokenArtSource : public testing::TestWithParam<BrokenSource> {};

TEST_P(BrokenArtSource, StopsTheGeneratorWithTheFileAndLine) {
    ASSERT_TRUE(fs::exists(art_tool)) << "build the pratfall_art target first";
    TempDir temp;
    const fs::path sources = temp.path / "sources";
    fs::copy(art_sources, sources);
    std::ofstream(sources / GetParam().file) << GetParam().text;
    const fs::path log = temp.path / "log.txt";
    EXPECT_NE(run_tool(temp.path / "out", sources, log), 0);
    const std::string said = slurp(log);
    EXPECT_NE(said.find(GetParam().complaint), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(temp.path / "out" / "font.png"));
}

INSTANTIATE_TEST_SUITE_P(Sources, BrokenArtSource, testing::ValuesIn(broken_sources),
    [](const testing::TestParamInfo<BrokenSource>& info) { return std::string(info.param.name); });

}  // namespace
