// The stage section files: every embedded one reads cleanly and belongs to
// the catalogue, builds the world it always built, and mistakes are reported
// with their line and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "game.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "main.h"
#include "stage_files.h"

namespace {

// The length comes from the table and not from a closing zero byte. The view owns nothing and
// points straight at the embedded bytes.
std::string_view text_of(const StageFile& file) {
    return {reinterpret_cast<const char*>(file.text), file.size};
}

const CatalogueEntry* entry_for_file(std::string_view section) {
    // An entry may have no file, so the pointer is tested before the comparison, which would
    // otherwise read a string through null. The first entry naming the section wins, and null
    // means that none does.
    for (const CatalogueEntry& e : catalogue_entries())
        if (e.file && section == e.file) return &e;
    return nullptr;
}

// Looks at the tile runs alone, so a placed object further right does not count. Runs 2-4 and 9
// give 9, and a section without runs gives -1.
int last_column_with_content(const SectionData& data) {
    int last = -1;
    for (const TileRun& run : data.runs) last = std::max(last, run.last);
    return last;
}

TEST(StageFiles, EveryEmbeddedSectionReadsAndBelongsToTheCatalogue) {
    int files = 0;
    // The table ends at the entry whose section is null, and the count moves on together with the
    // pointer.
    for (const StageFile* file = stage_files; file->section; ++file, ++files) {
        SCOPED_TRACE(file->section);
        const SectionParse parse = parse_section(text_of(*file));
        EXPECT_TRUE(parse.ok()) << describe_parse_error(file->section, parse);
        // A copy played with --stage-file may come back with its `section` line.
        if (const auto& d = parse.declared) {
            // The declared numbers are joined back into the form of the file's name, so world 1,
            // stage 2, section 1 must equal "1-2-1".
            EXPECT_EQ(std::to_string(d->world) + "-" + std::to_string(d->stage) + "-" + std::to_string(d->section),
                      file->section);
        }
        const CatalogueEntry* entry = entry_for_file(file->section);
        ASSERT_NE(entry, nullptr) << "no catalogue entry builds this file";
        EXPECT_NE(embedded_section(file->section), nullptr);
    }
    // An empty table would pass the loop without checking anything, so at least one file is
    // demanded.
    EXPECT_GE(files, 1);
}

TEST(StageFiles, SectionsGiveTheStartsTheirRulesUse) {
    // A start no rule reads is a mistake of the file; a rule without its start
    // would leave the hero where the section's own start put him.
    for (const CatalogueEntry& e : catalogue_entries()) {
        // Entries without a file have no header to compare with their rule.
        if (!e.file) continue;
        SCOPED_TRACE(e.file);
        const SectionData* data = embedded_section(e.file);
        ASSERT_NE(data, nullptr);
        // Equality checks both directions at once: an entrance without the rule fails just as the
        // rule without an entrance does. The drop-in below is held to its own rule in the same
        // way.
        EXPECT_EQ(data->header.entrance.has_value(), e.rule == EntryRule::castle_back_entrance);
        EXPECT_EQ(data->header.drop_in.has_value(), e.rule == EntryRule::return_from_sky);
    }
}

TEST(StageFiles, ReadsTheHeader) {
    // Many values sit on the edge of their range, such as scroll 2900000, y -48000, colour 5 and
    // music 150. The counters come in reverse to show that names and not positions decide. Most
    // may stand one past their last slot (vek 31 for trap slots 0-30), but tco stops at 640, which
    // is itself a slot.
    const SectionParse full = parse_section("scroll 2900000\n"
                                            "start 0 -48000\n"
                                            "entrance 19500 33000\n"
                                            "drop-in 4500 -3000\n"
                                            "colour 5\n"
                                            "music 150  # the last sound\n"
                                            "counters nco=41 bco=81 srco=21 vek=31 tco=640\n");
    ASSERT_TRUE(full.ok()) << describe_parse_error("fixture", full);
    const SectionHeader& h = full.data.header;
    // The optional fields are dereferenced unchecked, which holds only because the text above
    // gives every one of them. Both arrays must keep the same order, as they are compared by
    // position and a failure prints just the index.
    const int actual[] = {h.scroll_limit, h.start->x,  h.start->y,  h.entrance->x,
                          h.entrance->y,  h.drop_in->x, h.drop_in->y, *h.colour,
                          *h.music,       h.tco,        h.vek,       *h.srco,
                          h.bco,          h.nco};
    const int expected[] = {2900000, 0, -48000, 19500, 33000, 4500, -3000, 5, 150, 640, 31, 21, 81, 41};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;

    // What a section leaves out stays as the stage start set it.
    const SectionParse least = parse_section("counters tco=1 vek=2 bco=3 nco=4\nscroll 0\n");
    ASSERT_TRUE(least.ok()) << describe_parse_error("fixture", least);
    // One optional that is set makes the whole expression true and fails the test. The scroll
    // limit and the other four counters are not asked about, because a file must give them. This
    // text also puts counters before scroll, so the order of header lines is free.
    EXPECT_FALSE(least.data.header.start || least.data.header.entrance ||
                 least.data.header.drop_in || least.data.header.colour ||
                 least.data.header.music || least.data.header.srco);
}

TEST(StageFiles, ReadsRunsAndPlacementsIntoTheWorld) {
    // Row 16, column 1000, trap 30, lift 20, spawner 80 and scenery 40 are the last places the
    // reader accepts, so a table or loop one short would show here.
    const SectionParse parse = parse_section(
        "# a comment\n"
        "scroll 0\n"
        "counters tco=0 vek=0 bco=0 nco=0\n"
        "row 3  2-4:7  9:98   # runs\n"
        "\n"
        "row 16 1000:5\n"
        "block 2  ta=-300 ttype=101\n"
        "trap 30  sgtype=48\n"
        "lift 20  src=9000 srsp=21\n"
        "spawner 80  bxtype=110\n"
        "scenery 40  ntype=100\n");
    ASSERT_TRUE(parse.ok()) << describe_parse_error("fixture", parse);
    // The reset gives the unnamed fields a known start value; the check that tb[2] is still 0
    // depends on it.
    world_reset_to_start();
    // A tile planted where the section has no run, after the reset, so that it can only disappear
    // if write_section_map() also writes the empty cells.
    stagedate[0][0] = 8;
    write_section_map(parse.data);
    place_section_objects(parse.data);
    EXPECT_EQ(stagedate[0][0], 0) << "the whole map is written";
    for (int column : {2, 3, 4}) EXPECT_EQ(stagedate[3][column], 7);
    // Column 5 lies between the runs 2-4 and 9, so this catches a run drawn one column too far.
    EXPECT_EQ(stagedate[3][5], 0);
    EXPECT_EQ(stagedate[3][9], 98);
    EXPECT_EQ(stagedate[16][1000], 5);
    EXPECT_EQ(ta[2], -300);
    EXPECT_EQ(ttype[2], 101);
    EXPECT_EQ(tb[2], 0) << "fields not named stay";
    EXPECT_EQ(sgtype[30], 48);
    EXPECT_EQ(src[20], 9000);
    EXPECT_EQ(srsp[20], 21);
    EXPECT_EQ(bxtype[80], 110);
    EXPECT_EQ(ntype[40], 100);
}

TEST(StageFiles, MistakesNameTheirLineAndReason) {
    struct Broken {
        const char* text;
        int line;
        const char* reason; // a part of the message
    };
    const Broken cases[] = {
        {"rows 3 1:1\n", 1, "unknown line kind 'rows'"},
        {"row\n", 1, "row needs its number"},
        {"row x 1:1\n", 1, "row needs its number"},
        {"\n\nrow 17 1:1\n", 3, "row 17 outside 0-16"},
        {"row 2 1:1\nrow 2 5:1\n", 2, "row 2 listed twice"},
        {"row 2 1\n", 1, "'1' is not first-last:code"},
        {"row 2 1-:4\n", 1, "'1-:4' is not first-last:code"},
        {"row 2 a:4\n", 1, "'a:4' is not first-last:code"},
        {"row 2 999-1001:4\n", 1, "outside columns 0-1000"},
        {"row 2 -1:4\n", 1, "outside columns 0-1000"},
        {"row 2 9-3:4\n", 1, "ends before it starts"},
        {"row 2 3:0\n", 1, "code outside 1-255"},
        {"row 2 3:256\n", 1, "code outside 1-255"},
        {"row 2 1-5:4 5:7\n", 1, "'5:7' overlaps column 5"},
        {"block\n", 1, "block needs its slot number"},
        {"block 641 ta=1\n", 1, "block slot 641 outside 0-640"},
        {"lift 21 sra=1\n", 1, "lift slot 21 outside 0-20"},
        {"trap -1 sa=1\n", 1, "trap slot -1 outside 0-30"},
        {"spawner 2 ba=1\nspawner 2 bb=1\n", 2, "spawner slot 2 placed twice"},
        {"scenery 0\n", 1, "scenery 0 sets no field"},
        {"block 0 ta\n", 1, "field 'ta' is not name=value"},
        {"block 0 sa=1\n", 1, "block has no field 'sa'"},
        {"trap 0 sa=1 sa=2\n", 1, "field 'sa' named twice"},
        {"trap 0 sa=1.5\n", 1, "field 'sa' needs a whole number, not '1.5'"},
        {"trap 0 sa=99999999999\n", 1, "needs a whole number"},
        {"row 1 1:1\n\nblock 0 ta=1\nbogus\nrow 99\n", 4, "unknown line kind 'bogus'"},
        {"start 5600\n", 1, "start needs x and y, whole numbers"},
        {"entrance 1 2 3\n", 1, "entrance needs x and y"},
        {"drop-in 10 48001\n", 1, "drop-in 10 48001 outside x 0-2900000, y -48000-48000"},
        {"start -1 0\n", 1, "outside x 0-2900000"},
        {"scroll\n", 1, "scroll needs one whole number"},
        {"scroll 1 2\n", 1, "scroll needs one whole number"},
        {"scroll 2900001\n", 1, "scroll 2900001 outside 0-2900000"},
        {"colour 0\n", 1, "colour 0 outside 1-5"},
        {"colour 6\n", 1, "colour 6 outside 1-5"},
        {"music 0\n", 1, "music 0 outside 1-150"},
        {"music 151\n", 1, "music 151 outside 1-150"},
        {"music 100\nrow 1 1:1\nmusic 100\n", 3, "music given twice (first on line 1)"},
        {"counters tco=1 vek=1 bco=1\n", 1, "counters has no nco"},
        {"counters tco=1 vek=1 bco=1 nco=1 tco=2\n", 1, "counter 'tco' named twice"},
        {"counters tco=1 vek=1 bco=1 nco=1 sco=0\n", 1, "no counter 'sco'"},
        {"counters tco\n", 1, "counter 'tco' is not name=value"},
        {"counters tco=x\n", 1, "counter 'tco' needs a whole number, not 'x'"},
        {"counters tco=641 vek=0 bco=0 nco=0\n", 1, "counter 'tco' 641 outside 0-640"},
        {"counters tco=0 vek=0 srco=22 bco=0 nco=0\n", 1, "counter 'srco' 22 outside 0-21"},
        {"counters tco=0 vek=0 bco=0 nco=-1\n", 1, "counter 'nco' -1 outside 0-41"},
        {"scroll 0\ncounters tco=0 vek=0 bco=0 nco=0\nscroll 0\n", 3, "scroll given twice"},
        // A well-formed file still needs its scroll limit and counters.
        {"counters tco=0 vek=0 bco=0 nco=0\nrow 1 1:1\nblock 0 ta=1\n", 1, "no 'scroll' line"},
        {"scroll 0\nrow 1 1:1\n", 1, "no 'counters' line"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        const SectionParse parse = parse_section(c.text);
        ASSERT_FALSE(parse.ok());
        EXPECT_EQ(parse.error_line, c.line);
        // Only part of the message is searched for, so a case can pin the telling words and leave
        // the rest of the wording free.
        EXPECT_NE(parse.error.find(c.reason), std::string::npos) << parse.error;
        // Some cases have good lines before the bad one: the 'bogus' text has already given a run
        // and a block by then, and both must be gone.
        EXPECT_TRUE(parse.data.runs.empty() && parse.data.writes.empty())
            << "a malformed section builds nothing";
        EXPECT_EQ(parse.data.header.scroll_limit, 0) << "nor any of its header";
        EXPECT_FALSE(parse.data.header.music);
    }
    // The other cases look at the line and the reason apart; this one fixes the whole message,
    // with the path made from the section name.
    const SectionParse parse = parse_section("row 1 1:1\nrow 1 2:2\n");
    EXPECT_EQ(describe_parse_error("1-2-0", parse), "data/stages/1-2-0.txt:2: row 1 listed twice");
}

// Kinds and variants are the game's own: a kind outside its table, or a
// variant that its kind does not tell apart, is a mistake that names what
// the table holds; the edges of each table read.
TEST(StageFiles, KindsAndVariantsTheGameDoesNotHaveAreMistakes) {
    const struct {
        const char* line;
        const char* reason; // a part of the message, or null: it reads
    } cases[] = {
        {"block 0 ttype=9999", "block kind 9999 is not one the game has (ttype: 1-8, 10-19, 100-104, "},
        {"block 0 ttype=9", "block kind 9 is not one the game has"}, // map code 9 is a coin, kind 800
        {"block 0 ttype=0", "block kind 0 is not one the game has"},
        {"block 0 ttype=19 txtype=3", nullptr},
        {"block 0 ttype=800", nullptr},
        {"block 0 ttype=101 txtype=2", "block kind 101 has no variant 2 (txtype: 0-1, 3-4, 10)"},
        {"block 0 ttype=101 txtype=10", nullptr},
        {"block 0 ttype=114 txtype=1", "block kind 114 has no variant 1 (txtype: 0, 2, 10)"},
        {"block 0 ttype=117 txtype=4", "block kind 117 has no variant 4"},
        {"block 0 ttype=300 txtype=540", nullptr}, // a hint's number; the lint checks it has a text
        {"block 0 txtype=77", nullptr},            // the kind is the map's
        {"trap 0 stype=99", nullptr},
        {"trap 0 stype=106", "trap kind 106 is not one the game has (stype: 0-105, 180, 200, 300, 500)"},
        {"trap 0 stype=50 sxtype=3", "trap kind 50 has no variant 3 (sxtype: 0-2, 5-6)"},
        {"trap 0 stype=102 sxtype=30", nullptr},
        {"trap 0 stype=102 sxtype=31", "trap kind 102 has no variant 31"},
        {"trap 0 stype=180 sxtype=7 sgtype=48", nullptr},
        {"lift 0 srtype=3", "lift surface 3 is not one the game has (srtype: 0-2)"},
        {"lift 0 sracttype=8", "lift motion 8 is not one the game has (sracttype: 0-7)"},
        {"lift 0 srsp=20", "lift special 20 is not one the game has (srsp: 0-3, 10-19, 21)"},
        {"lift 0 srtype=2 sracttype=7 srsp=21", nullptr},
        {"spawner 0 btype=11", "enemy kind 11 is not one the game has (btype: 0-10, 30-31, "},
        {"spawner 0 btype=87 bxtype=107", nullptr},
        {"scenery 0 ntype=7", "scenery kind 7 is not one the game has (ntype: 0-6, 20, 100-102)"},
        {"scenery 0 ntype=102", nullptr},
        {"row 3 4-5:61", "run '4-5:61' makes spawners of enemy kind 11, which the game does not have"},
        {"row 3 4:87", "run '4:87' makes scenery of kind 7, which the game does not have"},
        {"row 3 4:60 5:86 6:97", nullptr}, // codes without an object build nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SectionParse parse =
            parse_section("scroll 0\ncounters tco=0 vek=0 bco=0 nco=0\n" + std::string(c.line) + "\n");
        if (!c.reason) {
            EXPECT_TRUE(parse.ok()) << parse.error;
            continue;
        }
        ASSERT_FALSE(parse.ok());
        EXPECT_EQ(parse.error_line, 3);
        EXPECT_NE(parse.error.find(c.reason), std::string::npos) << parse.error;
    }
}

// The parameters and counters every section had while they were written in
// the catalogue's code, before they moved into the files' headers: the
// files must give the built world exactly these.
struct OldRow {
    // These three choose what build_selection() builds; the file names the section data that
    // should come out of it.
    int world, stage, section;
    const char* file;
    // Here last is the last column holding a tile run, and music is a sound number, not the value
    // that ends up in oto[0]. K in a column means that the file leaves the value out, which
    // differs from 0: 3-1-0 sets srco to 0, while 1-1-0 does not touch it.
    int last, scroll, start_x, start_y, colour, music, tco, vek, srco, bco, nco;
};
constexpr int K = kKeep;
// clang-format off
constexpr OldRow kOldCatalogue[] = {
//   W  S  C  file     last  scroll  start          colour music tco vek srco bco nco
    {1, 1, 0, "1-1-0", 145, 360000,  K,     K,      K,     K,    7,  8,  K,   2,  0},
    {1, 2, 0, "1-2-0", 145, 0,       K,     K,      K,     100,  2,  3,  K,   0,  0},
    {1, 2, 1, "1-2-1", 157, 408000,  6000,  3000,   2,     103,  13, 16, 4,   3,  0},
    {1, 2, 2, "1-2-2", 145, 90000,   7500,  27000,  K,     100,  0,  2,  K,   1,  0},
    {1, 3, 0, "1-3-0", 146, 390000,  K,     K,      K,     100,  15, 5,  7,   5,  0},
    {1, 3, 1, "1-3-1", 20,  0,       6000,  6000,   2,     103,  0,  0,  K,   0,  0},
    {1, 3, 5, "1-3-5", 20,  0,       3000,  33000,  3,     104,  2,  1,  K,   0,  0},
    {1, 4, 0, "1-4-0", 172, 440000,  12000, 6000,   4,     105,  18, 9,  2,   11, 3},
    {2, 1, 0, "2-1-0", 112, 272600,  5600,  32000,  1,     100,  22, 4,  K,   6,  0},
    {2, 2, 0, "2-2-0", 16,  0,       K,     K,      1,     100,  1,  4,  K,   0,  0},
    {2, 2, 1, "2-2-1", 135, 342200,  7500,  9000,   2,     103,  24, 8,  K,   11, 0},
    {2, 2, 2, "2-2-2", 35,  49300,   7500,  27000,  1,     100,  0,  0,  K,   12, 0},
    {2, 3, 0, "2-3-0", 123, 310300,  7500,  24000,  1,     100,  22, 1,  5,   0,  0},
    {2, 4, 0, "2-4-0", 37,  60900,   7500,  12000,  4,     105,  10, 3,  K,   2,  0},
    {2, 4, 1, "2-4-1", 18,  5800,    4500,  33000,  4,     105,  6,  4,  K,   0,  0},
    {2, 4, 2, "2-4-2", 128, 316100,  4500,  33000,  4,     107,  16, 7,  21,  17, 0},
    {3, 1, 0, "3-1-0", 114, 269700,  5600,  32000,  5,     100,  6,  2,  0,   6,  0},
};
// clang-format on

// Values the stage start would have left, so that a kept one shows.
constexpr int kLeft = 111;

// Prepares a world with recognisable leftovers and then lets stagep() build the selection over it.
// Every call starts from a reset, so the result does not depend on what was built before.
void build_selection(int world, int stage, int section, int stagepoint_before) {
    world_reset_to_start();
    stagecls();
    // Makes each sound id tell its number, so the music chosen can be read back from oto[0]: sound
    // 103 leaves 1103. The ids run from 1000 to 1150 and cannot be mistaken for kLeft, 111.
    for (int i = 0; i < 151; ++i) oto[i] = 1000 + i;
    oto[0] = kLeft;
    // Planted after the reset and before stagep(), so that a value still at 111 afterwards is one
    // the build did not set. The other four counters need no such mark, because every file has to
    // give them.
    ma = mb = stagecolor = srco = kLeft;
    // The stage point has to be in place before stagep(), because it can change the build: 1-3-0
    // gives one world with 0 and another with 1.
    sta = world, stb = stage, stc = section, stagepoint = stagepoint_before;
    stagep();
}

// FNV-1a over every scalar and table of the world, the map and the music.
std::uint64_t world_hash() {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const int* values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v = static_cast<std::uint32_t>(values[i]);
            // Each int goes in as four bytes, lowest first, so the hash does not depend on the
            // machine's byte order. The value is unsigned here, which makes the shift plain for
            // negative numbers too.
            for (int b = 0; b < 4; ++b, v >>= 8) hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
        }
    };
#define HASH_SCALAR(name, init) mix(&name, 1);
#define HASH_TABLE(name, cap) mix(name, cap);
    // The lists supply the names, so a new scalar or table joins the hash by itself. Adding,
    // removing or reordering entries, or changing a capacity, therefore alters the hashes, and the
    // expected ones below hold only for the lists as they stand.
    WORLD_SCALARS(HASH_SCALAR)
    WORLD_TABLES(HASH_TABLE)
#undef HASH_SCALAR
#undef HASH_TABLE
    mix(&stagedate[0][0], MAP_ROWS * MAP_COLUMNS);
    // Only entry 0, the music in force, is mixed in; the others are the numbers build_selection()
    // filled in. Where a section keeps its music, as 1-1-0 does, the planted 111 is part of the
    // hash, so changing kLeft or the 1000 changes expected values too.
    mix(oto, 1);
    return hash;
}

