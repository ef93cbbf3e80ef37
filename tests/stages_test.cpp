// Stage reset, the tile pass, the midpoint restart, the catalogue and the
// stage start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game.h"
#include "harness.h"
#include "main.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"

namespace {

constexpr int kParked = -9000000;
constexpr int kUntouched = 0x7e57; // what every field holds before the reset

// World units of a map cell's top-left corner.
int cell_x(int column) { return 2900 * column; }
int cell_y(int row) { return 2900 * row - 1200; }

struct FieldAfterReset {
    const char* name;
    const int* field;
    int slots;
    int value; // kUntouched: the reset leaves the field alone
};

#define F(name, cap, value) {#name, name, cap, value}
const FieldAfterReset kAfterReset[] = {
    F(ta, T_BLOCK, kParked), F(tb, T_BLOCK, 1), F(ttype, T_BLOCK, kUntouched),
    F(txtype, T_BLOCK, 0), F(thp, T_BLOCK, kUntouched), F(titem, T_BLOCK, 0),
    F(sa, T_TRAP, kParked), F(sb, T_TRAP, 1), F(sc, T_TRAP, 1), F(sd, T_TRAP, 1),
    F(stype, T_TRAP, 0), F(sxtype, T_TRAP, 0), F(sr, T_TRAP, kUntouched), F(sgtype, T_TRAP, 0),
    F(sra, T_LIFT, kParked), F(srb, T_LIFT, 1), F(src, T_LIFT, 1), F(srd, T_LIFT, 1),
    F(sre, T_LIFT, 0), F(srf, T_LIFT, 0), F(srtype, T_LIFT, kUntouched),
    F(sracttype, T_LIFT, kUntouched), F(srsp, T_LIFT, 0), F(srmuki, T_LIFT, 0),
    F(srsok, T_LIFT, 0), F(sron, T_LIFT, 0), F(srmove, T_LIFT, 0),
    F(ba, T_SPAWN, kParked), F(bb, T_SPAWN, 1), F(btype, T_SPAWN, kUntouched),
    F(bxtype, T_SPAWN, 0), F(btm, T_SPAWN, 0), F(bz, T_SPAWN, 1),
    F(aa, T_ENEMY, kParked), F(ab, T_ENEMY, 1), F(anobia, T_ENEMY, kUntouched),
    F(anobib, T_ENEMY, kUntouched), F(ac, T_ENEMY, 0), F(ad, T_ENEMY, 1), F(af, T_ENEMY, 0),
    F(atype, T_ENEMY, 0), F(axtype, T_ENEMY, 0), F(amuki, T_ENEMY, kUntouched),
    F(atm, T_ENEMY, 0), F(anotm, T_ENEMY, kUntouched), F(abrocktm, T_ENEMY, 0),
    F(azimentype, T_ENEMY, 0), F(axzimen, T_ENEMY, kUntouched), F(aacta, T_ENEMY, kUntouched),
    F(amsgtm, T_ENEMY, 0), F(amsgtype, T_ENEMY, kUntouched),
    F(ea, T_EFFECT, kParked), F(eb, T_EFFECT, 1), F(ec, T_EFFECT, 1), F(ed, T_EFFECT, 1),
    F(ee, T_EFFECT, kUntouched), F(ef, T_EFFECT, kUntouched), F(enobia, T_EFFECT, kUntouched),
    F(enobib, T_EFFECT, kUntouched), F(etm, T_EFFECT, kUntouched), F(egtype, T_EFFECT, 0),
    F(na, T_SCENERY, kParked), F(nb, T_SCENERY, 1), F(ntype, T_SCENERY, 0),
};
#undef F

void fill_every_table(int value) {
#define FILL(name, cap) std::fill(name, name + (cap), value);
    WORLD_TABLES(FILL)
#undef FILL
}

TEST(StageReset, WritesEveryResetFieldAndLeavesTheOthers) {
    world_reset_to_start();
    fill_every_table(kUntouched);
    tco = vek = aco = bco = eco = nco = 9;
    srco = 5;
    stagecls();

    int fields = 0;
#define COUNT(name, cap) ++fields;
    WORLD_TABLES(COUNT)
#undef COUNT
    ASSERT_EQ(std::size(kAfterReset), std::size_t(fields)) << "every table field has an expectation";
    for (const FieldAfterReset& f : kAfterReset)
        for (int slot = 0; slot < f.slots; ++slot)
            ASSERT_EQ(f.field[slot], f.value) << f.name << "[" << slot << "]";
    EXPECT_EQ(tco + vek + aco + bco + eco + nco, 0);
    EXPECT_EQ(srco, 5) << "the lift counter survives the reset";
}

// The world as at program start, emptied by the reset; the map is empty.
void empty_world() {
    world_reset_to_start();
    stagecls();
}

void build(int world, int stage_number, int section) {
    sta = world;
    stb = stage_number;
    stc = section;
    stage();
}

// A selection without a catalogue entry builds the map left in stagedate.
void build_current_map() { build(9, 9, 0); }

struct TileCase {
    int code, row, column;
    const int* x_field; // the table the tile creates its object in (slot 0)
    const int* y_field;
    int x, y;           // expected top-left
    int kind;           // expected kind field, for blocks, traps, spawners, scenery
    int width, height;  // traps only
};

TEST(TilePass, LegendCreatesEachObjectAtItsCell) {
    const TileCase cases[] = {
        {8, 4, 3, ta, tb, cell_x(3), cell_y(4), 8, 0, 0},
        {9, 4, 3, ta, tb, cell_x(3), cell_y(4), 800, 0, 0},
        {19, 0, 0, ta, tb, 0, cell_y(0), 19, 0, 0},
        {30, 5, 7, sa, sb, cell_x(7), cell_y(5), 500, 3000, 6000},
        {40, 5, 7, sa, sb, cell_x(7), cell_y(5), 1, 6000, 3000},
        {41, 5, 7, sa, sb, cell_x(7) + 500, cell_y(5), 2, 5000, 3000},
        {43, 5, 7, sa, sb, cell_x(7), cell_y(5) + 500, 1, 2900, 5300},
        {44, 5, 7, sa, sb, cell_x(7), cell_y(5) + 700, 5, 3900, 5000},
        {99, 2, 7, sa, sb, cell_x(7), cell_y(2), 300, 3000, 30000},
        {99, 12, 7, sa, sb, cell_x(7), cell_y(12), 300, 3000, 0},
        {99, 14, 7, sa, sb, cell_x(7), cell_y(14), 300, 3000, -6000},
        {50, 16, 1000, ba, bb, cell_x(1000), cell_y(16), 0, 0, 0},
        {79, 3, 2, ba, bb, cell_x(2), cell_y(3), 29, 0, 0},
        {80, 3, 2, na, nb, cell_x(2), cell_y(3), 0, 0, 0},
        {89, 3, 2, na, nb, cell_x(2), cell_y(3), 9, 0, 0},
        {20, 3, 2, sra, srb, cell_x(2), cell_y(3), 0, 0, 0},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " at row " + std::to_string(c.row));
        empty_world();
        stagedate[c.row][c.column] = c.code;
        build_current_map();
        EXPECT_EQ(c.x_field[0], c.x);
        EXPECT_EQ(c.y_field[0], c.y);
        const int* kind_field = c.x_field == ta ? ttype : c.x_field == ba ? btype
                              : c.x_field == na ? ntype : c.x_field == sa ? stype : srtype;
        EXPECT_EQ(kind_field[0], c.kind);
        if (c.x_field == sra) {
            EXPECT_EQ(src[0], 3000);
        }
        if (c.x_field == sa) {
            EXPECT_EQ(sc[0], c.width);
            EXPECT_EQ(sd[0], c.height);
        }
        const int created = (tco == 1) + (vek == 1) + (bco == 1) + (nco == 1) + (srco == 1);
        EXPECT_EQ(created, 1) << "one object, in one table";
    }
}

