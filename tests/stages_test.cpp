// Stage reset, the tile pass, the midpoint restart, the catalogue and the
// stage start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "harness.h"
#include "main.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"

namespace {

// The x that stagecls() gives every slot of every table. The tests below read a slot with this x
// as empty, so an object without a position cannot pass for a created one.
constexpr int kParked = -9000000;
constexpr int kUntouched = 0x7e57; // what every field holds before the reset

// World units of a map cell's top-left corner.
int cell_x(int column) { return 2900 * column; }
// Row 0 starts 1200 units above zero, so row 0 gives -1200 and row 4 gives 2900 * 4 - 1200 =
// 10400. Columns have no such offset.
int cell_y(int row) { return 2900 * row - 1200; }

// One expectation for one table field. The pointer leads to the live global array, so the values
// are read when the test runs, not when the list is built.
struct FieldAfterReset {
    const char* name;
    const int* field;
    int slots;
    int value; // kUntouched: the reset leaves the field alone
};

// The macro uses the array's name twice, as text for failure messages and as the pointer, so the
// two cannot drift apart.
#define F(name, cap, value) {#name, name, cap, value}
// Holds one row for each field that WORLD_TABLES lists. A new table field needs a row here, with
// kUntouched if the reset is meant to leave it alone.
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

// WORLD_TABLES applies a macro to each array and its capacity, so a field added to that list is
// filled here without any change to this function.
void fill_every_table(int value) {
#define FILL(name, cap) std::fill(name, name + (cap), value);
    WORLD_TABLES(FILL)
#undef FILL
}

// The order matters: the fill comes after world_reset_to_start() and before stagecls(). Whatever
// no longer holds kUntouched at the end was therefore written by stagecls() itself.
TEST(StageReset, WritesEveryResetFieldAndLeavesTheOthers) {
    world_reset_to_start();
    fill_every_table(kUntouched);
    // Nonzero counters let the zero sum at the end show that the reset cleared them. srco gets a
    // value of its own because it is expected to survive.
    tco = vek = aco = bco = eco = nco = 9;
    srco = 5;
    stagecls();

    // Counts the fields by expanding the same list that filled them. A field added to WORLD_TABLES
    // but not to kAfterReset makes the two sizes differ and stops the test here.
    int fields = 0;
#define COUNT(name, cap) ++fields;
    WORLD_TABLES(COUNT)
#undef COUNT
    ASSERT_EQ(std::size(kAfterReset), std::size_t(fields)) << "every table field has an expectation";
    // ASSERT ends the test at the first wrong slot; with EXPECT a single wrong field would report
    // once for each slot of its table.
    for (const FieldAfterReset& f : kAfterReset)
        for (int slot = 0; slot < f.slots; ++slot)
            ASSERT_EQ(f.field[slot], f.value) << f.name << "[" << slot << "]";
    EXPECT_EQ(tco + vek + aco + bco + eco + nco, 0);
    EXPECT_EQ(srco, 5) << "the lift counter survives the reset";
}

// The world as at program start, emptied by the reset; the map is empty.
void empty_world() {
    // Both calls are needed. stagecls() does not touch srco, so a lift counter left by an earlier
    // test has to be cleared by world_reset_to_start(); stagecls() then parks the slots.
    world_reset_to_start();
    stagecls();
}

// stage() takes its selection from these three globals, so they must be set first. It may also
// change stc, as the 1-3-6 entry does, so stc need not equal section afterwards.
void build(int world, int stage_number, int section) {
    sta = world;
    stb = stage_number;
    stc = section;
    stage();
}

// A selection without a catalogue entry builds the map left in stagedate.
void build_current_map() { build(9, 9, 0); }

// One tile and the object expected from it. The x_field pointer also identifies the table, which
// is how the test picks the matching kind field and decides whether sizes apply.
struct TileCase {
    int code, row, column;
    const int* x_field; // the table the tile creates its object in (slot 0)
    const int* y_field;
    int x, y;           // expected top-left
    int kind;           // expected kind field, for blocks, traps, spawners, scenery
    int width, height;  // traps only
};

TEST(TilePass, LegendCreatesEachObjectAtItsCell) {
    // Spawner and scenery kinds are the code less the start of its range: 79 gives 29 and 89 gives
    // 9. Code 99 gets a height of (12 - row) * 3000, so row 2 gives 30000, row 12 gives 0 and row
    // 14 gives -6000. Some traps are shifted inside their cell: code 41 in column 7 starts at
    // 20300 + 500 = 20800.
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
        // Each case starts from an empty world, so the single tile must land in slot 0 of its
        // table and no object of the previous case can satisfy the checks.
        empty_world();
        stagedate[c.row][c.column] = c.code;
        build_current_map();
        EXPECT_EQ(c.x_field[0], c.x);
        EXPECT_EQ(c.y_field[0], c.y);
        // Finds the kind array by comparing table pointers. What matches none of the four is a
        // lift, so a case for another table needs its own branch here.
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
        // Each comparison adds 0 or 1 and the counters start at 0, so a tile that made one object
        // in each of two tables would give 2.
        const int created = (tco == 1) + (vek == 1) + (bco == 1) + (nco == 1) + (srco == 1);
        EXPECT_EQ(created, 1) << "one object, in one table";
    }
}

