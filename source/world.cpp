// Definitions of the world's globals with their values at program start.
#include "main.h"

#include <cstring>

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

void world_reset_to_start() {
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
