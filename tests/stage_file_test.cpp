// Sections played from a file at run time: a bad file is refused whole with
// every mistake on its own line, a copy of a real section plays exactly as
// the embedded one, and a mended copy is what gets built, every time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "harness.h"
#include "main.h"
#include "stage_file.h"
#include "stage_files.h"
#include "program_run.h"
#include "state_dump.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch() { return program_run::scratch_dir("pratfall_stage_file_"); }

std::string write(const std::string& name, const std::string& text) {
    const fs::path path = scratch() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string embedded_text(const std::string& section) {
    for (const StageFile* file = stage_files; file->section; ++file)
        if (section == file->section) return {reinterpret_cast<const char*>(file->text), file->size};
    ADD_FAILURE() << "no embedded file " << section;
    return "";
}

// The game as a user runs it, in the scratch folder; returns the exit status.
int pratfall(const std::string& args) {
    const std::string cmd = "cd '" + scratch().string() + "' && '" PRATFALL_BINARY_DIR "/pratfall' " + args +
                            " 2> stderr.txt > stdout.txt";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The hero runs and jumps right, and the remote's A ends any wait for a
// button (a castle's hint box) within two scans, so nothing stops the run.
std::string restless_input(int scans) {
    std::string script;
    for (int i = 0; i < scans; ++i) script += i % 2 ? "1 right\n" : "1 right a wa\n";
    return script;
}

constexpr const char* kGood = "section 1-1-0\nscroll 0\ncounters tco=0 vek=0 bco=0 nco=0\n";

TEST(StageFile, BadFilesAreRefusedWithEveryMistakeByLine) {
    const SectionChoice stage_1_2_1{1, 2, 1};
    struct Bad {
        std::string text;
        const SectionChoice* stage; // --stage, or null
        std::vector<std::string> lines; // after "FILE:"
    };
    std::string many = kGood;
    for (int i = 0; i < 23; ++i) many += "block " + std::to_string(700 + i) + " ta=1\n";
    std::vector<std::string> many_lines;
    for (int i = 0; i < 20; ++i)
        many_lines.push_back(std::to_string(4 + i) + ": block slot " + std::to_string(700 + i) + " outside 0-640");
    many_lines.push_back(" and 3 more mistakes");

    const std::vector<Bad> cases = {
        {std::string(kGood) + "tiles 3 1:1\n", nullptr,
         {"4: unknown line kind 'tiles' (expected section, scroll, start, entrance, drop-in, colour, music, "
          "counters, row, block, trap, lift, spawner or scenery)"}},
        {std::string(kGood) + "trap 31 sa=1\nlift 0 srtype=-1\nspawner 0 ba=9000001\nscenery 1 na=1e5\n", nullptr,
         {"4: trap slot 31 outside 0-30", "5: field 'srtype' -1 outside 0-9999",
          "6: field 'ba' 9000001 outside -9000000-9000000", "7: field 'na' needs a whole number, not '1e5'"}},
        {std::string(kGood) + "row 2 1-5:4 5:7\nrow 3 999-1001:4\nrow 4 1001:4\nrow 3 2:2\n", nullptr,
         {"4: run '5:7' overlaps column 5", "5: run '999-1001:4' reaches outside columns 0-1000",
          "6: run '1001:4' reaches outside columns 0-1000", "7: row 3 listed twice"}},
        {"section 1-1-0\nrow 1 1:1\nscroll 12x\n", nullptr,
         {"3: scroll needs one whole number", "1: no 'counters' line: every section gives its table counters"}},
        {"section 1-1-0\ncounters tco=0 vek=0 bco=0\n", nullptr,
         {"2: counters has no nco", "1: no 'scroll' line: every section gives its scroll limit"}},
        {"scroll 0\ncounters tco=0 vek=0 bco=0 nco=0\n", nullptr,
         {"1: no 'section' line: say which section the file is (such as 'section 1-2-1'), or give --stage"}},
        {"section 1-3-6\nscroll 0\ncounters tco=0 vek=0 bco=0 nco=0\n", nullptr,
         {"1: section 1-3-6 has no file in the game to stand in for (1-1-0 1-2-0 1-2-1 1-2-2 1-3-0 1-3-1 1-3-5 "
          "1-4-0 2-1-0 2-2-0 2-2-1 2-2-2 2-3-0 2-4-0 2-4-1 2-4-2 3-1-0)"}},
        {"section 1-2\n", nullptr,
         {"1: section needs the section it is, as world-stage-section (such as 1-2-1)",
          "1: no 'scroll' line: every section gives its scroll limit",
          "1: no 'counters' line: every section gives its table counters"}},
        {kGood, &stage_1_2_1, {"1: the file is section 1-1-0, but --stage 1-2-1 plays section 1-2-1"}},
        {std::string(kGood) + "block 0 ta=\x01\xFF\n", nullptr, {"4: field 'ta' needs a whole number, not '\\x01\\xFF'"}},
        {many, nullptr, many_lines},
    };
    harness::boot(true);
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = write("bad.txt", c.text);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back(path + ":" + line);
        std::vector<std::string> errors;
        SectionChoice start;
        EXPECT_FALSE(load_stage_file(path, c.stage, start, errors));
        EXPECT_EQ(errors, expected);
        EXPECT_FALSE(stage_file_section()) << "a refused file stands in for nothing";
    }
    std::vector<std::string> errors;
    EXPECT_FALSE(load_stage_file((scratch() / "missing.txt").string(), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind((scratch() / "missing.txt").string() + ": cannot read the section file", 0), 0u)
        << errors[0];
}

std::uint64_t built_world(int world, int stage, int section) {
    harness::reset();
    harness::play_section(world, stage, section);
    harness::updates(1);
    return state_hash();
}

TEST(StageFile, AMendedCopyIsBuiltAtEveryBuildAndARefusedOneChangesNothing) {
    harness::boot(true);
    const std::uint64_t embedded = built_world(1, 1, 0);
    std::string text = "section 1-1-0\n" + embedded_text("1-1-0");
    const std::string block = "block 0  ta=23200";
    ASSERT_NE(text.find(block), std::string::npos);
    text.replace(text.find(block), block.size(), "block 0  ta=26100");
    std::vector<std::string> errors;
    ASSERT_TRUE(load_stage_file(write("mended.txt", text), errors)) << errors.front();
    ASSERT_TRUE(stage_file_section());
    EXPECT_EQ(stage_file_section()->name(), "1-1-0");

    const std::uint64_t mended = built_world(1, 1, 0);
    EXPECT_NE(mended, embedded);
    EXPECT_EQ(ta[0], 26100);
    // A restart builds the selection again: still the file's.
    ta[0] = 0;
    zxon = 0;
    harness::updates(1);
    EXPECT_EQ(ta[0], 26100);
    // Other sections are their own.
    harness::play_section(1, 2, 0);
    harness::updates(1);
    EXPECT_NE(ta[0], 26100);

    // A bad file leaves the one loaded before as it was.
    EXPECT_FALSE(load_stage_file(write("worse.txt", text + "row 99\n"), errors));
    EXPECT_EQ(built_world(1, 1, 0), mended);

    unload_stage_file();
    EXPECT_FALSE(stage_file_section());
    EXPECT_EQ(built_world(1, 1, 0), embedded);
}

// Every selection the catalogue has, played from a copy of its file, gives
// the hashes that --stage gives on the same input. A file declares its own
// section; the selections built from another's file name it with --stage.
TEST(StageFile, ACopyOfEverySectionPlaysAsTheEmbeddedOne) {
    const std::string input = write("input.txt", restless_input(1000));
    for (const CatalogueEntry& entry : catalogue_entries())
        for (int c : entry.sections) {
            if (c == kKeep) continue;
            const SectionChoice selection{entry.world, entry.stage, c};
            SCOPED_TRACE(selection.name());
            const std::string file = section_file_for(entry.world, entry.stage, c);
            const bool own = file == selection.name();
            const std::string copy = write("copy.txt", (own ? "section " + file + "\n" : "") + embedded_text(file));
            const std::string run = "--null --updates 240 --input '" + input + "' ";
            ASSERT_EQ(pratfall(run + "--stage " + selection.name() + " --hashes embedded.txt"), 0);
            ASSERT_EQ(pratfall(run + (own ? "" : "--stage " + selection.name() + " ") + "--stage-file '" + copy +
                               "' --hashes file.txt"),
                      0)
                << slurp(scratch() / "stderr.txt");
            const std::string hashes = slurp(scratch() / "embedded.txt");
            EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 240);
            EXPECT_EQ(slurp(scratch() / "file.txt"), hashes);
        }
}

TEST(StageFile, TheGameRefusesABadFileBeforeAnythingRuns) {
    const std::string bad = write("broken.txt", "section 1-1-0\nrow 1 1:1 1:2\ncounters tco=0\n");
    fs::remove(scratch() / "dump.txt");
    EXPECT_EQ(pratfall("--null --updates 5 --dump-state dump.txt --stage-file '" + bad + "'"), 2);
    EXPECT_EQ(slurp(scratch() / "stderr.txt"),
              "pratfall: " + bad + ":2: run '1:2' overlaps column 1\npratfall: " + bad +
                  ":3: counters has no vek\npratfall: " + bad + ":1: no 'scroll' line: every section gives its scroll limit\n");
    EXPECT_FALSE(fs::exists(scratch() / "dump.txt"));
    // Nor may a run write over the section it plays.
    const std::string good = write("good.txt", kGood);
    EXPECT_EQ(pratfall("--null --updates 5 --stage-file '" + good + "' --record '" + good + "'"), 2);
    EXPECT_EQ(slurp(good), kGood);
}

} // namespace

