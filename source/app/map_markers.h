// The designer's overlay of a section map: slot labels, hidden blocks,
// trigger areas, fire-bar reaches, starts, the scroll limit and the fall-death
// line, with a legend, drawn with the graphics kit and the game's font.
#pragma once

#include <string>
#include <vector>

struct SectionData;

// Where the hero may enter the section, in world pixels (top-left of its box).
struct MapStart {
    std::string name; // "start", "entrance", "drop-in", "restart"
    int x, y;
};

// A label and where it is drawn: the top-left of its box, world pixels.
struct MapLabel {
    std::string text;
    int x, y;
    int width() const;  // of the box, pixels
    int height() const;
};

struct MapMarkers {
    std::vector<MapStart> starts;
    int hero_w = 0, hero_h = 0;
    int scroll_end = 0; // world x of the view's right edge at the scroll limit
    int fall_line = 0;  // world y: a hero whose top reaches it dies
    int map_width = 0;  // pixels, set by whoever draws the map
    std::vector<MapLabel> labels; // placed by place_map_labels
};

// Read off the world just built from this section (section may be null).
MapMarkers collect_map_markers(const SectionData* section);

// Labels every marked object of the world just built, and the limits, each
// where no label placed before it lies: on its object's corner where it is
// free, else above, below, left or right of the object, else the first free
// place up or down from its own. Needs map_width.
void place_map_labels(MapMarkers& markers);

// The lowest world y the map shows with markers (the fall-death line and a
// margin), and the height of the legend under it.
int map_marker_floor(const MapMarkers& markers);
int map_legend_height();

// Draws the markers, and the legend at (0, legend_top) of the map, for the
// window of the map whose top-left is (left, top), into the play area of the
// frame being built. Everything below the view is drawn on a band of its own.
void draw_map_markers(const MapMarkers& markers, int left, int top, int legend_top);
