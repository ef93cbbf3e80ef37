// The route solver: a route it finds replays as an input script to the same
// clear; its goals, and its command line.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "game_codes.h"
#include "main.h"
#include "route_search.h"
#include "slurp.h"

namespace {

// The search runs the game thousands of times over: nothing drawn.
class Solver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(true); }
    void SetUp() override { harness::reset(); }
};

// The last moments before 1-1's recorded run touches the goal pole,
// searched afresh: the search finds its own way to the next stage's intro,
// and the script it gives does the same when played from where it began.
// Searched again, alone or shared among processes, it finds the same.
TEST_F(Solver, AFoundRouteReplaysAsAScriptToTheSameClear) {
    constexpr int kLead = 8;
    StageGoal goal;
    ASSERT_TRUE(stage_goal_for("1-1", false, goal));
    const std::string run = harness::read_playthrough("1-1.txt");
    ASSERT_FALSE(run.empty());
    harness::play_section(1, 1, 0);
    harness::feed(run);
    int to_pole = 0;
    while (mtype != hero::kGoalPole && to_pole < 10000) harness::updates(1), ++to_pole;
    ASSERT_EQ(mtype, hero::kGoalPole) << "the recorded run reaches the pole";

    harness::reset();
    harness::play_section(1, 1, 0);
    harness::feed(run);
    harness::updates(to_pole - kLead);
    RunStateHandle start;
    start.save();
    SearchParams params;
    params.beam = 200;
    params.max_updates = 1200;
    params.seconds = 60;
    params.label = "test";
    const SearchResult found = search_route(goal, params);
    ASSERT_TRUE(found.cleared) << found.reason;

    start.restore();
    const int lives = nokori;
    const long updates =
        play_scans(found.scans, 0, [&] { return stage_cleared(goal) || !stage_lost(goal, lives).empty(); });
    EXPECT_TRUE(stage_cleared(goal));
    EXPECT_EQ(nokori, lives);
    EXPECT_EQ(updates, found.updates);
    EXPECT_EQ(sta * 10 + stb, 12);

    for (int jobs : {1, 3}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        start.restore();
        params.jobs = jobs;
        const SearchResult again = search_route(goal, params);
        EXPECT_TRUE(again.cleared) << again.reason;
        EXPECT_EQ(again.updates, found.updates);
        EXPECT_TRUE(again.scans == found.scans);
    }
}

// A section's goal is its way out: which sections count, seen from where
// the catalogue leaves the hero once the section is built.
TEST_F(Solver, ASectionsWayOutIsOnAlongTheStageOrOutOfARoom) {
    struct Case {
        int world, stage, section;
        const char* file;
        bool off_the_way;
        int from_rank;
        int way_out;    // a section that counts as the clear
        int not_out;    // and one that does not: a life lost for leaving the way, or no change at all
    };
    const Case cases[] = {
        {1, 2, 1, "1-2-1", false, 1, 2, 1},
        {1, 2, 0, "1-2-0", false, 0, 1, 0},
        {1, 3, 5, "1-3-5", true, 0, 6, 5},  // the sky's pipe leads back down into 1-3-0
        {1, 3, 0, "1-3-0", false, 0, -1, 5}, // the spring to the sky is a room off the way, not out
        {2, 4, 10, "2-4-0", false, 0, 1, 10}, // in by the back, out by the pipe on
        {2, 4, 2, "2-4-2", false, 2, -1, 12}, // the back pipes lead into 2-4-0 again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.stage) + "-" + std::to_string(c.section));
        harness::reset();
        harness::play_section(c.world, c.stage, c.section);
        StageGoal goal;
        ASSERT_TRUE(section_goal_for_next_build(false, goal));
        EXPECT_EQ(stc, c.section) << "the world is put back as it was";
        EXPECT_EQ(main_, 1);
        EXPECT_EQ(zxon, 0);
        EXPECT_EQ(goal.section_file, c.file);
        EXPECT_EQ(goal.off_the_way, c.off_the_way);
        EXPECT_EQ(goal.from_rank, c.from_rank);
        harness::updates(1);
        EXPECT_FALSE(stage_cleared(goal)) << "not out at the start";
        if (c.way_out >= 0) {
            stc = c.way_out;
            EXPECT_TRUE(stage_cleared(goal)) << "out by section " << c.way_out;
        }
        stc = c.not_out;
        EXPECT_FALSE(stage_cleared(goal)) << "not out by section " << c.not_out;
    }
    harness::reset();
    harness::play_section(3, 2, 0);
    StageGoal goal;
    EXPECT_FALSE(section_goal_for_next_build(false, goal)) << "3-2 has no section of its own";
}

