// Whole-section maps for level designers: every column of a section drawn at
// 1:1 in world pixels exactly as play draws it, optionally with markers
// showing what play does not draw (slots, triggers, reaches, starts, limits).
#pragma once

#include <cstdint>
#include <vector>

constexpr int kMapViewWidth = 480;  // the play area: what one view shows
constexpr int kMapViewHeight = 420; // the view never moves down, so the map is as tall

struct SectionMap {
    int width = 0, height = 0;         // pixels
    std::vector<std::uint32_t> pixels; // 0xRRGGBBAA, row after row
};

// Builds the selection as play does and draws it whole. The game's view
// with its camera at world x = 100 * X (fy is always 0) is the map's window
// of columns X .. X + 479 and rows 0 .. 419, pixel for pixel. Left out, as
// drawn relative to the screen: the hero and the overlays of play (speech
// bubbles, hint box, banner, screen cover). Enemies come from spawners once
// play is under way, so a freshly built section has none to draw.
//
// With markers the picture grows by a band showing what lies below the view
// (to the fall-death line) and a legend, and the markers are drawn over it.
// Needs the graphics kit and the sprite table (game_boot) on a backend that
// draws; the world is left as built, the frame being built is overwritten.
SectionMap render_section_map(int world, int stage, int section, bool markers);

struct SectionData;
// The same for whatever the world holds now, as if just built from section
// (which may be null: no entrance or drop-in to mark).
SectionMap render_built_world(const SectionData* section, bool markers);
