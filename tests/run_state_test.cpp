// A run put back from a saved run state plays on exactly as it did, the
// driver's count of updates included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "run_state.h"
#include "state_dump.h"

namespace {

// Each update as the dump writes it, with the driver's count of it.
std::vector<std::string> play_and_dump(int n) {
    std::vector<std::string> lines;
    for (int u = 0; u < n; ++u) {
        harness::updates(1);
        lines.push_back(state_json(run_count_update(), 0, true));
    }
    return lines;
}

// The castle draws random numbers for its lava jumpers, so a generator left
// out would show; the scripted buttons show the pads and the script's place.
TEST(RunState, ARestoredRunPlaysOnExactlyAsBefore) {
    harness::boot(true);
    harness::reset();
    harness::play_section(1, 4, 0);
    harness::feed("1\n1 wa\n40 right\n8 right a\n500 right\n");
    harness::updates(60);
    RunStateHandle saved;
    saved.save();
    const std::vector<std::string> first = play_and_dump(150);
    play_and_dump(200);
    saved.restore();
    const std::vector<std::string> again = play_and_dump(150);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t u = 0; u < first.size(); ++u) ASSERT_EQ(first[u], again[u]) << "update " << u;
}

}  // namespace
