// A hand-built section for the hero's scenarios: the world emptied by the
// stage reset, a long floor of plain blocks and the hero standing on it,
// so these tests need no stage data.
#pragma once

#include <algorithm>
#include <string>

#include "game.h"
#include "harness.h"
#include "main.h"

namespace open_field {

constexpr int kFloorY = 360;   // px, top of the floor blocks
constexpr int kFloorColumns = 80;
constexpr int kPlainBlock = 5; // a kind with no reaction of its own
// Standing on a block leaves the feet 1 px deep in its top.
constexpr int kStandingMb = kFloorY * 100 - 3600 + 100;

inline void hero_at_start() {
    ma = 5600;
    mb = 32000;
    mc = 0;
    md = 0;
    mnobia = 3000;
    mnobib = 3600;
    mhp = 1;
    mmuki = 1;
    mtype = 0;
}

inline void row(int y_px, int first_column, int last_column, int kind) {
    for (int c = first_column; c <= last_column; ++c) tyobi(c * 30, y_px, kind);
}

// Built and running, the hero on the floor; scroll_limit in units of fzx.
inline void open(int scroll_limit = 0, int look = 1) {
    harness::reset();
    stagecls();
    main_ = 1;
    zxon = 1;
    stagecolor = look;
    mrzimen = look == 5 ? 1 : 0;
    scrollx = scroll_limit;
    hero_at_start();
    row(kFloorY, 0, kFloorColumns - 1, kPlainBlock);
    harness::updates(6); // drop onto the floor
}

// Runs the updates of an input script one at a time and gives the highest
// point the top of the hero's box reached (smallest mb).
inline int highest_mb(const std::string& script, int n) {
    harness::feed(script);
    int best = mb;
    for (int i = 0; i < n; ++i) {
        harness::updates(1);
        best = std::min(best, mb);
    }
    return best;
}

} // namespace open_field
