// The stage section files: every embedded one reads cleanly and belongs to
// the catalogue, and mistakes are reported with their line and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "main.h"
#include "stage_files.h"

namespace {

std::string_view text_of(const StageFile& file) {
    return {reinterpret_cast<const char*>(file.text), file.size};
}

const CatalogueEntry* entry_for_file(std::string_view section) {
    for (const CatalogueEntry& e : catalogue_entries())
        if (e.file && section == e.file) return &e;
    return nullptr;
}

int last_column_with_content(const SectionData& data) {
    int last = -1;
    for (const TileRun& run : data.runs) last = std::max(last, run.last);
    return last;
}

TEST(StageFiles, EveryEmbeddedSectionReadsAndBelongsToTheCatalogue) {
    int files = 0;
    for (const StageFile* file = stage_files; file->section; ++file, ++files) {
        SCOPED_TRACE(file->section);
        const SectionParse parse = parse_section(text_of(*file));
        EXPECT_TRUE(parse.ok()) << describe_parse_error(file->section, parse);
        const CatalogueEntry* entry = entry_for_file(file->section);
        ASSERT_NE(entry, nullptr) << "no catalogue entry builds this file";
        EXPECT_EQ(last_column_with_content(parse.data), entry->last_column);
        EXPECT_NE(embedded_section(file->section), nullptr);
    }
    EXPECT_GE(files, 1);
}

TEST(StageFiles, ReadsRunsAndPlacementsIntoTheWorld) {
    const SectionParse parse = parse_section(
        "# a comment\n"
        "row 3  2-4:7  9:98   # runs\n"
        "\n"
        "row 16 1000:5\n"
        "block 2  ta=-300 ttype=101\n"
        "trap 30  sgtype=48\n"
        "lift 20  src=9000 srsp=21\n"
        "spawner 80  bxtype=110\n"
        "scenery 40  ntype=100\n");
    ASSERT_TRUE(parse.ok()) << describe_parse_error("fixture", parse);
    world_reset_to_start();
    stagedate[0][0] = 8;
    write_section_map(parse.data);
    place_section_objects(parse.data);
    EXPECT_EQ(stagedate[0][0], 0) << "the whole map is written";
    for (int column : {2, 3, 4}) EXPECT_EQ(stagedate[3][column], 7);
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
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        const SectionParse parse = parse_section(c.text);
        ASSERT_FALSE(parse.ok());
        EXPECT_EQ(parse.error_line, c.line);
        EXPECT_NE(parse.error.find(c.reason), std::string::npos) << parse.error;
        EXPECT_TRUE(parse.data.runs.empty() && parse.data.writes.empty())
            << "a malformed section builds nothing";
    }
    const SectionParse parse = parse_section("row 1 1:1\nrow 1 2:2\n");
    EXPECT_EQ(describe_parse_error("1-2-0", parse), "data/stages/1-2-0.txt:2: row 1 listed twice");
}

} // namespace
