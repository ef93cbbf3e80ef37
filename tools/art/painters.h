// Every picture of the sheets, registered by its sprite-table index and family.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "art_sources.h"
#include "canvas.h"

using Painter = std::function<void(Canvas&, const ArtSources&)>;
using PainterBook = std::map<std::pair<int, int>, Painter>;  // (index, category)

void add_cat_painters(PainterBook& book);
void add_block_painters(PainterBook& book);
void add_item_painters(PainterBook& book);
void add_enemy_painters(PainterBook& book);
void add_scenery_painters(PainterBook& book);
void add_object_painters(PainterBook& book);
void add_figure_painters(PainterBook& book);

// Whole sheets that are not cut from the sprite table.
Image paint_font(const ArtSources& sources);
Image paint_title_logo(const ArtSources& sources);
Image paint_startup_logo(const ArtSources& sources);

// Text from the font's grids, each pixel enlarged to scale x scale, in one colour.
void draw_text(Canvas& canvas, int x, int y, const std::string& text, int scale, char key,
               const ArtSources& sources);
int text_width(const std::string& text, int scale);
