// Starting a stage section: emptying the world, building the section from
// its catalogue entry and tile map, and putting the hero back at the last
// midpoint flag reached.
#include <algorithm>

#include "DxLib-wii.h"
#include "game.h"
#include "kinds.h"
#include "main.h"

namespace {

// Far left of the world: every pass skips a slot parked here.
constexpr int kParked = -9000000;
// A midpoint flag once the hero has restarted from it: never touched again.
constexpr int kSpentFlag = -80000000;
constexpr int kDefaultScrollLimit = 360000;
constexpr int kLastBuiltColumn = 1000;
constexpr int kFieldMusic = 100;

constexpr int kMidpointFlag = 500;
constexpr int kCoin = 800;
constexpr int kGoalPole = 300;

template <int N>
void fill(int (&field)[N], int value) {
    std::fill(field, field + N, value);
}

void clear_traps() {
    fill(sa, kParked);
    fill(sb, 1);
    fill(sc, 1);
    fill(sd, 1);
    fill(sgtype, 0);
    fill(stype, 0);
    fill(sxtype, 0);
}

void clear_blocks() {
    fill(ta, kParked);
    fill(tb, 1);
    fill(titem, 0);
    fill(txtype, 0);
}

void clear_lifts() {
    fill(sra, kParked);
    fill(srb, 1);
    fill(src, 1);
    fill(srd, 1);
    fill(sre, 0);
    fill(srf, 0);
    fill(srmuki, 0);
    fill(sron, 0);
    fill(srsok, 0);
    fill(srmove, 0);
    fill(srsp, 0);
}

void clear_enemies() {
    fill(aa, kParked);
    fill(ab, 1);
    fill(ac, 0);
    fill(ad, 1);
    fill(azimentype, 0);
    fill(atype, 0);
    fill(axtype, 0);
    fill(af, 0);
    fill(atm, 0);
    fill(abrocktm, 0);
    fill(amsgtm, 0);
}

void clear_spawners() {
    fill(ba, kParked);
    fill(bb, 1);
    fill(bz, 1);
    fill(btm, 0);
    fill(bxtype, 0);
}

void clear_effects() {
    fill(ea, kParked);
    fill(eb, 1);
    fill(ec, 1);
    fill(ed, 1);
    fill(egtype, 0);
}

void clear_scenery() {
    fill(na, kParked);
    fill(nb, 1);
    fill(ntype, 0);
}

// The slot a creation writes next; a counter left past the table's end
// (the catalogue leaves the lift counter at 21 in one section) starts over.
int take_slot(int& counter, int slots) {
    if (counter < 0 || counter >= slots) counter = 0;
    const int slot = counter;
    counter = slot + 1 >= slots ? 0 : slot + 1;
    return slot;
}

void add_trap(int x, int y, int width, int height, int kind) {
    const int s = take_slot(vek, T_TRAP);
    sa[s] = x;
    sb[s] = y;
    sc[s] = width;
    sd[s] = height;
    stype[s] = kind;
}

void add_lift(int x, int y) {
    const int s = take_slot(srco, T_LIFT);
    sra[s] = x;
    srb[s] = y;
    src[s] = 3000;
    srtype[s] = 0;
}

void add_spawner(int x, int y, int enemy_kind) {
    const int s = take_slot(bco, T_SPAWN);
    ba[s] = x;
    bb[s] = y;
    btype[s] = enemy_kind;
}

void add_scenery(int x, int y, int kind) {
    const int s = take_slot(nco, T_SCENERY);
    na[s] = x;
    nb[s] = y;
    ntype[s] = kind;
}

// One tile of the map in row i, column j, with its top-left at (x, y).
void build_tile(int code, int i, int j) {
    const int x = 2900 * j;
    const int y = 2900 * i - 1200;
    if (const int kind = tile_block_kind(code); kind >= 0) tyobi(29 * j, 29 * i - 12, kind);
    if (code >= 20 && code <= 29) add_lift(x, y);
    if (code == 30) add_trap(x, y, 3000, 6000, kMidpointFlag);
    if (code == 40) add_trap(x, y, 6000, 3000, 1);
    if (code == 41) add_trap(x + 500, y, 5000, 3000, 2);
    if (code == 43) add_trap(x, y + 500, 2900, 5300, 1);
    if (code == 44) add_trap(x, y + 700, 3900, 5000, 5);
    if (const int kind = tile_spawner_kind(code); kind >= 0) add_spawner(x, y, kind);
    if (const int kind = tile_scenery_kind(code); kind >= 0) add_scenery(x, y, kind);
    if (code == 99) add_trap(x, y, 3000, 3000 * (12 - i), kGoalPole);
}

// Column by column from the left, top to bottom within a column.
void tile_pass() {
    for (int j = 0; j <= kLastBuiltColumn; ++j)
        for (int i = 0; i < MAP_ROWS; ++i) {
            const int code = stagedate[i][j];
            if (code >= 1 && code <= 255) build_tile(code, i, j);
        }
}

// The first tyuukan flags in slot order (left to right on the map) are used
// up; the hero restarts at the last of them, in the middle of the view.
void midpoint_restart() {
    int flags_left = tyuukan;
    for (int s = 0; s < T_TRAP; ++s) {
        if (stype[s] != kMidpointFlag || flags_left < 1) continue;
        fx = sa[s] - fxmax / 2;
        fzx = fx;
        ma = fxmax / 2;
        mb = sb[s] - fy;
        flags_left -= 1;
        sa[s] = kSpentFlag;
    }
}

void set_start_defaults() {
    zxon = 1;
    mainmsgtype = 0;
    stagecolor = 1;
    ma = 5600;
    mb = 32000;
    mmuki = 1;
    mhp = 1;
    mc = 0;
    md = 0;
    mnobia = 3000;
    mnobib = 3600;
    mtype = 0;
    fx = 0;
    fy = 0;
    fzx = 0;
    stageonoff = 0;
}

} // namespace

// Codes 1-8 and 10-19 are blocks of that kind, 9 a coin.
int tile_block_kind(int code) {
    if ((code >= 1 && code <= 8) || (code >= 10 && code <= 19)) return code;
    return code == 9 ? kCoin : -1;
}

int tile_spawner_kind(int code) { return code >= 50 && code <= 79 ? code - 50 : -1; }
int tile_scenery_kind(int code) { return code >= 80 && code <= 89 ? code - 80 : -1; }

void stagecls() {
    clear_traps();
    clear_blocks();
    clear_lifts();
    clear_enemies();
    clear_spawners();
    clear_effects();
    clear_scenery();
    vek = 0;
    tco = 0;
    aco = 0;
    bco = 0;
    eco = 0;
    nco = 0;
}

void stage() {
    scrollx = kDefaultScrollLimit;
    stagep();
    tile_pass();
    if (tyuukan >= 1) midpoint_restart();
}

void stage_build() {
    set_start_defaults();
    bgmchange(oto[kFieldMusic]);
    stagecls();
    stage();
}

void stage_start() {
    stage_build();
    StopSoundMem(oto[0]);
    PlaySoundMem(oto[0], 0);
}

void start_section(int world, int stage, int section) {
    sta = world;
    stb = stage;
    stc = section;
    main_ = 1;
    zxon = 0;
    nokori = 2;
    tyuukan = 0;
}
