// The route solver's ground: a saved run comes back whole, and a route the
// search finds replays as an input script to the same clear.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "route_search.h"
#include "state_dump.h"

namespace {

// The search runs the game thousands of times over: nothing drawn.
class Solver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(true); }
    void SetUp() override { harness::reset(); }
};

// Every table and scalar after each of n updates; the frame count is left
// out, since a restored run presents its frames again.
std::vector<std::string> states_over(int n) {
    std::vector<std::string> lines;
    for (int u = 0; u < n; ++u) {
        harness::updates(1);
        lines.push_back(state_json(u, 0, true));
    }
    return lines;
}

// The castle draws random numbers for its lava jumpers and its switch
// enemies, so a generator left out of the snapshot would show at once.
TEST_F(Solver, ARestoredRunPlaysOnExactlyAsBefore) {
    harness::play_section(1, 4, 0);
    // The castle opens with a hint box, which waits for a button.
    harness::feed("1\n1 wa\n40 right\n8 right a\n500 right\n");
    harness::updates(60);
    RunStateHandle saved;
    saved.save();
    const std::vector<std::string> first = states_over(150);
    harness::updates(200); // the world moves on, the pads too
    saved.restore();
    harness::feed("500 right\n");
    const std::vector<std::string> again = states_over(150);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t u = 0; u < first.size(); ++u) ASSERT_EQ(first[u], again[u]) << "update " << u;
}

// The last moments before 1-1's recorded run touches the goal pole,
// searched afresh: the search finds its own way to the next stage's intro,
// and the script it gives does the same when played from where it began.
TEST_F(Solver, AFoundRouteReplaysAsAScriptToTheSameClear) {
    constexpr int kGoalPole = 300, kLead = 8;
    StageGoal goal;
    ASSERT_TRUE(stage_goal_for("1-1", false, goal));
    const std::string run = harness::read_playthrough("1-1.txt");
    ASSERT_FALSE(run.empty());
    harness::play_section(1, 1, 0);
    harness::feed(run);
    int to_pole = 0;
    while (mtype != kGoalPole && to_pole < 10000) harness::updates(1), ++to_pole;
    ASSERT_EQ(mtype, kGoalPole) << "the recorded run reaches the pole";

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

// Refused before any search starts: exit 2 and a line that names the fault.
TEST(SolverCommandLine, RefusesWhatItCannotDoAndSaysWhy) {
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"", "which stage"},
        {"9-9", "no stage '9-9'"},
        {"1-1-0", "no stage '1-1-0'"},
        {"1-1 1-2", "one stage at a time"},
        {"1-1 --jobs 0", "--jobs"},
        {"1-1 --jobs 9", "--jobs"},
        {"1-1 --seconds soon", "--seconds"},
        {"1-1 --out", "--out needs a value"},
        {"1-1 --out /nonexistent/dir/run.txt", "/nonexistent/dir/run.txt"},
        {"1-2 --ending", "--ending belongs to stage 1-4"},
        {"1-1 --fast", "unknown option '--fast'"},
    };
    const std::string err = ::testing::TempDir() + "solve_err.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string cmd = std::string("'" PRATFALL_BINARY_DIR "/pratfall-solve' ") + c.args + " 2> '" + err + "'";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.mentions), std::string::npos) << text.str();
    }
}

}  // namespace