namespace {

// A fixed seed and a fixed number of cases: the same files on every run.
constexpr unsigned kSeed = 20261220;
constexpr int kFuzzCases = 10000;
constexpr int kUpdatesPerBuild = 60;

// Numbers at and past the edges of every range the reader checks.
const char* const kEdgeNumbers[] = {"-1",      "0",        "16",        "17",         "20",        "21",
                                    "30",      "31",       "640",       "641",        "1000",      "1001",
                                    "255",     "256",      "9000000",   "9000001",    "-9000000",  "1000000",
                                    "-1000000", "2900000", "2147483647", "-2147483648", "99999999999", "9999"};
const char* const kNastyBytes[] = {"\0", "\xEF\xBB\xBF", "\xFF", "\r", "\t", "#", "=", "-", ":", "\n", " "};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

// An object of any kind the reader takes, where the hero meets it at once:
// in a slot the map does not fill, within the first screen, sized and
// moving as the ranges allow.
std::string placement_near_the_start(std::mt19937& rng) {
    auto within = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto kind = [&] { return std::to_string(within(0, 3) == 0 ? within(0, 9999) : within(0, 320)); };
    auto size = [&] { return std::to_string(within(0, 3) == 0 ? within(-1000000, 1000000) : within(0, 20000)); };
    auto x = [&] { return std::to_string(within(0, 48000)); };
    auto y = [&] { return std::to_string(within(-6000, 40000)); };
    switch (within(0, 4)) {
    case 0: return "block 640 ta=" + x() + " tb=" + y() + " ttype=" + kind() + " txtype=" + kind();
    case 1:
        return "trap 30 sa=" + x() + " sb=" + y() + " sc=" + size() + " sd=" + size() + " stype=" + kind() +
               " sxtype=" + kind() + " sgtype=" + kind();
    case 2:
        return "lift 20 sra=" + x() + " srb=" + y() + " src=" + size() + " sre=" + size() + " srtype=" + kind() +
               " sracttype=" + kind() + " srsp=" + kind();
    case 3: return "spawner 80 ba=" + x() + " bb=" + y() + " btype=" + kind() + " bxtype=" + kind();
    default: return "scenery 40 na=" + x() + " nb=" + y() + " ntype=" + kind();
    }
}

// Edits as a designer's slip makes them, by the line: a number swapped for
// an edge, a line lost or doubled or moved, a byte gone astray; or an odd
// object put in the hero's way.
std::string mutate(const std::string& text, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::vector<std::string> lines = lines_of(text);
    const int rounds = 1 + int(pick(4));
    for (int r = 0; r < rounds; ++r) {
        std::string& line = lines[pick(lines.size())];
        switch (pick(6)) {
        case 5: lines.push_back(placement_near_the_start(rng)); break;
        case 0: { // a number of the line to an edge
            std::vector<std::size_t> starts;
            for (std::size_t i = 0; i < line.size(); ++i)
                if (std::isdigit(static_cast<unsigned char>(line[i])) &&
                    (i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1]))))
                    starts.push_back(i);
            if (starts.empty()) break;
            const std::size_t at = starts[pick(starts.size())];
            std::size_t end = at;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            line.replace(at, end - at, kEdgeNumbers[pick(std::size(kEdgeNumbers))]);
            break;
        }
        case 1: line.clear(); break;
        case 2: lines.push_back(line); break;
        case 3: std::swap(line, lines[pick(lines.size())]); break;
        default: {
            const char* nasty = kNastyBytes[pick(std::size(kNastyBytes))];
            line.insert(pick(line.size() + 1), nasty, std::max<std::size_t>(1, std::strlen(nasty)));
        }
        }
    }
    return joined(lines);
}