// Covers gaps between the known ranges (31, 45, 90), codes that are listed but create nothing (97,
// 98), values above 255 and a negative one.
TEST(TilePass, IgnoresUnknownAndOutOfRangeCodesAndColumnsPastTheMap) {
    for (int code : {97, 98, 31, 45, 90, 256, 300, -5}) {
        empty_world();
        stagedate[6][4] = code;
        // Code 1 would create a block in a built column. The legend test has a tile in column
        // 1000, which is still built, so together they fix the limit exactly.
        stagedate[6][1001] = 1; // beyond the last built column
        build_current_map();
        EXPECT_EQ(tco + vek + bco + nco + srco, 0) << "code " << code;
        EXPECT_EQ(ta[0], kParked);
    }
}

// Because the reset leaves srco alone, a counter from an earlier section can reach the tile pass.
// T_LIFT is one past the last slot, so the tile must go to slot 0 and leave the counter at 1.
TEST(TilePass, LiftCounterPastTheTableStartsOver) {
    empty_world();
    stagedate[3][2] = 20;
    srco = T_LIFT; // as one castle section leaves it
    build_current_map();
    EXPECT_EQ(sra[0], cell_x(2));
    EXPECT_EQ(srco, 1);
}

// With a capacity of N, the tiles in columns 0 to N - 1 fill slots 0 to N - 1, and the tile in
// column N goes back to slot 0. A row has enough built columns for this only while N is at most
// 1000.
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
        // Slot 0 now holds the extra tile, the last slot still holds its own, and the counter
        // stands just after the reused slot.
        EXPECT_EQ(c.x_field[0], cell_x(c.slots));
        EXPECT_EQ(c.x_field[c.slots - 1], cell_x(c.slots - 1));
        EXPECT_EQ(*c.counter, 1);
    }
}

// Counts over columns 0 to 1000, the same ones the tile pass builds, so the result can be compared
// with a counter. The parameter is a plain function pointer, so a lambda passed here cannot
// capture.
int cells_with(bool (*is_kind)(int)) {
    int n = 0;
    for (auto& row : stagedate)
        for (int j = 0; j <= 1000; ++j) n += is_kind(row[j]);
    return n;
}

