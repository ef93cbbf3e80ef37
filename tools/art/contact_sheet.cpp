// pratfall_contact_sheet DATA_DIR OUTPUT.png [FAMILY]: every sprite of the sprite table,
// enlarged 3x on the sky and on the dark ground, with 1x copies, labelled with
// its index and family, then the font and both logos. For reviewing the art;
// FAMILY (0-5, or "sheets") keeps one family or only the whole sheets.
#include <algorithm>
#include <cstdio>
#include <string>

#include "png_io.h"
#include "sprite_table.h"

namespace {

constexpr Rgba sky{160, 180, 250, 255};
constexpr Rgba dark{10, 10, 10, 255};
constexpr Rgba paper{236, 232, 224, 255};
constexpr Rgba label_ink{28, 24, 40, 255};
constexpr int zoom = 3, gap = 6, page_width = 1500, label_height = 18;

// Blends top onto an opaque ground, rounding down: 200 at alpha 128 over 100 gives 38300 / 255 =
// 150. The result is opaque.
Rgba over(Rgba top, Rgba ground) {
    auto mix = [&](int t, int g) { return std::uint8_t((t * top.a + g * (255 - top.a)) / 255); };
    return Rgba{mix(top.r, ground.r), mix(top.g, ground.g), mix(top.b, ground.b), 255};
}

// Blends against the given flat colour and not the page's own pixels, so clear parts of the
// picture show as a box of that colour.
void lay(Image& page, const Image& picture, int x, int y, Rgba ground) {
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            if (page.contains(x + px, y + py))
                page.at(x + px, y + py) = over(picture.at(px, py), ground);
}

// Whatever reaches past the sheet stays clear in the piece.
Image cut(const Image& sheet, int x, int y, int w, int h) {
    Image piece(w, h, Rgba{});
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (sheet.contains(x + px, y + py))
                piece.at(px, py) = sheet.at(x + px, y + py);
    return piece;
}

// The font sheet is one row of glyphs in code order, so a glyph's column follows from its code. A
// character without a glyph still takes up one glyph's width, as a blank.
void write_label(Image& page, const Image& font, int x, int y, const std::string& text) {
    for (char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        if (code >= first_glyph_code && code < first_glyph_code + glyph_count) {
            const Image glyph = cut(font, (code - first_glyph_code) * glyph_width, 0, glyph_width, glyph_height);
            for (int gy = 0; gy < glyph_height; ++gy)
                for (int gx = 0; gx < glyph_width; ++gx) {
                    Rgba ink = label_ink;
                    // Only the glyph's alpha counts; its own colour is replaced by the label ink.
                    ink.a = glyph.at(gx, gy).a;
                    if (page.contains(x + gx, y + gy))
                        page.at(x + gx, y + gy) = over(ink, page.at(x + gx, y + gy));
                }
        }
        x += glyph_width;
    }
}

struct Tile {
    std::string label;
    Image picture;
};

// Places tiles left to right, wrapping rows, and returns the page height used.
int flow(const std::vector<Tile>& tiles, Image* page, const Image& font) {
    int x = gap, y = gap, row_height = 0;
    for (const Tile& tile : tiles) {
        // Two enlargements and a small copy need 3 + 3 + 1 widths; eight are reserved, plus gaps.
        // A 16 pixel sprite gets 16 * 8 + 18 = 146, or its label's width if that is larger.
        const int w = std::max(tile.picture.width * (zoom * 2 + 2) + gap * 3, int(tile.label.size()) * glyph_width);
        const int h = tile.picture.height * zoom + label_height;
        // The second condition keeps a tile wider than the page from leaving an empty row behind;
        // it stays at the left and is clipped.
        if (x + w > page_width && x > gap) {
            x = gap;
            y += row_height + gap;
            row_height = 0;
        }
        // Without a page the tiles are only measured, by the same steps that place them.
        if (page) {
            write_label(*page, font, x, y, tile.label);
            const Image big = enlarge(tile.picture, zoom);
            const int top = y + label_height;
            lay(*page, big, x, top, sky);
            lay(*page, big, x + big.width + gap, top, dark);
            lay(*page, tile.picture, x + 2 * (big.width + gap), top, sky);
            lay(*page, tile.picture, x + 2 * (big.width + gap), top + tile.picture.height + gap, dark);
        }
        x += w + gap;
        row_height = std::max(row_height, h);
    }
    return y + row_height + gap;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: pratfall_contact_sheet DATA_DIR OUTPUT.png [FAMILY]\n");
        return 2;
    }
    const std::string data_dir = argv[1];
    std::array<Image, sheet_count> sheets;
    for (const SheetInfo& info : sheet_infos)
        if (!read_png(data_dir + "/" + info.file, sheets[std::size_t(info.sheet)])) {
            std::fprintf(stderr, "pratfall_contact_sheet: cannot read %s/%s\n", data_dir.c_str(), info.file);
            return 1;
        }
    const std::string family = argc == 4 ? argv[3] : "";
    std::vector<Tile> tiles;
    for (const SpriteEntry& e : sprite_table) {
        // The family is compared as text, so "sheets" matches no category and drops every sprite.
        if (!family.empty() && family != std::to_string(e.category))
            continue;
        const Image& sheet = sheets[std::size_t(e.sheet)];
        tiles.push_back({std::to_string(e.index) + "/" + std::to_string(e.category) + " " + e.picture,
                         cut(sheet, e.x, e.y, e.w, e.h)});
    }
    for (Sheet whole : {Sheet::font, Sheet::quillo3, Sheet::vek_logo})
        if (family.empty() || family == "sheets")
            tiles.push_back({sheet_info(whole).file, sheets[std::size_t(whole)]});

    const Image& font = sheets[std::size_t(Sheet::font)];
    // The first pass finds the height the page must have, the second draws. Both need the same
    // tiles and font, or the layout would not fit the page.
    Image page(page_width, flow(tiles, nullptr, font), paper);
    flow(tiles, &page, font);
    // Written without alpha: the paper is opaque, and so is everything over returns.
    if (!write_png(argv[2], page, false)) {
        std::fprintf(stderr, "pratfall_contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
