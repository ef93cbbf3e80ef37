// A game in play allocates nothing: once a section is built and its music
// runs, an update (both drawings, both presents, the mixer and the music
// thread) takes nothing from the heap, on any thread (counting_allocator.h);
// nor do the section starts and song starts after the first build.
#include <gtest/gtest.h>

#include <string>

#include "asnd.h"
#include "counting_allocator.h"
#include "game_codes.h"
#include "harness.h"
#include "main.h"
#include "oggplayer.h"
#include "slurp.h"

namespace {
struct Play {
    const char* name;
    int world, stage, section;
    const char* script; // fed after the build; walked, jumped, with the music on
    int counted;        // updates counted after the warm-up
};

class SteadyUpdates : public ::testing::TestWithParam<Play> {};

TEST_P(SteadyUpdates, AllocateNothing) {
    if (!counting_allocator::available()) GTEST_SKIP() << "a sanitizer owns the allocator here";
    const Play& p = GetParam();
    harness::boot();
    oggplayer_wait_prepared(); // the start-up logo's 3 s give the thread time to open the music
    harness::reset();
    harness::play_section(p.world, p.stage, p.section);
    harness::feed(p.script);
    constexpr int kWarmUp = 30;
    harness::updates(kWarmUp);
    ASSERT_EQ(main_, 1) << "the section is in play";
    ASSERT_NE(ASND_StatusVoice(0), 0) << "its music plays";
    counting_allocator::reset();
    counting_allocator::set_counting(true);
    harness::updates(p.counted);
    counting_allocator::set_counting(false);
    ASSERT_EQ(main_, 1) << "still in play: the counted updates were steady ones";
    EXPECT_EQ(counting_allocator::allocations(), 0) << "heap allocations in " << p.counted << " updates";
    if (counting_allocator::allocations() != 0) counting_allocator::print_stacks();
}

// The castle's track lasts 23 s: standing there for 800 updates counts the
// music's loop back to its start as well.
const Play kPlays[] = {
    {"field_walk", 1, 1, 0, "20 right\n5 right a\n40 right\n5 right a\n400 right\n", 300},
    {"dungeon_walk", 1, 2, 1, "10\n60 right\n3 right a\n400 left\n", 300},
    {"castle_stand", 1, 4, 0, "1000\n", 800},
};
INSTANTIATE_TEST_SUITE_P(Sections, SteadyUpdates, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });
// From power-on to the staff roll: every section start, death and clear,
// each song and jingle started again and again. The first build parses
// every section; the music was opened at start-up (a player's start-up
// logo gives the thread its 3 s).
TEST(WholeGame, AllocatesNothingAfterTheFirstBuild) {
    if (!counting_allocator::available()) GTEST_SKIP() << "a sanitizer owns the allocator here";
    constexpr int kGameUpdates = 9067;
    harness::reset();
    oggplayer_wait_prepared();
    harness::feed(slurp(PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt"));
    int u = 0;
    while (u < kGameUpdates && main_ != screen::kPlay) harness::updates(1), ++u;
    ASSERT_LT(u, 200) << "the game starts from the title";
    harness::updates(1); // the first in play builds the section
    ++u;
    counting_allocator::reset();
    counting_allocator::set_counting(true);
    harness::updates(kGameUpdates - u);
    counting_allocator::set_counting(false);
    EXPECT_EQ(main_, screen::kTitle) << "the run went through the ending back to the title";
    EXPECT_EQ(counting_allocator::allocations(), 0) << "heap allocations in " << kGameUpdates - u << " updates";
    if (counting_allocator::allocations() != 0) counting_allocator::print_stacks();
}
}  // namespace
