// Process-level services.
#include "system.h"

#include <cstdlib>
#include <vector>

namespace {
// xorshift32 from a fixed start: tiny, fast and identical on every machine,
// which replays and speedrun comparisons depend on.
constexpr std::uint32_t kRandStart = 0x2545F491u;
std::uint32_t rand_state = kRandStart;
std::vector<void (*)()>& exit_hooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

std::uint32_t platform_rand() {
    std::uint32_t x = rand_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rand_state = x;
    return x;
}

void platform_rand_reset() { rand_state = kRandStart; }

std::uint32_t platform_rand_state() { return rand_state; }

void platform_rand_set_state(std::uint32_t state) { rand_state = state; }

void platform_on_exit(void (*hook)()) { exit_hooks().push_back(hook); }

void platform_exit(int status) {
    auto& hooks = exit_hooks();
    while (!hooks.empty()) {
        auto hook = hooks.back();
        hooks.pop_back();
        hook();
    }
    std::exit(status);
}
