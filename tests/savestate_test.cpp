// Savestates from the command line: a run loaded from a state made at any
// update plays on to the straight run's hashes, its recording holds the
// whole run, and a state that cannot be played on from is refused whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::pratfall;
using program_run::slurp;

const std::string kRuns = PRATFALL_SOURCE_DIR "/tests/playthrough/";

// The lines of a hash file after update `after`.
std::string lines_after(const std::string& text, long after) {
    std::size_t at = 0;
    for (long n = 0; n < after && at != std::string::npos; ++n) at = text.find('\n', at) + 1;
    return at == std::string::npos ? "" : text.substr(at);
}

struct Replay {
    const char* name;
    const char* start;  // --stage value, or "" for power-on
    const char* script;
    long updates;
    const char* backend;
    std::vector<long> saves;
};
std::ostream& operator<<(std::ostream& out, const Replay& r) { return out << r.name; }

const Replay kReplays[] = {
    {"Game", "", "game.txt", 9067, "--null", {1, 2500, 6100, 9066}},
    {"Stage1_3", "1-3-0", "1-3.txt", 785, "--headless", {40, 400, 700}},
    {"Stage2_4", "2-4-0", "2-4.txt", 1400, "--null", {300, 1000}},
};

class StateReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(StateReplay, ALoadedRunGivesTheStraightRunsHashes) {
    const Replay& r = GetParam();
    const fs::path dir = program_run::scratch_dir(std::string("savestate-") + r.name);
    const std::string start = r.start[0] ? std::string(" --stage ") + r.start : "";
    const std::string common =
        std::string(" ") + r.backend + " --input " + kRuns + r.script + " --updates " + std::to_string(r.updates);
    std::string saves;
    for (long n : r.saves) saves += " --save-state " + std::to_string(n) + ":s" + std::to_string(n) + ".state";
    ASSERT_EQ(pratfall(dir, start + common + " --hashes straight.txt" + saves).status, 0);
    const std::string straight = slurp(dir / "straight.txt");
    for (long n : r.saves) {
        const std::string state = "s" + std::to_string(n) + ".state";
        const auto run = pratfall(dir, "--load-state " + state + common + " --hashes loaded.txt --record again.txt");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(slurp(dir / "loaded.txt"), lines_after(straight, n)) << "loaded after update " << n;
        // The recording is the whole run, from its start: replayed, the straight run.
        const std::string recording = slurp(dir / "again.txt");
        EXPECT_NE(recording.find(std::string("# start: ") + (r.start[0] ? start.substr(1) : "power-on")),
                  std::string::npos)
            << recording.substr(0, 200);
        EXPECT_NE(recording.find("# rerecords: 1\n"), std::string::npos);
        ASSERT_EQ(pratfall(dir, start + " --null --input again.txt --updates " + std::to_string(r.updates) +
                                    " --hashes replayed.txt")
                      .status,
                  0);
        EXPECT_EQ(slurp(dir / "replayed.txt"), straight) << "the recording of the run loaded after update " << n;
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Replays, StateReplay, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return std::string(info.param.name); });

// One byte changed at `at` (counted from the end when negative).
void spoil(const fs::path& path, long at) {
    std::string bytes = slurp(path);
    bytes[at < 0 ? bytes.size() + at : std::size_t(at)] ^= 0x20;
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Refusal {
    const char* name;
    long spoiled_at;     // 0: the state as it was saved
    const char* args;    // after --load-state bad.state
    const char* message;
};
std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

// The layout stamp lies after the 16-byte mark and the 4-byte format.
const Refusal kRefusals[] = {
    {"AnotherLayout", 22, "--null --updates 900",
     "cannot load the savestate bad.state: it was saved by a build whose world has another layout"},
    {"Damaged", 5000, "--null --updates 900", "cannot load the savestate bad.state: it is damaged"},
    {"NoState", 3, "--null --updates 900", "cannot load the savestate bad.state: it is no savestate of pratfall"},
    {"CutShort", -1, "--null --updates 900", "cannot load the savestate bad.state: it is damaged"},
    {"ScriptDiffers", 0, "--null --updates 900 --input " PRATFALL_SOURCE_DIR "/tests/playthrough/1-2.txt",
     "differs from the savestate bad.state at scan 22 of the run: the script holds nothing, the state played right"},
    {"WithStage", 0, "--null --updates 900 --stage 1-2", "--load-state starts where the state stands, so it cannot go with --stage"},
};

class StateRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StateRefusal, IsRefusedWholeWithItsMessage) {
    const Refusal& r = GetParam();
    const fs::path dir = program_run::scratch_dir(std::string("savestate-bad-") + r.name);
    ASSERT_EQ(pratfall(dir, "--null --stage 1-1-0 --input " + kRuns + "1-1.txt --updates 300 --save-state 300:bad.state")
                  .status,
              0);
    if (r.spoiled_at == -1) fs::resize_file(dir / "bad.state", fs::file_size(dir / "bad.state") - 9);
    else if (r.spoiled_at) spoil(dir / "bad.state", r.spoiled_at);
    const auto run = pratfall(dir, std::string("--load-state bad.state --hashes h.txt ") + r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "h.txt")) << "a refused run writes nothing";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(States, StateRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveState, AnUpdateNeverReachedWritesNoState) {
    const fs::path dir = program_run::scratch_dir("savestate-late");
    const auto run = pratfall(dir, "--null --updates 10 --save-state 11:late.state");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("the run ended before update 11; late.state not written"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "late.state"));
    fs::remove_all(dir);
}

}  // namespace