TEST(TilePass, IgnoresUnknownAndOutOfRangeCodesAndColumnsPastTheMap) {
    for (int code : {97, 98, 31, 45, 90, 256, 300, -5}) {
        empty_world();
        stagedate[6][4] = code;
        stagedate[6][1001] = 1; // beyond the last built column
        build_current_map();
        EXPECT_EQ(tco + vek + bco + nco + srco, 0) << "code " << code;
        EXPECT_EQ(ta[0], kParked);
    }
}

TEST(TilePass, LiftCounterPastTheTableStartsOver) {
    empty_world();
    stagedate[3][2] = 20;
    srco = T_LIFT; // as one castle section leaves it
    build_current_map();
    EXPECT_EQ(sra[0], cell_x(2));
    EXPECT_EQ(srco, 1);
}

TEST(TilePass, FullTablesStartOverAtSlot0) {
    struct Full {
        int code;
        const int* x_field;
        int slots;
        const int* counter;
    };
    const Full cases[] = {{40, sa, T_TRAP, &vek}, {50, ba, T_SPAWN, &bco},
                          {80, na, T_SCENERY, &nco}, {20, sra, T_LIFT, &srco}};
    for (const Full& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        empty_world();
        // One more than the table holds, one per column, so slot 0 is taken twice.
        for (int j = 0; j <= c.slots; ++j) stagedate[4][j] = c.code;
        build_current_map();
        EXPECT_EQ(c.x_field[0], cell_x(c.slots));
        EXPECT_EQ(c.x_field[c.slots - 1], cell_x(c.slots - 1));
        EXPECT_EQ(*c.counter, 1);
    }
}