std::string random_bytes(std::mt19937& rng, std::size_t max_size) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, max_size)(rng), '\0');
    for (char& c : text) c = char(std::uniform_int_distribution<int>(0, 255)(rng));
    return text;
}

bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}


} // namespace

// Random and mutated section files, the real ones as seeds: every refusal
// blames lines of the file with readable reasons and keeps nothing, and
// every file the reader takes builds and plays without tripping anything
// (run in the sanitizer build, any slip of an index is fatal).
TEST(StageFileFuzz, EveryFileIsRefusedByItsLinesOrBuildsAndPlays) {
    std::vector<std::string> seeds;
    for (const StageFile* file = stage_files; file->section; ++file)
        seeds.push_back("section " + std::string(file->section) + "\n" + embedded_text(file->section));
    harness::boot(true);
    std::mt19937 rng(kSeed);
    int refused = 0, built = 0;
    const std::string path = (scratch() / "fuzzed.txt").string();
    for (int i = 0; i < kFuzzCases; ++i) {
        const std::string text = i % 10 == 0 ? random_bytes(rng, 400) : mutate(seeds[i % seeds.size()], rng);
        write("fuzzed.txt", text);
        std::vector<std::string> errors;
        if (!load_stage_file(path, errors)) {
            ++refused;
            ASSERT_FALSE(stage_file_section());
            ASSERT_GE(errors.size(), 1u);
            ASSERT_LE(errors.size(), std::size_t(kMistakesKept) + 1);
            const std::size_t lines = lines_of(text).size();
            for (std::size_t e = 0; e < errors.size(); ++e) {
                const std::string& error = errors[e];
                ASSERT_EQ(error.rfind(path + ":", 0), 0u) << error;
                ASSERT_TRUE(printable(error)) << error;
                const std::string rest = error.substr(path.size() + 1);
                if (e == std::size_t(kMistakesKept)) {
                    ASSERT_EQ(rest.rfind(" and ", 0), 0u) << error;
                    continue;
                }
                const std::size_t colon = rest.find(": ");
                ASSERT_NE(colon, std::string::npos) << error;
                const long line = std::stol(rest.substr(0, colon));
                ASSERT_GE(line, 1) << error;
                ASSERT_LE(std::size_t(line), lines) << error;
                ASSERT_GT(rest.size(), colon + 2) << "a reason";
            }
            continue;
        }
        ++built;
        const SectionChoice section = *stage_file_section();
        harness::reset();
        harness::play_section(section.world, section.stage, section.section);
        harness::feed(restless_input(kUpdatesPerBuild * 4));
        harness::updates(kUpdatesPerBuild);
        // A full table's counter may stand at its size; the block counter,
        // used as it stands, never does.
        for (int counter : {tco, vek, srco, bco, nco}) ASSERT_GE(counter, 0);
        ASSERT_LT(tco, T_BLOCK);
        ASSERT_LE(vek, T_TRAP);
        ASSERT_LE(srco, T_LIFT);
        ASSERT_LE(bco, T_SPAWN);
        ASSERT_LE(nco, T_SCENERY);
        unload_stage_file();
    }
    // Both outcomes were reached often: the fuzzing did not just bounce off.
    EXPECT_GT(refused, kFuzzCases / 5);
    EXPECT_GT(built, kFuzzCases / 5);
}