TEST(SolverGoals, NineStagesAndNothingElse) {
    StageGoal goal;
    for (const char* name : {"1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4", "3-1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(stage_goal_for(name, false, goal));
        EXPECT_EQ(goal.world * 10 + goal.stage, (name[0] - '0') * 10 + (name[2] - '0'));
        EXPECT_EQ(goal.route.front(), 0);
        EXPECT_EQ(goal.to_ending, std::string(name) == "2-4") << "only the last castle ends the game by itself";
    }
    for (const char* name : {"", "3-2", "1-5", "0-1", "1-1-0", "game"}) EXPECT_FALSE(stage_goal_for(name, false, goal)) << name;
}

// One screen of ground with a goal pole just ahead of the start, as a
// designer might sketch it.
constexpr const char* kTinySection = "section 1-1-0\nscroll 0\nstart 8000 32000\ncounters tco=0 vek=0 bco=0 nco=0\n"
                                     "row 2 4:99\nrow 13 0-16:5\nrow 14 0-16:6\n";

std::string write_temp(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The exit status of a shell command, -1 when it did not exit.
int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Refused before any search starts: exit 2 and a line that names the fault.
TEST(SolverCommandLine, RefusesWhatItCannotDoAndSaysWhy) {
    const std::string bad = write_temp("solve_bad_section.txt", "section 1-1-0\nrow 17 1:1\n");
    const std::string tiny = write_temp("solve_tiny_section.txt", kTinySection);
    const struct {
        std::string args;
        std::string mentions;
    } cases[] = {
        {"--stage-file " + bad, bad + ":2: row 17 outside 0-16\npratfall-solve: " + bad + ":1: no 'scroll' line"},
        {"--stage-file " + tiny + " --stage 1-2-1", "the file is section 1-1-0, but --stage 1-2-1 plays section 1-2-1"},
        {"--stage-file " + tiny + " --stage 1-9-0", "bad value '1-9-0' for --stage"},
        {"--stage-file " + tiny + " --ending", "--ending belongs to stage 1-4, not 1-1-0"},
        {"--stage-file " + tiny + " 1-1", "not stage 1-1 too"},
        {"1-1 --stage 1-1-0", "--stage goes with --stage-file"},
        {"", "which stage"},
        {"9-9", "no stage '9-9'"},
        {"1-1-1", "no stage '1-1-1'"},
        {"1-1-0 --ending", "--ending belongs to stage 1-4"}, // 1-1-0 is the stage 1-1
        {"1-1 1-2", "one stage at a time"},
        {"1-1 --jobs 0", "--jobs"},
        {"1-1 --jobs 9", "--jobs"},
        {"1-1 --seconds soon", "--seconds"},
        {"1-1 --out", "--out needs a value"},
        {"1-1 --out /nonexistent/dir/run.txt", "/nonexistent/dir/run.txt"},
        {"1-2 --ending", "--ending belongs to stage 1-4"},
        {"1-1 --fast", "unknown option '--fast'"},
    };
    const std::string err = ::testing::TempDir() + "solve_err_" + std::to_string(::getpid()) + ".txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run("'" PRATFALL_BINARY_DIR "/pratfall-solve' " + c.args + " 2> '" + err + "'"), 2);
        const std::string text = slurp(err);
        EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    }
    std::remove(err.c_str());
}

// A section of the designer's own, one screen with its goal pole, solved
// from the file: the script clears the stage when replayed from the file,
// and does not from the embedded section it stands in for.
TEST(SolverCommandLine, SolvesAnEditedSectionFileIntoAScriptThatReplaysFromIt) {
    const std::string section = write_temp("solve_tiny_section.txt", kTinySection);
    const std::string route = ::testing::TempDir() + "solve_tiny_route.txt";
    const std::string dump = ::testing::TempDir() + "solve_tiny_dump.txt";
    ASSERT_EQ(run("'" PRATFALL_BINARY_DIR "/pratfall-solve' --stage-file '" + section + "' --jobs 1 --seconds 600 --out '" +
                  route + "' 2> /dev/null"),
              0);
    EXPECT_NE(slurp(route).find("replay with --stage-file " + section), std::string::npos);
    auto replay_ends_in_1_2 = [&](const std::string& from) {
        EXPECT_EQ(run("'" PRATFALL_BINARY_DIR "/pratfall' --null --updates 1500 " + from + " --input '" + route +
                      "' --dump-state '" + dump + "'"),
                  0);
        const std::string states = slurp(dump);
        const std::size_t last = states.rfind("{\"update\"");
        return last != std::string::npos && states.find("\"sta\":1,\"stb\":2,", last) != std::string::npos;
    };
    EXPECT_TRUE(replay_ends_in_1_2("--stage-file '" + section + "'"));
    EXPECT_FALSE(replay_ends_in_1_2("--stage 1-1-0"));
}

}  // namespace
