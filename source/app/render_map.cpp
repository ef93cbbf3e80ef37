#include "render_map.h"

#include <algorithm>
#include <memory>

#include "game.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "grrlib.h"
#include "main.h"
#include "map_markers.h"

namespace {

constexpr int kAreaX = 80, kAreaY = 30; // the play area's corner in the frame
constexpr int kTileStride = 29;         // map cells stand 29 px apart
constexpr int kTileSize = 30;
// The widest map: the last column a section may fill, with a view beyond.
constexpr int kWidest = kTileStride * 1000 + kTileSize + kMapViewWidth;
constexpr int kOutOfSight = -80000000;

int pixels_of(int units) { return units / 100; }

// The right end of anything in a table that is not parked out of the world.
void widen(int& right, int x, int width) {
    if (x < 0 || width < 0) return;
    right = std::max(right, pixels_of(x) + pixels_of(width));
}

// From column 0 to the last filled one, and at least to the right edge of
// the view at the scroll limit and of every object the section placed.
int section_width() {
    int right = fxmax / 100 + std::max(0, pixels_of(scrollx));
    for (int j = MAP_COLUMNS - 1; j >= 0; --j) {
        bool filled = false;
        for (int i = 0; i < MAP_ROWS; ++i) filled |= stagedate[i][j] >= 1 && stagedate[i][j] <= 255;
        if (!filled) continue;
        right = std::max(right, kTileStride * j + kTileSize);
        break;
    }
    for (int i = 0; i < T_BLOCK; ++i) widen(right, ta[i], 3000);
    for (int i = 0; i < T_TRAP; ++i) widen(right, sa[i], sc[i]);
    for (int i = 0; i < T_LIFT; ++i) widen(right, sra[i], src[i]);
    for (int i = 0; i < T_SPAWN; ++i) widen(right, ba[i], 3000);
    for (int i = 0; i < T_SCENERY; ++i) {
        const GRRLIB_texImg* picture = ntype[i] >= 0 && ntype[i] < 161 ? grap[ntype[i]][4] : nullptr;
        widen(right, na[i], picture ? int(picture->w) * 100 : 3000);
    }
    return std::min(right, kWidest);
}

void copy_window(SectionMap& map, int left, int top) {
    const std::uint32_t* frame = GRRLIB_FramePixels();
    if (!frame) return;
    const int w = std::min(kMapViewWidth, map.width - left), h = std::min(kMapViewHeight, map.height - top);
    for (int y = 0; y < h; ++y)
        std::copy_n(frame + std::size_t(kAreaY + y) * GRRLIB_FRAME_W + kAreaX, w,
                    map.pixels.begin() + std::ptrdiff_t(top + y) * map.width + left);
}

// The view as play draws it with the camera at this map column.
void draw_view(int left) {
    fx = left * 100;
    fzx = fx;
    fy = 0;
    mb = kOutOfSight; // the hero is drawn where the screen has it, so not at all
    // Nor the overlays of play, fixed to the screen as well.
    blacktm = 0;
    tmsgtype = 0;
    mainmsgtype = 0;
    rpaint();
}

}  // namespace

SectionMap render_built_world(const SectionData* section, bool markers) {
    // Each window starts from the world as built: the drawing advances
    // counters of its own, which would otherwise differ from window to window.
    auto built = std::make_unique<WorldSnapshot>();
    world_save(*built);

    MapMarkers marks;
    SectionMap map;
    map.width = section_width();
    map.height = kMapViewHeight;
    int legend_top = 0;
    if (markers) {
        marks = collect_map_markers(section);
        marks.map_width = map.width;
        place_map_labels(marks);
        legend_top = std::max(kMapViewHeight, map_marker_floor(marks));
        map.height = legend_top + map_legend_height();
    }
    map.pixels.assign(std::size_t(map.width) * map.height, 0);
    for (int top = 0; top < map.height; top += kMapViewHeight)
        for (int left = 0; left < map.width; left += kMapViewWidth) {
            world_restore(*built);
            if (top == 0) draw_view(left);
            if (markers) draw_map_markers(marks, left, top, legend_top);
            copy_window(map, left, top);
        }
    world_restore(*built);
    return map;
}

SectionMap render_section_map(int world, int stage, int section, bool markers) {
    start_section(world, stage, section);
    stage_build(); // a picture has no music, nor the screen of a missing one
    const char* file = section_file_for(world, stage, section);
    return render_built_world(file ? section_to_build(file) : nullptr, markers);
}
