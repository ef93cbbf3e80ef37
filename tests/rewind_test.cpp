// The rewind: every update it goes back to is the straight run's, state and
// picture, and the run played on from there with the same input gives the
// straight run's hashes and recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "harness.h"
#include "main.h"
#include "pads_script.h"
#include "platform_shell.h"
#include "rewind.h"
#include "run_state.h"
#include "state_dump.h"

namespace {

std::uint64_t picture_hash(const std::uint32_t* pixels) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < std::size_t(640) * 480; ++i) h = (h ^ pixels[i]) * 0x100000001b3ull;
    return h;
}

// The section started afresh, its script fed, the update count at 0.
void start(int world, int stage, const char* script) {
    harness::reset();
    harness::play_section(world, stage, 0);
    harness::feed(harness::read_playthrough(script));
    pads_start_recording();
    auto zero = std::make_unique<RunState>();
    run_state_save(*zero);
    zero->updates = 0;
    run_state_restore(*zero);
}

void update() {
    Mainprogram();
    run_count_update();
}

struct Case {
    const char* name;
    int world, stage;
    const char* script;
    long played, back, total;
};
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// 1-2 back out of its second section (entered at update 67) into the
// first; the castle draws random numbers for its lava jumpers, so a
// generator left behind would show.
const Case kCases[] = {
    {"Stage1_2", 1, 2, "1-2.txt", 400, 360, 600},
    {"Castle1_4", 1, 4, "1-4.txt", 500, 333, 700},
};

class RewindRun : public ::testing::TestWithParam<Case> {};

TEST_P(RewindRun, GoingBackThenOnGivesTheStraightRun) {
    const Case& c = GetParam();
    harness::boot(false);
    std::vector<std::uint64_t> hashes(std::size_t(c.total) + 1), pictures(hashes.size());
    start(c.world, c.stage, c.script);
    for (long u = 1; u <= c.total; ++u) {
        update();
        hashes[std::size_t(u)] = state_hash();
        pictures[std::size_t(u)] = picture_hash(harness::frame());
    }
    const std::vector<PadRun> straight_recording = pads_recording();

    start(c.world, c.stage, c.script);
    Rewind rewind(900, 10);
    for (long u = 1; u <= c.played; ++u) {
        update();
        rewind.after_update();
    }
    for (long k = 1; k <= c.back; ++k) {
        ASSERT_TRUE(rewind.step_back()) << "step " << k;
        const long now = c.played - k;
        ASSERT_EQ(run_updates(), now);
        ASSERT_EQ(state_hash(), hashes[std::size_t(now)]) << "back at update " << now;
        ASSERT_EQ(picture_hash(platform_last_frame()), pictures[std::size_t(now)]) << "the picture of update " << now;
    }
    for (long u = c.played - c.back + 1; u <= c.total; ++u) {
        update();
        rewind.after_update();
        ASSERT_EQ(state_hash(), hashes[std::size_t(u)]) << "played on to update " << u;
    }
    EXPECT_EQ(pads_recording(), straight_recording);
}

INSTANTIATE_TEST_SUITE_P(Runs, RewindRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Back as far as the keyframes reach, and no further: a refused step
// changes nothing.
TEST(Rewind, StopsAtTheOldestKeptUpdate) {
    harness::boot(false);
    start(1, 1, "1-1.txt");
    Rewind rewind(60, 10);
    EXPECT_FALSE(rewind.step_back()) << "nothing kept yet";
    for (int u = 1; u <= 300; ++u) {
        update();
        rewind.after_update();
    }
    const long oldest = rewind.oldest();
    EXPECT_LE(oldest, 300 - 60);
    EXPECT_GE(oldest, 300 - 60 - 20);
    while (run_updates() > oldest) ASSERT_TRUE(rewind.step_back()) << "at update " << run_updates();
    const std::uint64_t there = state_hash();
    EXPECT_FALSE(rewind.step_back());
    EXPECT_EQ(run_updates(), oldest);
    EXPECT_EQ(state_hash(), there);
}

}  // namespace