int cells_with(bool (*is_kind)(int)) {
    int n = 0;
    for (auto& row : stagedate)
        for (int j = 0; j <= 1000; ++j) n += is_kind(row[j]);
    return n;
}

TEST(Section110, PlacesItsObjectsThenBuildsTheMapFromTheCounters) {
    empty_world();
    build(1, 1, 0);
    // Placed first, in their own slots.
    EXPECT_EQ(ta[0], 23200);
    EXPECT_EQ(ttype[0], 100);
    EXPECT_EQ(ta[6], 194300);
    EXPECT_EQ(ttype[6], 104);
    EXPECT_EQ(sa[5], kParked) << "trap slot 5 is not placed";
    EXPECT_EQ(stype[28], 50);
    EXPECT_EQ(sc[7], 14999);
    EXPECT_EQ(btype[1], 80);
    EXPECT_EQ(bb[1], 14300);
    // The map continues from tco 7, vek 8, bco 2, nco 0, column by column.
    struct Slot {
        const int* x_field;
        int slot, x, y;
    };
    const Slot firsts[] = {
        {ta, 7, cell_x(0), cell_y(13)},   {ta, 8, cell_x(0), cell_y(14)},
        {sa, 8, cell_x(20), cell_y(10)},  {sa, 11, cell_x(66), cell_y(7)},
        {sa, 17, cell_x(123), cell_y(2)}, {ba, 2, cell_x(10), cell_y(12)},
        {na, 0, cell_x(1), cell_y(10)},   {na, 1, cell_x(6), cell_y(3)},
    };
    for (const Slot& s : firsts) EXPECT_EQ(s.x_field[s.slot], s.x) << "slot " << s.slot;
    EXPECT_EQ(ttype[7], 5);
    EXPECT_EQ(ttype[8], 6);
    EXPECT_EQ(stype[11], 500);
    EXPECT_EQ(sd[17], 30000) << "the goal pole reaches down to row 12";
    EXPECT_EQ(btype[8], 1) << "code 51 in column 66";
    EXPECT_EQ(bz[2], 1);

    auto is_block = [](int v) { return (v >= 1 && v <= 8) || (v >= 10 && v <= 19); };
    auto is_spawner = [](int v) { return v >= 50 && v <= 79; };
    auto is_scenery = [](int v) { return v >= 80 && v <= 89; };
    EXPECT_EQ(tco, 7 + cells_with(is_block));
    EXPECT_EQ(bco, 2 + cells_with(is_spawner));
    EXPECT_EQ(nco, cells_with(is_scenery));
    EXPECT_EQ(vek, 18);
    EXPECT_EQ(scrollx, 360000);
}

TEST(Section110, MapRunsLandInTheirCells) {
    empty_world();
    build(1, 1, 0);
    struct Cell {
        int row, column, code;
    };
    const Cell cells[] = {{1, 64, 82}, {2, 123, 99}, {5, 49, 98}, {5, 51, 98}, {5, 52, 1},
                          {9, 101, 2}, {10, 94, 7},  {12, 66, 51}, {13, 39, 5}, {13, 40, 0},
                          {13, 137, 0}, {13, 144, 5}, {13, 145, 0}, {14, 145, 6}, {14, 146, 0},
                          {0, 64, 0},  {15, 10, 0},  {16, 10, 0}};
    for (const Cell& c : cells)
        EXPECT_EQ(stagedate[c.row][c.column], c.code) << "row " << c.row << " column " << c.column;
}

struct MidpointCase {
    int reached;        // tyuukan
    int flags;          // midpoint flags on the map, columns 5 and 20
    int start_column;   // -1: the start position stays
    int removed;        // flags used up
};

