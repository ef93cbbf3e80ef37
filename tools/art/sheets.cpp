/*
 * Builds the complete set of sheets in memory. The painters are first gathered in one book, then
 * each distinct rectangle of the sprite table is painted through a Canvas placed on its sheet.
 * Three sheets are painted whole and replace their blank images at the end.
 */
#include "sheets.h"

#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "painters.h"

namespace {

PainterBook all_painters() {
    PainterBook book;
    add_cat_painters(book);
    add_block_painters(book);
    add_item_painters(book);
    add_enemy_painters(book);
    add_scenery_painters(book);
    add_object_painters(book);
    add_figure_painters(book);
    return book;
}

std::string describe(const SpriteEntry& e) {
    return "sprite " + std::to_string(e.index) + "/" + std::to_string(e.category) + " (" + e.picture + ")";
}

void paint_sprite(Image& sheet, const SpriteEntry& entry, const PainterBook& book, const ArtSources& sources) {
    // Checked before the Canvas is made. A sprite may touch the edge: x 240 with w 16 fits a sheet
    // 256 wide.
    if (entry.x < 0 || entry.y < 0 || entry.x + entry.w > sheet.width || entry.y + entry.h > sheet.height)
        throw std::runtime_error(describe(entry) + " leaves its sheet");
    auto painter = book.find({entry.index, entry.category});
    if (painter == book.end())
        throw std::runtime_error(describe(entry) + " has no painter");
    Canvas canvas(sheet, entry.x, entry.y, entry.w, entry.h, sources.palette);
    painter->second(canvas, sources);
}

}  // namespace

SheetImages paint_sheets(const ArtSources& sources) {
    const Rgb clear = sheet_clear_colour;
    SheetImages sheets;
    // Unpainted pixels keep the clear colour with alpha 0.
    for (const SheetInfo& info : sheet_infos)
        sheets[std::size_t(info.sheet)] = Image(info.width, info.height, Rgba{clear.r, clear.g, clear.b, 0});

    const PainterBook book = all_painters();
    std::set<std::tuple<Sheet, int, int, int, int>> painted;
    for (const SpriteEntry& entry : sprite_table)
        if (painted.emplace(entry.sheet, entry.x, entry.y, entry.w, entry.h).second)
            paint_sprite(sheets[std::size_t(entry.sheet)], entry, book, sources);

    sheets[std::size_t(Sheet::font)] = paint_font(sources);
    sheets[std::size_t(Sheet::quillo3)] = paint_title_logo(sources);
    sheets[std::size_t(Sheet::vek_logo)] = paint_startup_logo(sources);
    return sheets;
}