// Checks the two phases of a build: the section file's objects go into fixed slots, then the tile
// pass appends from the counters in the file's header.
TEST(Section110, PlacesItsObjectsThenBuildsTheMapFromTheCounters) {
    empty_world();
    build(1, 1, 0);
    // Placed first, in their own slots.
    EXPECT_EQ(ta[0], 23200);
    EXPECT_EQ(ttype[0], 100);
    EXPECT_EQ(ta[6], 194300);
    EXPECT_EQ(ttype[6], 104);
    // The header sets vek to 8 although slot 5 is unused. The map starts after that counter and
    // never goes back to fill the hole.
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
    // Slot numbers follow the scan order. Column 0 is finished, rows 13 and 14 taking block slots
    // 7 and 8, before any tile of column 1 gets a slot.
    const Slot firsts[] = {
        {ta, 7, cell_x(0), cell_y(13)},   {ta, 8, cell_x(0), cell_y(14)},
        {sa, 8, cell_x(20), cell_y(10)},  {sa, 11, cell_x(66), cell_y(7)},
        {sa, 17, cell_x(123), cell_y(2)}, {ba, 2, cell_x(10), cell_y(12)},
        {na, 0, cell_x(1), cell_y(10)},   {na, 1, cell_x(6), cell_y(3)},
    };
    for (const Slot& s : firsts) EXPECT_EQ(s.x_field[s.slot], s.x) << "slot " << s.slot;
    // Slots 7 and 8 share the same x, so only their types tell the rows apart: 5 lies in row 13
    // and 6 in row 14, which shows that a column is scanned from top to bottom.
    EXPECT_EQ(ttype[7], 5);
    EXPECT_EQ(ttype[8], 6);
    // Kind 500 comes from code 30, the midpoint flag. MidpointRestart.Section110RestartsAtItsFlag
    // relies on it being in slot 11.
    EXPECT_EQ(stype[11], 500);
    EXPECT_EQ(sd[17], 30000) << "the goal pole reaches down to row 12";
    EXPECT_EQ(btype[8], 1) << "code 51 in column 66";
    EXPECT_EQ(bz[2], 1);

    auto is_block = [](int v) { return (v >= 1 && v <= 8) || (v >= 10 && v <= 19); };
    auto is_spawner = [](int v) { return v >= 50 && v <= 79; };
    auto is_scenery = [](int v) { return v >= 80 && v <= 89; };
    // Start counter plus matching cells equals the final counter only while the table does not
    // wrap round.
    EXPECT_EQ(tco, 7 + cells_with(is_block));
    EXPECT_EQ(bco, 2 + cells_with(is_spawner));
    EXPECT_EQ(nco, cells_with(is_scenery));
    // Eight slots are reserved by the header and ten come from trap tiles. The counter stops at
    // 18, so the trap placed in slot 28 is not overwritten by the map.
    EXPECT_EQ(vek, 18);
    EXPECT_EQ(scrollx, 360000);
}

TEST(Section110, MapRunsLandInTheirCells) {
    empty_world();
    build(1, 1, 0);
    struct Cell {
        int row, column, code;
    };
    // Many of these cells sit at the edge of a run, where an inclusive end could be off by one:
    // row 13 holds 5 in column 39 and 0 in column 40, then 5 in column 144 and 0 in column 145.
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

// tyuukan says how many flags were reached. One of two starts at column 5, and 3 with only two
// flags starts at the last one, column 20. With no flag on the map, or none reached, the position
// stays as it was.
TEST(MidpointRestart, StartsAtTheLastFlagReached) {
    const MidpointCase cases[] = {
        {0, 2, -1, 0}, {1, 2, 5, 1}, {2, 2, 20, 2}, {3, 2, 20, 2}, {1, 0, -1, 0},
    };
    const int columns[] = {5, 20};
    for (const MidpointCase& c : cases) {
        SCOPED_TRACE("tyuukan " + std::to_string(c.reached) + ", flags " + std::to_string(c.flags));
        empty_world();
        // Tiles are built by column, so flag f ends up in trap slot f. The checks on sa below
        // depend on this.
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
            // The view moves so that the hero, at 24000 on the screen, stands at the flag. Column
            // 20 gives 58000 - 24000 = 34000; column 5 gives 14500 - 24000 = -9500, so fx may be
            // negative.
            EXPECT_EQ(fx, cell_x(c.start_column) - 24000);
            EXPECT_EQ(fzx, fx);
            EXPECT_EQ(ma, 24000);
            EXPECT_EQ(mb, cell_y(8));
        }
        int removed = 0;
        // A used flag moves to -80000000, which differs from kParked, so a removed flag is not
        // confused with a slot that never held one.
        for (int s = 0; s < c.flags; ++s) removed += sa[s] == -80000000;
        EXPECT_EQ(removed, c.removed);
        if (c.removed < c.flags) {
            EXPECT_NE(sa[c.removed], -80000000) << "later flags stay";
        }
        // The restart reads tyuukan without using it up, so a second restart finds the same count.
        EXPECT_EQ(tyuukan, c.reached);
    }
}