TEST(StageFiles, EverySectionBuildsWhatTheOldCatalogueGave) {
    for (const OldRow& row : kOldCatalogue) {
        SCOPED_TRACE(row.file);
        build_selection(row.world, row.stage, row.section, 0);
        // Turns a value the file leaves out into the leftover that must then survive the build. It
        // is used just for the columns that can hold K; scroll, tco, vek, bco and nco are compared
        // directly.
        auto given = [](int value) { return value == kKeep ? kLeft : value; };
        const int actual[] = {scrollx, ma, mb, stagecolor, oto[0], tco, vek, srco, bco, nco};
        // For 1-2-1 this gives 408000, 6000, 3000, 2, 1103, 13, 16, 4, 3, 0, in the order of the
        // values and names around it.
        const int expected[] = {row.scroll, given(row.start_x), given(row.start_y),
                                given(row.colour), row.music == kKeep ? kLeft : 1000 + row.music,
                                row.tco, row.vek, given(row.srco), row.bco, row.nco};
        const char* names[] = {"scroll", "start x", "start y", "colour", "music",
                               "tco", "vek", "srco", "bco", "nco"};
        for (std::size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(actual[i], expected[i]) << names[i];
        const SectionData* data = embedded_section(row.file);
        ASSERT_NE(data, nullptr);
        // Checked on the section's own runs and not on the built map, so it tells whether the file
        // itself still reaches as far as the row says.
        EXPECT_EQ(last_column_with_content(*data), row.last);
    }
}

TEST(StageFiles, EverySelectionBuildsTheSameWorldAsBefore) {
    // Hashes of the whole world each selection built before the move,
    // rules included: the sky's way back, its return, the castle's back
    // entrances; 1-3 and 3-1 as their ends were rebuilt against the thrower.
    struct Built {
        int world, stage, section, stagepoint;
        std::uint64_t hash;
    };
    const Built cases[] = {
        {1, 1, 0, 0, 0xde4ca367a15d5517ull},
        {1, 2, 0, 0, 0x9889e3e5505b6d37ull},
        {1, 2, 1, 0, 0x9eb6b6fab5c48756ull},
        {1, 2, 2, 0, 0xe24cc0ccb6249942ull},
        {1, 3, 6, 0, 0xa859344c26cfea00ull},
        {1, 3, 0, 0, 0xa859344c26cfea00ull},
        {1, 3, 0, 1, 0x8c8b7c2ac2b73345ull},
        {1, 3, 1, 0, 0x5525518ec0ccc9e1ull},
        {1, 3, 5, 0, 0x2a3b81c33555e100ull},
        {1, 4, 0, 0, 0x3b72d65b89ae3000ull},
        {2, 1, 0, 0, 0xaa13cf872b80d2efull},
        {2, 2, 0, 0, 0x09a75d9d1cc6bd33ull},
        {2, 2, 1, 0, 0x9a0f2f492beb766eull},
        {2, 2, 2, 0, 0x894d2f1645198f5bull},
        {2, 3, 0, 0, 0x86509a32d22176c4ull},
        {2, 4, 0, 0, 0x9bac46f8355aab9full},
        {2, 4, 10, 0, 0x990215d7ab165ceeull},
        {2, 4, 12, 0, 0x990215d7ab165ceeull},
        {2, 4, 1, 0, 0x70ed64b4dee87311ull},
        {2, 4, 2, 0, 0x4c0ade0c47544a8eull},
        {3, 1, 0, 0, 0xe0232213edd9845dull},
    };
    for (const Built& c : cases) {
        build_selection(c.world, c.stage, c.section, c.stagepoint);
        EXPECT_EQ(world_hash(), c.hash) << c.world << "-" << c.stage << "-" << c.section
                                        << " stagepoint " << c.stagepoint;
    }
}

} // namespace