TEST(MidpointRestart, StartsAtTheLastFlagReached) {
    const MidpointCase cases[] = {
        {0, 2, -1, 0}, {1, 2, 5, 1}, {2, 2, 20, 2}, {3, 2, 20, 2}, {1, 0, -1, 0},
    };
    const int columns[] = {5, 20};
    for (const MidpointCase& c : cases) {
        SCOPED_TRACE("tyuukan " + std::to_string(c.reached) + ", flags " + std::to_string(c.flags));
        empty_world();
        for (int f = 0; f < c.flags; ++f) stagedate[8][columns[f]] = 30;
        ma = 5600;
        mb = 32000;
        tyuukan = c.reached;
        build_current_map();
        if (c.start_column < 0) {
            EXPECT_EQ(ma, 5600);
            EXPECT_EQ(mb, 32000);
            EXPECT_EQ(fx, 0);
        } else {
            EXPECT_EQ(fx, cell_x(c.start_column) - 24000);
            EXPECT_EQ(fzx, fx);
            EXPECT_EQ(ma, 24000);
            EXPECT_EQ(mb, cell_y(8));
        }
        int removed = 0;
        for (int s = 0; s < c.flags; ++s) removed += sa[s] == -80000000;
        EXPECT_EQ(removed, c.removed);
        if (c.removed < c.flags) {
            EXPECT_NE(sa[c.removed], -80000000) << "later flags stay";
        }
        EXPECT_EQ(tyuukan, c.reached);
    }
}

TEST(MidpointRestart, Section110RestartsAtItsFlag) {
    empty_world();
    tyuukan = 1;
    build(1, 1, 0);
    EXPECT_EQ(fx, cell_x(66) - 24000);
    EXPECT_EQ(mb, cell_y(7));
    EXPECT_EQ(sa[11], -80000000);
}

const CatalogueEntry* first_match(int world, int stage_number, int section) {
    for (const CatalogueEntry& e : catalogue_entries())
        if (entry_matches(e, world, stage_number, section)) return &e;
    return nullptr;
}

TEST(Catalogue, SelectsEntriesBySection) {
    struct Selection {
        int w, s, c;
        const char* file; // null: no entry, or a rule-only entry when rule_only
        bool rule_only;
    };
    const Selection cases[] = {
        {1, 1, 0, "1-1-0", false}, {1, 3, 6, nullptr, true},   {1, 3, 0, "1-3-0", false},
        {2, 4, 10, "2-4-0", false}, {2, 4, 12, "2-4-0", false}, {2, 4, 11, nullptr, false},
        {3, 2, 0, nullptr, false},  {1, 1, 1, nullptr, false},  {1, 4, 0, "1-4-0", false},
    };
    for (const Selection& c : cases) {
        const CatalogueEntry* e = first_match(c.w, c.s, c.c);
        const std::string where =
            std::to_string(c.w) + "-" + std::to_string(c.s) + "-" + std::to_string(c.c);
        if (!c.file && !c.rule_only) {
            EXPECT_EQ(e, nullptr) << where;
            continue;
        }
        ASSERT_NE(e, nullptr) << where;
        if (c.rule_only) EXPECT_EQ(e->file, nullptr) << where;
        else EXPECT_STREQ(e->file, c.file) << where;
    }
    EXPECT_EQ(catalogue_entries().size(), 18u);
}

TEST(Catalogue, Section110SetsOnlyItsCountersAndMap) {
    world_reset_to_start();
    stagecls();
    sta = 1, stb = 1, stc = 0;
    srco = 5, ma = 1234, mb = 5678, stagecolor = 3, scrollx = 42, oto[0] = 77;
    stagep();
    EXPECT_EQ(tco, 7);
    EXPECT_EQ(vek, 8);
    EXPECT_EQ(bco, 2);
    EXPECT_EQ(nco, 0);
    EXPECT_EQ(srco, 5);
    EXPECT_EQ(scrollx, 360000);
    EXPECT_EQ(ma, 1234);
    EXPECT_EQ(mb, 5678);
    EXPECT_EQ(stagecolor, 3);
    EXPECT_EQ(oto[0], 77) << "1-1-0 keeps the music of the stage start";
    EXPECT_EQ(stagedate[13][0], 5);
}