// The same rule on a real section, where the flag is the fourth trap from the map and sits in slot
// 11, not 0. Expected are fx = 191400 - 24000 = 167400 and mb = 20300 - 1200 = 19100.
TEST(MidpointRestart, Section110RestartsAtItsFlag) {
    empty_world();
    tyuukan = 1;
    build(1, 1, 0);
    EXPECT_EQ(fx, cell_x(66) - 24000);
    EXPECT_EQ(mb, cell_y(7));
    EXPECT_EQ(sa[11], -80000000);
}

// Scans in catalogue order and returns the first match, so an earlier entry hides a later one that
// fits the same selection. The result is null when no entry fits.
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
    // Sections 10 and 12 of 2-4 share the file of section 0, while 11 lies between them and has no
    // entry, so the match is not a plain range.
    const Selection cases[] = {
        {1, 1, 0, "1-1-0", false}, {1, 3, 6, nullptr, true},   {1, 3, 0, "1-3-0", false},
        {2, 4, 10, "2-4-0", false}, {2, 4, 12, "2-4-0", false}, {2, 4, 11, nullptr, false},
        {3, 2, 0, nullptr, false},  {1, 1, 1, nullptr, false},  {1, 4, 0, "1-4-0", false},
    };
    for (const Selection& c : cases) {
        const CatalogueEntry* e = first_match(c.w, c.s, c.c);
        const std::string where =
            std::to_string(c.w) + "-" + std::to_string(c.s) + "-" + std::to_string(c.c);
        // A missing entry and an entry without a file are different results: the first gives a
        // null pointer, the second a valid entry whose file is null. The ASSERT below guards the
        // dereference.
        if (!c.file && !c.rule_only) {
            EXPECT_EQ(e, nullptr) << where;
            continue;
        }
        ASSERT_NE(e, nullptr) << where;
        if (c.rule_only) EXPECT_EQ(e->file, nullptr) << where;
        else EXPECT_STREQ(e->file, c.file) << where;
    }
    // The seventeen sections in kPlaced plus the entry for 1-3-6, which has no file. A new section
    // changes this number as well as that list.
    EXPECT_EQ(catalogue_entries().size(), 18u);
}

TEST(Catalogue, Section110SetsOnlyItsCountersAndMap) {
    world_reset_to_start();
    stagecls();
    sta = 1, stb = 1, stc = 0;
    // Values the section does not use itself. All but scrollx must come through unchanged, which
    // shows that fields absent from the file are left alone, not reset to defaults.
    srco = 5, ma = 1234, mb = 5678, stagecolor = 3, scrollx = 42, oto[0] = 77;
    stagep();
    // These are the bare header counters. stagep() loads the section and its map but does not run
    // the tile pass, which would have raised tco above 7.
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

// build_current_map() depends on this behaviour: a selection without an entry must not clear
// stagedate, or the hand-made maps of the tile tests would be lost before they are built.
TEST(Catalogue, SelectionsThatBuildNothingLeaveEverything) {
    struct Selection {
        int w, s, c;
    };
    // 3-2-0 is where the last stage's goal pole leads; none has an entry.
    for (const Selection& sel : {Selection{3, 2, 0}, Selection{2, 4, 11}, Selection{9, 9, 9}}) {
        // Without this check, an entry added later for one of these selections would show up below
        // only as puzzling changed values.
        ASSERT_EQ(first_match(sel.w, sel.s, sel.c), nullptr);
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

// The entry for 1-3-6 has no file and only rewrites stc, so the selection becomes 1-3-0.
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
    // The first two rows differ only in stagepoint. With 0 the start position stays at kStart;
    // with 1 the hero starts at 4500, -3000 and both stagepoint and tyuukan are cleared. Section
    // 1-3-5 is the one that sets stagepoint to 1. Rows 1-3-1, 2-4-10 and 2-4-12 also end with stc
    // at 0.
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
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "-" + std::to_string(c.s) + "-" + std::to_string(c.c));
        empty_world();
        // Each track holds its own index, so the value found in oto[0] names the track that was
        // copied: 103 means oto[103]. oto[0] is then set to 100 to stand for the music already
        // chosen.
        for (int i = 0; i < 150; ++i) oto[i] = i;
        sta = c.w, stb = c.s, stc = c.c, stagepoint = c.stagepoint_before;
        ma = mb = kStart, tyuukan = 2, stagecolor = 1, oto[0] = 100;
        const CatalogueEntry* entry = first_match(c.w, c.s, c.c);
        ASSERT_NE(entry, nullptr);
        const SectionData* file = embedded_section(entry->file);
        ASSERT_NE(file, nullptr);
        // With no objects and no runs, what changes comes from the entry's rules and the header,
        // and tco and bco can be compared with the header directly. build_entry() is called
        // directly because stagep() would load the whole file.
        SectionData nothing_placed; // only the file's parameters and counters
        nothing_placed.header = file->header;
        build_entry(*entry, nothing_placed);
        const int actual[] = {ma, mb, stc, stagepoint, tyuukan, stagecolor, oto[0], scrollx};
        const int expected[] = {c.ma, c.mb, c.stc, c.stagepoint, c.tyuukan, c.color, c.music, c.scroll};
        for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
        EXPECT_EQ(tco, nothing_placed.header.tco);
        EXPECT_EQ(bco, nothing_placed.header.bco);
    }
}

