// Played through: recorded input runs from a section's start to its goal,
// and the walk after the goal item of each last castle, which must end in
// the staff roll with the hero still alive.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "main.h"

namespace {

constexpr int kGoalItem = 140, kBridge = 20;
// Far more updates than any goal sequence takes: a bound, not an expectation.
constexpr int kPatience = 3000;

std::string read_script(const std::string& name) {
    std::ifstream in(PRATFALL_SOURCE_DIR "/tests/playthrough/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs until the ending is requested or the hero loses a life.
void run_to_ending() {
    const int lives = nokori;
    for (int u = 0; u < kPatience && ending == 0 && nokori == lives && main_ == 1; ++u)
        harness::updates(1);
}

class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { harness::reset(); }
};

TEST_F(Playthrough, FirstCastleFromItsStartToTheEnding) {
    const std::string script = read_script("1-4-0-ending.txt");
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

// The hero clears the goal pole's top, sets off the glider beyond it,
// lands and touches the pole from the right, so the walk after the slide
// no longer meets the glider.
TEST_F(Playthrough, FirstStageFromItsStartToTheSecondStagesIntro) {
    const std::string script = read_script("1-1-0-clear.txt");
    ASSERT_FALSE(script.empty());
    harness::play_section(1, 1, 0);
    harness::feed(script);
    const int lives = nokori;
    for (int u = 0; u < kPatience && main_ == 1 && nokori == lives; ++u) harness::updates(1);
    EXPECT_EQ(nokori, 2) << "no life lost on the way";
    EXPECT_EQ(main_, 10) << "the intro of the next stage";
    EXPECT_EQ(sta, 1);
    EXPECT_EQ(stb, 2);
    EXPECT_EQ(stc, 0);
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
