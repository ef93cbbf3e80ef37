// --ghost: its trace is the recording's run as a state dump shows it, and
// the player's run is the same with a ghost or without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghost.h"
#include "input_script.h"
#include "program_run.h"
#include "savestate.h"

namespace {
using program_run::pratfall;
using program_run::slurp;

const std::string kPlaythrough = PRATFALL_SOURCE_DIR "/tests/playthrough/";

int field(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST(Ghost, TheTraceIsTheRecordingsRunAsItsDumpShows) {
    struct Case {
        const char* script;
        const char* stage; // "" from power-on
    };
    const auto dir = program_run::scratch_dir("pratfall_ghost_");
    for (const Case& c : {Case{"1-2.txt", "1-2"}, Case{"game.txt", ""}}) {
        SCOPED_TRACE(c.script);
        std::vector<PadRun> runs;
        ScriptError e;
        ASSERT_TRUE(parse_input_script(slurp(kPlaythrough + c.script), runs, e));
        const bool staged = c.stage[0] != 0;
        std::vector<GhostPoint> trace;
        std::string error;
        ASSERT_TRUE(ghost_trace(runs, staged, 1, 2, 0, trace, error)) << error;
        const auto r = pratfall(dir, "--null --input '" + kPlaythrough + c.script + "' --updates " +
                                         std::to_string(trace.size()) + " --dump-state d.jsonl" +
                                         (staged ? std::string(" --stage ") + c.stage : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> dump = lines_of(slurp(dir / "d.jsonl"));
        ASSERT_EQ(dump.size(), trace.size());
        // Its timer starts where the dump shows the first intro handing over to play.
        long play_start = staged ? 0 : -1;
        for (std::size_t i = 1; i < dump.size() && play_start < 0; ++i)
            if (field(dump[i], "main_") == 1 && field(dump[i - 1], "main_") == 10) play_start = long(i) + 1;
        EXPECT_GT(play_start, staged ? -1 : 1);
        EXPECT_EQ(ghost_play_start(trace, !staged), play_start);
        for (std::size_t i = 0; i < dump.size(); i += 97) {
            const GhostPoint& g = trace[i];
            const std::vector<int> want = {field(dump[i], "main_"), field(dump[i], "sta"), field(dump[i], "stb"),
                                           field(dump[i], "stc"),   field(dump[i], "fx"),  field(dump[i], "ma"),
                                           field(dump[i], "mb")};
            EXPECT_EQ(want, (std::vector<int>{g.screen, g.world, g.stage, g.section, g.fx, g.ma, g.mb})) << i;
        }
    }
}

// A ghost plays from the start its recording's header names.
TEST(Ghost, ItsStartIsTheOneItsHeaderNames) {
    struct Case {
        const char* text;
        bool named;
        RunStart start;
    };
    const Case cases[] = {
        {"# recorded by pratfall 0.1.0\n# start: power-on\n30 right\n", true, {}},
        {"# the best run of stage 1-2: 0:36.83 (1105 updates)\n# recorded by pratfall 0.1.0; replay with --stage 1-2-0\n"
         "# start: --stage 1-2-1\n30 right\n",
         true, {true, 1, 2, 1}},
        {"# 1-1: cleared in 784 updates; replay with --stage 1-1-0\n30 right\n", false, {}},
        {"# start: --stage 1-2\n", false, {}},
        {"# start: --stage 1-2-0 and more\n", false, {}},
        // Only the comments before the first line of input are its header.
        {"30 right\n# start: --stage 1-2-0\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunStart start{true, 9, 9, 9};
        EXPECT_EQ(savestate_recording_start(c.text, start), c.named);
        if (c.named) {
            EXPECT_EQ(start, c.start);
        }
    }
}

TEST(Ghost, ThePlayersHashesAreTheSameWithAGhost) {
    const auto dir = program_run::scratch_dir("pratfall_ghost_");
    const std::string game = "--input '" + kPlaythrough + "game.txt'";
    struct Case {
        const char* args;
        const char* ghost;
    };
    const Case cases[] = {
        {"--headless --updates 1500", "1-2.txt"},
        {"--null --updates 9067", "1-2.txt"},
        {"--null --updates 3000 --stage 1-2", "1-3.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string input = std::string(c.args).find("--stage") != std::string::npos
                                      ? "--input '" + kPlaythrough + "1-2.txt'"
                                      : game;
        auto r = pratfall(dir, std::string(c.args) + " " + input + " --hashes plain.txt");
        ASSERT_EQ(r.status, 0) << r.err;
        r = pratfall(dir, std::string(c.args) + " " + input + " --hashes ghost.txt --ghost '" + kPlaythrough +
                              c.ghost + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(slurp(dir / "plain.txt"), slurp(dir / "ghost.txt"));
    }
    const auto bad = pratfall(dir, "--null --updates 5 --ghost no-such-ghost.txt");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("cannot read the input script no-such-ghost.txt"), std::string::npos) << bad.err;
}
}  // namespace