// Every value is first set to something stage_start() must replace, so a default that happens to
// be there already cannot make the test pass.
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
    // Section 1-1-0 leaves the music alone, so this sees the choice made by stage_start(). In a
    // section that sets its own track, the later build would hide it.
    EXPECT_EQ(oto[0], oto[100]);
    EXPECT_EQ(ta[0], 23200) << "1-1-0 is built";
}

TEST(StageStart, RunsAtTheFirstPlayUpdate) {
    harness::reset();
    harness::play_section(1, 1, 0);
    // A false x in block slot 0. Seeing 23200 after one update proves that the section was built
    // during that update and not by the harness.
    ta[0] = 5;
    harness::updates(1);
    EXPECT_EQ(zxon, 1);
    EXPECT_EQ(ta[0], 23200);
    EXPECT_EQ(tco, 7 + cells_with([](int v) { return (v >= 1 && v <= 8) || (v >= 10 && v <= 19); }));
}

// Every section's placed objects by slot, as kind/variant: b blocks
// (ttype/txtype), t traps (stype/sxtype[/sgtype]), l lifts
// (sracttype/srsp[/srtype]), s spawners (btype/bxtype), n scenery (ntype).
struct Placed {
    const char* section;
    const char* objects;
};
// Slot numbers missing from a list, such as t5 in 1-1-0, are holes and are checked to be parked. A
// number left out at the end of an item counts as 0, so t27=51/0 also demands that sgtype is 0.
const Placed kPlaced[] = {
    {"1-1-0", "b0=100/0 b1=102/2 b2=101/0 b3=110/0 b4=103/0 b5=112/0 b6=104/0 t0=100/0 t1=101/0 "
              "t2=102/0 t3=103/0 t4=101/0 t6=51/0 t7=52/0 t28=50/0 s0=0/0 s1=80/0"},
    {"1-2-0", "b0=300/1 b1=114/0 t0=50/1 t1=40/0 t2=100/1"},
    {"1-2-1", "b0=102/2 b1=101/0 b2=114/2 b3=1/0 b4=1/0 b5=1/0 b6=1/0 b7=1/0 b8=1/0 b9=1/0 "
              "b10=1/0 b11=104/1 b12=102/2 t0=52/0 t1=52/0 t2=102/1 t3=102/2 t4=40/2 t5=102/7 "
              "t10=50/2 t11=52/1 t12=1/0 t13=50/5 t14=50/5 t15=50/5 t26=180/0/48 t27=51/0 "
              "t28=51/1 t29=51/2 l0=5/0 l1=5/0 l10=5/0/1 l11=5/0/1 s0=82/1 s1=80/1 s2=105/0"},
    {"1-2-2", "t0=102/8 t28=50/0 s0=85/0"},
    {"1-3-0", "b0=1/0 b1=116/0 b2=117/0 b3=117/0 b4=117/0 b5=101/1 b6=7/0 b7=300/2 b8=101/3 "
              "b9=300/4 b10=115/1 b11=115/1 b12=115/1 b13=301/0 b14=120/0 t0=52/0 t1=50/1 "
              "t2=103/1 t3=102/10 t4=104/0 l0=0/1 l1=1/0 l2=0/2 l3=0/10 l4=0/12 l5=1/15 l6=0/10 "
              "s0=4/1 s1=6/1 s2=105/1 s3=82/1 s4=80/0"},
    {"1-3-1", ""},
    {"1-3-5", "b0=112/0 b1=300/3 t0=50/1"},
    {"1-4-0", "b0=130/1 b1=5/0 b2=5/0 b3=7/0 b4=114/10 b5=300/5 b6=101/3 b7=117/2 b8=115/3 "
              "b9=115/3 b10=115/3 b11=120/3 b12=102/3 b13=101/4 b14=140/0 b15=141/0 b16=142/0 "
              "b17=124/0 t0=105/0 t1=51/3 t2=52/0 t3=51/10 t4=102/20 t5=102/30 t6=102/12 "
              "t7=200/0 t8=200/0 l0=1/0 l20=0/21 s0=86/0 s1=86/0 s2=87/105 s3=87/110 s4=87/105 "
              "s5=87/101 s6=87/105 s7=80/1 s8=82/2 s9=30/0 s10=31/0 n0=6 n1=6 n2=100"},
    {"2-1-0", "b0=300/6 b2=110/0 b4=300/7 b6=102/2 b8=114/0 b10=4/0 b12=4/0 b14=4/0 b16=4/0 "
              "b18=4/0 b20=4/0 t0=52/0 t1=51/0 t2=52/0 t3=52/0 s0=80/0 s1=4/1 s2=80/0 s3=80/1 "
              "s4=80/0 s5=82/1"},
    {"2-2-0", "b0=110/0 t0=100/0 t1=101/0 t2=52/0 t3=50/1"},
    {"2-2-1", "b0=4/0 b1=4/0 b2=4/0 b4=115/1 b6=115/1 b8=115/1 b10=115/1 b12=115/1 b14=115/1 "
              "b16=115/1 b18=115/1 b20=115/1 b22=115/1 t0=52/0 t1=105/0 t2=52/1 t3=40/0 t4=0/0 "
              "t5=52/1 t6=40/2 t7=0/0 s0=86/0 s1=7/0 s2=87/107 s3=88/107 s4=87/107 s5=88/107 "
              "s6=87/107 s7=88/107 s8=82/1 s9=82/1 s10=86/0"},
    {"2-2-2", "s0=82/1 s1=82/1 s2=82/1 s3=82/1 s4=82/1 s5=82/1 s6=82/1 s7=82/1 s8=82/1 s9=82/1 "
              "s10=82/1 s11=82/1"},
    // Spawner 0 is the map's first spawner tile, a walker, given variant 1.
    {"2-3-0", "b0=4/0 b2=4/0 b4=4/0 b6=4/0 b8=4/0 b10=4/0 b12=120/0 b14=115/1 b16=115/1 "
              "b18=115/1 b20=300/8 l0=1/10 l1=0/10 l2=0/10 l3=0/10 l4=0/1 s0=0/1"},
    {"2-4-0", "b0=5/0 b2=5/0 b4=5/0 b6=5/0 b8=5/0 t0=52/2 t1=50/6 t2=50/1 s0=86/0 s1=87/107"},
    {"2-4-1", "b0=115/1 b2=115/1 b4=115/1 t0=52/0 t1=52/2 t2=40/2 t3=0/0"},
    {"2-4-2", "b0=5/0 b2=5/0 b4=300/9 b6=115/1 b8=5/0 b10=141/0 b12=140/0 b14=142/0 t0=52/2 "
              "t1=51/3 t2=50/6 t3=52/2 t4=50/6 t5=104/0 t6=102/20 l0=1/0 l20=0/21 s0=88/105 "
              "s1=80/1 s2=87/105 s3=88/107 s4=88/107 s5=86/0 s6=82/0 s7=82/0 s8=88/105 s9=87/105 "
              "s10=82/0 s11=86/0 s12=86/0 s13=87/105 s14=88/105 s15=82/0 s16=30/0"},
    {"3-1-0", "b0=300/10 b2=115/1 b4=115/1 t0=52/0 t1=52/0 l0=0/3 s0=6/1 s1=82/1 s2=80/1 "
              "s3=88/105 s4=87/105 s5=82/1"},
};

