// All eleven sheets, painted from the text sources.
#pragma once

#include <array>

#include "art_sources.h"
#include "image.h"
#include "sprite_table.h"

using SheetImages = std::array<Image, sheet_count>;

// Throws std::runtime_error when a sprite has no painter or leaves its sheet.
SheetImages paint_sheets(const ArtSources& sources);
