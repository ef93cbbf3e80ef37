// Definitions of the world's globals with their values at program start.
#include "main.h"

#include <cstring>

// Holds the storage of the world's globals, most of it stamped out from two lists, WORLD_SCALARS
// and WORLD_TABLES. Each list is expanded three times with different macros: to define, to reset
// and to copy to or from a snapshot. A new list entry therefore gets all three, while a global
// written out by hand needs its own line in world_reset_to_start and in transfer.
#define DEFINE_SCALAR(name, init) int name = init;
#define DEFINE_TABLE(name, cap) int name[cap];
WORLD_SCALARS(DEFINE_SCALAR)
WORLD_TABLES(DEFINE_TABLE)
#undef DEFINE_SCALAR
#undef DEFINE_TABLE

int actaon[7];
int anx[ENEMY_KINDS];
int any[ENEMY_KINDS];
int stagedate[MAP_ROWS][MAP_COLUMNS];

GRRLIB_texImg* grap[161][8];
GRRLIB_texImg* mgrap[51];
int oto[151];
GRRLIB_texImg* tex_font;
std::uint32_t color;
int mirror;

int t, tt, t1, t2, t3;
int xx[91];
double xd[11];
double pai = 3.1415926535;

// Leaves the textures, oto, anx, any and pai as they are.
void world_reset_to_start() {
// Scalars go back to the value in the list, which need not be zero.
#define RESET_SCALAR(name, init) name = init;
#define RESET_TABLE(name, cap) std::memset(name, 0, sizeof name);
    WORLD_SCALARS(RESET_SCALAR)
    WORLD_TABLES(RESET_TABLE)
#undef RESET_SCALAR
#undef RESET_TABLE
    std::memset(actaon, 0, sizeof actaon);
    std::memset(stagedate, 0, sizeof stagedate);
    color = 0;
    mirror = 0;
    t = tt = t1 = t2 = t3 = 0;
    std::memset(xx, 0, sizeof xx);
    std::memset(xd, 0, sizeof xd);
}

namespace {
// Saving and restoring walk one list, so that they cannot drift apart.
void transfer(WorldSnapshot& s, bool saving) {
    auto scalar = [saving](auto& snap, auto& live) {
        if (saving) snap = live;
        else live = snap;
    };
    // Parameters are references to arrays, so sizeof gives the whole array, not a pointer.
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
    table(s.actaon, ::actaon);
    table(s.oto, ::oto);
    scalar(s.color, ::color);
    scalar(s.mirror, ::mirror);
    scalar(s.t, ::t);
    scalar(s.tt, ::tt);
    scalar(s.t1, ::t1);
    scalar(s.t2, ::t2);
    scalar(s.t3, ::t3);
    table(s.xx, ::xx);
    table(s.xd, ::xd);
}
}  // namespace

void world_save(WorldSnapshot& to) { transfer(to, true); }

// Restoring only reads the snapshot.
void world_restore(const WorldSnapshot& from) { transfer(const_cast<WorldSnapshot&>(from), false); }