// The fields a letter's kind/variant/extra stand for, and the slot's x.
struct PlacedTable {
    // The fields stand in the order of the numbers in an item. The loop over them stops at the
    // first null, so unused places must come last.
    char letter;
    const int* x;
    const int* fields[3];
};
// Every letter used in kPlaced must have a row here, since the lookup goes by letter alone.
const PlacedTable kPlacedTables[] = {
    {'b', ta, {ttype, txtype, nullptr}}, {'t', sa, {stype, sxtype, sgtype}},
    {'l', sra, {sracttype, srsp, srtype}}, {'s', ba, {btype, bxtype, nullptr}},
    {'n', na, {ntype, nullptr, nullptr}},
};

struct TileCounts {
    int blocks = 0, traps = 0, lifts = 0, spawners = 0, scenery = 0;
};

// Objects the map's runs ask for, counted from the runs themselves.
TileCounts count_tiles(const SectionData& data) {
    TileCounts n;
    for (const TileRun& run : data.runs) {
        // Both ends of a run are inclusive: first 10 and last 12 make 3 cells.
        const int cells = run.last - run.first + 1, v = run.code;
        // These ranges repeat the tile legend by hand, so the count does not depend on the code
        // under test. Codes that create nothing, such as 98, fall through uncounted. A new tile
        // code must be added here too.
        if ((v >= 1 && v <= 19)) n.blocks += cells;
        else if (v >= 20 && v <= 29) n.lifts += cells;
        else if (v == 30 || v == 40 || v == 41 || v == 43 || v == 44 || v == 99) n.traps += cells;
        else if (v >= 50 && v <= 79) n.spawners += cells;
        else if (v >= 80 && v <= 89) n.scenery += cells;
    }
    return n;
}