TEST(Catalogue, SelectionsThatBuildNothingLeaveEverything) {
    struct Selection {
        int w, s, c;
    };
    // 1-2-0 has an entry but no section file yet; the others have no entry.
    for (const Selection& sel : {Selection{1, 2, 0}, Selection{2, 4, 11}, Selection{9, 9, 9}}) {
        const CatalogueEntry* entry = first_match(sel.w, sel.s, sel.c);
        if (entry && embedded_section(entry->file)) continue; // its file has arrived
        world_reset_to_start();
        stagecls();
        stagedate[3][3] = 42;
        sta = sel.w, stb = sel.s, stc = sel.c;
        scrollx = 11, ma = 22, stagecolor = 2, srco = 4;
        stagep();
        EXPECT_EQ(stagedate[3][3], 42);
        EXPECT_EQ(scrollx + ma + stagecolor + srco, 11 + 22 + 2 + 4);
        EXPECT_EQ(tco + vek + bco + nco, 0);
        EXPECT_EQ(stc, sel.c);
    }
}

TEST(Catalogue, WayBackFromTheSkyRoomTurnsIntoSection0) {
    world_reset_to_start();
    sta = 1, stb = 3, stc = 6;
    stagep();
    EXPECT_EQ(stc, 0);
}

TEST(Catalogue, EntryRulesAndParameters) {
    struct RuleCase {
        int w, s, c, stagepoint_before;
        int ma, mb, stc, stagepoint, tyuukan, color, music, scroll;
    };
    constexpr int kStart = 111; // the position the stage start set
    const RuleCase cases[] = {
        {1, 3, 0, 0, kStart, kStart, 0, 0, 2, 1, 100, 390000},
        {1, 3, 0, 1, 4500, -3000, 0, 0, 0, 1, 100, 390000},
        {1, 3, 1, 0, 6000, 6000, 0, 0, 2, 2, 103, 0},
        {1, 3, 5, 0, 3000, 33000, 5, 1, 2, 3, 104, 0},
        {2, 4, 0, 0, 7500, 12000, 0, 0, 2, 4, 105, 60900},
        {2, 4, 10, 0, 19500, 33000, 0, 0, 2, 4, 105, 60900},
        {2, 4, 12, 0, 19500, 33000, 0, 0, 2, 4, 105, 60900},
        {1, 2, 1, 0, 6000, 3000, 1, 0, 2, 2, 103, 408000},
    };
    const SectionData nothing_placed;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "-" + std::to_string(c.s) + "-" + std::to_string(c.c));
        empty_world();
        for (int i = 0; i < 150; ++i) oto[i] = i;
        sta = c.w, stb = c.s, stc = c.c, stagepoint = c.stagepoint_before;
        ma = mb = kStart, tyuukan = 2, stagecolor = 1, oto[0] = 100;
        const CatalogueEntry* entry = first_match(c.w, c.s, c.c);
        ASSERT_NE(entry, nullptr);
        build_entry(*entry, nothing_placed);
        const int actual[] = {ma, mb, stc, stagepoint, tyuukan, stagecolor, oto[0], scrollx};
        const int expected[] = {c.ma, c.mb, c.stc, c.stagepoint, c.tyuukan, c.color, c.music, c.scroll};
        for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
        EXPECT_EQ(tco, entry->tco);
        EXPECT_EQ(bco, entry->bco);
    }
}

TEST(StageStart, SetsTheDefaultsBuildsTheSectionAndChoosesTheFieldMusic) {
    harness::reset();
    harness::play_section(1, 1, 0);
    ma = mb = mc = md = 999;
    mmuki = 0, mhp = 0, mtype = 200, mnobia = mnobib = 1;
    fx = fy = fzx = 777, stageonoff = 1, mainmsgtype = 1, stagecolor = 4, oto[0] = 105;
    stage_start();
    EXPECT_EQ(zxon, 1);
    const int expected[] = {5600, 32000, 0, 0, 1, 1, 0, 3000, 3600, 0, 0, 0, 0, 0, 1};
    const int actual[] = {ma, mb, mc, md, mmuki, mhp, mtype, mnobia, mnobib,
                          fx, fy, fzx, stageonoff, mainmsgtype, stagecolor};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
    EXPECT_EQ(oto[0], oto[100]);
    EXPECT_EQ(ta[0], 23200) << "1-1-0 is built";
}

TEST(StageStart, RunsAtTheFirstPlayUpdate) {
    harness::reset();
    harness::play_section(1, 1, 0);
    ta[0] = 5;
    harness::updates(1);
    EXPECT_EQ(zxon, 1);
    EXPECT_EQ(ta[0], 23200);
    EXPECT_EQ(tco, 7 + cells_with([](int v) { return (v >= 1 && v <= 8) || (v >= 10 && v <= 19); }));
}

} // namespace
