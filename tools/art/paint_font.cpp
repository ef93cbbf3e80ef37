// The font sheet and text drawn with the font's grids.
#include <string>

#include "painters.h"
#include "sprite_table.h"

namespace {

// Builds the font sheet from one small grid per character and writes text onto other canvases from
// the same grids. paint_font gives each code a cell in a single row, fills in solid ink and has
// soften_edges add the rim; draw_text uses neither sheet nor rim and blows each grid cell up to a
// square. text_width must keep to the same advance as draw_text.
constexpr int glyph_left = 1, glyph_top = 1, advance = 6;

std::string glyph_name(int code) {
    return "char_" + std::to_string(code);
}

// Only full alpha counts, so rim pixels are never taken for ink, and positions off the sheet read
// as empty, so callers may probe past the border.
bool ink(const Image& sheet, int x, int y) {
    return sheet.contains(x, y) && sheet.at(x, y).a == 255;
}

// White ink with a soft rim, so the letters stay smooth when the game tints them.
void soften_edges(Image& sheet, int cell_x) {
    std::vector<std::pair<int, std::uint8_t>> rim;
    for (int y = 0; y < glyph_height; ++y)
        for (int x = cell_x; x < cell_x + glyph_width; ++x) {
            if (ink(sheet, x, y))
                continue;
            const bool side = ink(sheet, x - 1, y) || ink(sheet, x + 1, y) || ink(sheet, x, y - 1) || ink(sheet, x, y + 1);
            const bool corner = ink(sheet, x - 1, y - 1) || ink(sheet, x + 1, y - 1) || ink(sheet, x - 1, y + 1) ||
                                ink(sheet, x + 1, y + 1);
            if (side || corner)
                rim.emplace_back(y * sheet.width + x, side ? 96 : 40);
        }
    for (auto [offset, alpha] : rim)
        sheet.pixels[offset] = Rgba{255, 255, 255, alpha};
}

}  // namespace

Image paint_font(const ArtSources& sources) {
    const Rgb clear = sheet_clear_colour;
    Image sheet(glyph_width * glyph_count, glyph_height, Rgba{clear.r, clear.g, clear.b, 0});
    // The first code gets no grid, so its cell stays transparent; draw_text only advances for it.
    for (int code = first_glyph_code + 1; code < first_glyph_code + glyph_count; ++code) {
        const int cell_x = (code - first_glyph_code) * glyph_width;
        const PixelGrid& grid = sources.grid(glyph_name(code));
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x)
                if (grid.key(x, y) != '.')
                    sheet.at(cell_x + glyph_left + x, glyph_top + y) = Rgba{255, 255, 255, 255};
        soften_edges(sheet, cell_x);
    }
    return sheet;
}

void draw_text(Canvas& canvas, int x, int y, const std::string& text, int scale, char key,
               const ArtSources& sources) {
    for (char ch : text) {
        // char may be signed, which would turn codes above 127 negative.
        const int code = static_cast<unsigned char>(ch);
        if (code > first_glyph_code && code < first_glyph_code + glyph_count) {
            const PixelGrid& grid = sources.grid(glyph_name(code));
            for (int gy = 0; gy < grid.height; ++gy)
                for (int gx = 0; gx < grid.width; ++gx)
                    if (grid.key(gx, gy) != '.')
                        canvas.rect(x + gx * scale, y + gy * scale, scale, scale, key);
        }
        // Runs for characters without a glyph too, so they leave a blank of normal width.
        x += advance * scale;
    }
}

// The gap after the last glyph doesn't count: three characters at scale 1 give 3 * 6 - 1 = 17. For
// an empty text the formula would go negative, hence the separate zero.
int text_width(const std::string& text, int scale) {
    return text.empty() ? 0 : (int(text.size()) * advance - 1) * scale;
}