void build_section(std::string_view name) {
    int w = 0, s = 0, c = 0;
    // The copy into a string gives sscanf the terminating zero that a string_view does not
    // promise. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(std::sscanf(std::string(name).c_str(), "%d-%d-%d", &w, &s, &c), 3);
    empty_world();
    build(w, s, c);
}

TEST(SectionFiles, EverySectionIsInTheGameAndListedHere) {
    std::set<std::string> listed;
    for (const Placed& p : kPlaced) listed.insert(p.section);
    for (const CatalogueEntry& e : catalogue_entries()) {
        if (!e.file) continue;
        EXPECT_TRUE(listed.count(e.file)) << e.file;
        EXPECT_NE(embedded_section(e.file), nullptr) << e.file << " is not embedded or malformed";
    }
    // The set drops duplicates, so equal sizes prove that no section is listed twice.
    EXPECT_EQ(listed.size(), std::size(kPlaced));
}

// Guards both directions: named slots still hold their objects after the tile pass, and slots
// below the counters that nobody names stay parked.
TEST(SectionFiles, PlacedObjectsSurviveTheMapAndTheHolesStayEmpty) {
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE(p.section);
        const SectionData* data = embedded_section(p.section);
        ASSERT_NE(data, nullptr);
        build_section(p.section);
        std::map<char, std::set<int>> named;
        std::istringstream objects(p.objects);
        for (std::string word; objects >> word;) {
            int slot = 0, values[3] = {0, 0, 0};
            // Skips the letter and reads up to four numbers. A result of 2 means slot and kind
            // only, which is the least an item may have.
            const int read = std::sscanf(word.c_str() + 1, "%d=%d/%d/%d", &slot, &values[0],
                                         &values[1], &values[2]);
            ASSERT_GE(read, 2) << word;
            const PlacedTable& table = *std::find_if(
                std::begin(kPlacedTables), std::end(kPlacedTables),
                [&](const PlacedTable& t) { return t.letter == word[0]; });
            named[word[0]].insert(slot);
            // Compares every field the table has, including those the item leaves out, which are
            // expected to be 0.
            for (int f = 0; f < 3 && table.fields[f]; ++f)
                EXPECT_EQ(table.fields[f][slot], values[f]) << word << " field " << f;
            EXPECT_NE(table.x[slot], kParked) << word << " has no position";
        }
        // Slots below a counter that nothing names are holes.
        const SectionHeader& e = embedded_section(p.section)->header;
        const TileCounts tiles = count_tiles(*data);
        // Slots at or above a counter may be filled by the map, so the search for holes ends
        // there. Lifts have no counter in this list; without lift tiles their whole table is
        // searched.
        const struct {
            char letter;
            const int* x;
            int below;
        } holes[] = {{'b', ta, e.tco}, {'t', sa, e.vek}, {'s', ba, e.bco}, {'n', na, e.nco},
                     {'l', sra, T_LIFT - tiles.lifts}};
        for (const auto& h : holes)
            for (int slot = 0; slot < h.below; ++slot)
                if (!named[h.letter].count(slot)) {
                    EXPECT_EQ(h.x[slot], kParked) << h.letter << slot << " should be a hole";
                }
    }
}

