// Played through: the recorded run of every stage, from its first section to
// its clear, and of the whole game from power-on to the staff roll and back
// to the title, none of them losing a life; and the walk after the goal item
// of each last castle, which must end in the staff roll with the hero alive.
// The runs are made by the route solver (cmake --build build --target
// solve_stages); a change to a layout or to motion calls for fresh ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "game_codes.h"
#include "main.h"
#include "pads_script.h"

namespace {

constexpr int kGoalItem = 140, kBridge = 20;
using hero::kDying;
using screen::kPlay, screen::kEnding, screen::kIntro, screen::kTitle;
// Far more updates than any goal sequence or the staff roll takes once the
// script has ended: a bound, not an expectation.
constexpr int kPatience = 3000;
constexpr long kLongestRun = 200000;

std::string where(const char* what, long update) {
    return std::string(what) + " at update " + std::to_string(update) + " in " + std::to_string(sta) + "-" +
           std::to_string(stb) + "-" + std::to_string(stc) + " at " + std::to_string((ma + fx) / 100) + " px, " +
           std::to_string(mb / 100) + " px down";
}

// Plays the fed script on until cleared() says so; otherwise names the
// update and the place where the run died or stood still.
template <typename Cleared>
std::string replay_fault(Cleared cleared) {
    const int lives = nokori;
    long idle = 0;
    for (long u = 1; u <= kLongestRun; ++u) {
        harness::updates(1);
        if (cleared()) return "";
        // A section not built yet (zxon 0) has no hero in it.
        if (main_ == kPlay && zxon == 1 && (mtype == kDying || mhp <= 0)) return where("died", u);
        if (nokori < lives) return where("lost a life", u);
        if (pads_script_exhausted() && ++idle > kPatience) return where("stalled", u);
    }
    return where("still going", kLongestRun);
}

struct StageRun {
    const char* name;
    int world, stage;
    int next_world, next_stage; // whose intro the clear leads to; 0 for the ending
};

std::ostream& operator<<(std::ostream& out, const StageRun& s) { return out << s.name; }

const StageRun kStages[] = {
    {"1-1", 1, 1, 1, 2}, {"1-2", 1, 2, 1, 3}, {"1-3", 1, 3, 1, 4}, {"1-4", 1, 4, 2, 1}, {"2-1", 2, 1, 2, 2},
    {"2-2", 2, 2, 2, 3}, {"2-3", 2, 3, 2, 4}, {"2-4", 2, 4, 0, 0}, {"3-1", 3, 1, 3, 2},
};

class StageReplay : public ::testing::TestWithParam<StageRun> {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { harness::reset(); }
};

TEST_P(StageReplay, ClearsTheStageWithEveryLifeKept) {
    const StageRun& s = GetParam();
    const std::string script = harness::read_playthrough(std::string(s.name) + ".txt");
    ASSERT_FALSE(script.empty()) << "no recorded run tests/playthrough/" << s.name << ".txt";
    harness::play_section(s.world, s.stage, 0);
    harness::feed(script);
    const std::string fault = replay_fault([&] {
        if (s.next_world == 0) return ending == 1 || main_ == kEnding;
        return main_ == kIntro && sta == s.next_world && stb == s.next_stage;
    });
    EXPECT_EQ(fault, "") << s.name;
    EXPECT_EQ(nokori, 2) << s.name;
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StageReplay, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string("stage_") + info.param.name[0] + "_" + info.param.name[2]; });

class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { harness::reset(); }
};

// From the title (the start-up logo reads no buttons), through every stage
// of worlds 1 and 2 in the catalogue's order, the staff roll and back.
TEST_F(Playthrough, TheWholeGameFromTheTitleToTheStaffRollAndBack) {
    const std::string script = harness::read_playthrough("game.txt");
    ASSERT_FALSE(script.empty());
    harness::feed(script);
    std::vector<std::string> intros;
    bool rolled = false;
    int last_screen = main_;
    const std::string fault = replay_fault([&] {
        if (main_ == kIntro && last_screen != kIntro) intros.push_back(std::to_string(sta) + "-" + std::to_string(stb));
        rolled = rolled || main_ == kEnding;
        last_screen = main_;
        return rolled && main_ == kTitle;
    });
    EXPECT_EQ(fault, "");
    const std::vector<std::string> stages = {"1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4"};
    EXPECT_EQ(intros, stages) << "each stage introduced once: no life lost, none skipped";
}

// Runs until the ending is requested or the hero loses a life.
void run_to_ending() {
    const int lives = nokori;
    for (int u = 0; u < kPatience && ending == 0 && nokori == lives && main_ == 1; ++u) harness::updates(1);
}

TEST_F(Playthrough, FirstCastleFromItsStartToTheEnding) {
    const std::string script = harness::read_playthrough("1-4-0-ending.txt");
    ASSERT_FALSE(script.empty());
    harness::play_section(1, 4, 0);
    harness::feed(script);
    run_to_ending();
    EXPECT_EQ(nokori, 2) << "no life lost on the way";
    ASSERT_EQ(ending, 1);
    EXPECT_EQ(mtype, 301);
    EXPECT_GE(mhp, 1);
    harness::updates(1);
    EXPECT_EQ(main_, 2) << "the staff roll";
}

int goal_item_slot() {
    for (int t = 0; t < T_BLOCK; ++t)
        if (ttype[t] == kGoalItem) return t;
    return -1;
}

// A hero who walks along the bridge into the goal item: the bridge drops
// behind it, and the closing walk stays on firm ground up to the ending.
TEST_F(Playthrough, WalkingOffTheBridgeIntoTheGoalItemEndsTheGame) {
    const struct { int world, stage, section; } castles[] = {{1, 4, 0}, {2, 4, 2}};
    for (const auto& c : castles) {
        SCOPED_TRACE(testing::Message() << c.world << "-" << c.stage << "-" << c.section);
        harness::reset();
        harness::play_section(c.world, c.stage, c.section);
        // A build that opens on a screen waiting for a button gets one.
        harness::feed("1\n1 wa\n");
        harness::updates(1);
        const int item = goal_item_slot();
        ASSERT_GE(item, 0);
        ASSERT_LT(sra[kBridge], ta[item]) << "the bridge lies on the way to the item";
        fx = fzx = sra[kBridge] - 15000;
        ma = sra[kBridge] + 1000 - fx;
        mb = srb[kBridge] - mnobib + 100;
        md = 0;
        harness::feed(std::to_string(kPatience) + " right\n");
        for (int u = 0; u < kPatience && mtype == 0 && mhp >= 1; ++u) harness::updates(1);
        ASSERT_EQ(mtype, 301) << "the item was reached";
        EXPECT_EQ(sron[kBridge], 1) << "the bridge falls";
        run_to_ending();
        EXPECT_EQ(ending, 1);
        EXPECT_GE(mhp, 1);
        EXPECT_EQ(nokori, 2);
    }
}

}  // namespace
