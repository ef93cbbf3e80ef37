// Definitions of the world's globals with their values at program start.
#include "main.h"

#include <cstring>

#define DEFINE_SCALAR(name, init) int name = init;
#define DEFINE_TABLE(name, cap) int name[cap];
WORLD_SCALARS(DEFINE_SCALAR)
WORLD_TABLES(DEFINE_TABLE)
#undef DEFINE_SCALAR
#undef DEFINE_TABLE

#define DEFINE_EXTRA(type, name, bounds, reset) type name bounds;
WORLD_EXTRAS(DEFINE_EXTRA)
#undef DEFINE_EXTRA
int anx[ENEMY_KINDS];
int any[ENEMY_KINDS];
int stagedate[MAP_ROWS][MAP_COLUMNS];

GRRLIB_texImg* grap[161][8];
GRRLIB_texImg* mgrap[51];
GRRLIB_texImg* tex_font;
double pai = 3.1415926535;

void world_reset_to_start() {
#define RESET_SCALAR(name, init) name = init;
#define RESET_TABLE(name, cap) std::memset(name, 0, sizeof name);
    WORLD_SCALARS(RESET_SCALAR)
    WORLD_TABLES(RESET_TABLE)
#undef RESET_SCALAR
#undef RESET_TABLE
#define RESET_EXTRA_zero(name) std::memset(&name, 0, sizeof name);
#define RESET_EXTRA_kept(name)
#define RESET_EXTRA(type, name, bounds, reset) RESET_EXTRA_##reset(name)
    WORLD_EXTRAS(RESET_EXTRA)
#undef RESET_EXTRA
#undef RESET_EXTRA_kept
#undef RESET_EXTRA_zero
    std::memset(stagedate, 0, sizeof stagedate);
}

namespace {
// Saving and restoring walk one list, so that they cannot drift apart.
void transfer(WorldSnapshot& s, bool saving) {
    auto scalar = [saving](auto& snap, auto& live) {
        if (saving) snap = live;
        else live = snap;
    };
    auto table = [saving](auto& snap, auto& live) {
        if (saving) std::memcpy(snap, live, sizeof snap);
        else std::memcpy(live, snap, sizeof snap);
    };
#define TRANSFER_SCALAR(name, init) scalar(s.name, ::name);
#define TRANSFER_TABLE(name, cap) table(s.name, ::name);
    WORLD_SCALARS(TRANSFER_SCALAR)
    WORLD_TABLES(TRANSFER_TABLE)
#undef TRANSFER_SCALAR
#undef TRANSFER_TABLE
    auto extra = [saving](void* snap, void* live, std::size_t size) {
        if (saving) std::memcpy(snap, live, size);
        else std::memcpy(live, snap, size);
    };
#define TRANSFER_EXTRA(type, name, bounds, reset) extra(&s.name, &::name, sizeof s.name);
    WORLD_EXTRAS(TRANSFER_EXTRA)
#undef TRANSFER_EXTRA
}
}  // namespace

void world_save(WorldSnapshot& to) { transfer(to, true); }

// Restoring only reads the snapshot.
void world_restore(const WorldSnapshot& from) { transfer(const_cast<WorldSnapshot&>(from), false); }