// Counting from the runs and counting from the built world must agree. Two runs covering the same
// cell would be counted twice here but built once, and the exact comparisons would fail.
TEST(SectionFiles, MapsFitTheTablesAndBuildEveryTile) {
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE(p.section);
        const SectionHeader& e = embedded_section(p.section)->header;
        const TileCounts tiles = count_tiles(*embedded_section(p.section));
        // A table that overflows wraps its counter round and overwrites its first slots.
        EXPECT_LT(e.tco + tiles.blocks, T_BLOCK);
        // The bound is strict, so the counter still points at a free slot after the last tile.
        EXPECT_LT(e.vek + tiles.traps, T_TRAP);
        EXPECT_LT(e.bco + tiles.spawners, T_SPAWN);
        EXPECT_LT(e.nco + tiles.scenery, T_SCENERY);
        EXPECT_EQ(tiles.lifts, 0) << "lifts are placed, never tiles";
        build_section(p.section);
        EXPECT_EQ(tco, e.tco + tiles.blocks);
        EXPECT_EQ(vek, e.vek + tiles.traps);
        EXPECT_EQ(bco, e.bco + tiles.spawners);
        EXPECT_EQ(nco, e.nco + tiles.scenery);
    }
}

TEST(SectionFiles, GoalPolesStandWhereTheViewReaches) {
    const std::set<std::string> with_pole = {"1-1-0", "1-2-2", "1-3-0", "2-1-0",
                                             "2-2-2", "2-3-0", "3-1-0"};
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE(p.section);
        build_section(p.section);
        int poles = 0;
        for (int s = 0; s < T_TRAP; ++s) {
            if (stype[s] != 300) continue;
            ++poles;
            // The pole's right edge, 3000 units past its x, must lie within the furthest view. In
            // 1-1-0 it stands in column 123, so the edge is 356700 + 3000 = 359700, against a
            // scrollx of 360000 plus fxmax.
            EXPECT_LE(sa[s] + 3000, scrollx + fxmax) << "the hero cannot reach the pole";
        }
        EXPECT_EQ(poles, with_pole.count(p.section) ? 1 : 0);
    }
}

// Moving one of these objects in its section file also means changing the rule that looks for it
// by its coordinates.
TEST(SectionFiles, ObjectsThatOtherRulesFindByPosition) {
    build_section("1-4-0");
    EXPECT_EQ(ta[14], 382800) << "the sword";
    EXPECT_EQ(sa[5], 430200) << "the way on to world 2";
    build_section("2-3-0");
    // The section gives variant 1 to spawner slot 0, whose position comes from the map. A spawner
    // tile added before column 18 would take slot 0 and receive the variant instead. Expected are
    // x = 52200 and y = 7500.
    EXPECT_EQ(ba[0], cell_x(18));
    EXPECT_EQ(bb[0], cell_y(3));
}

} // namespace
