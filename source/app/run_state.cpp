#include "run_state.h"

#include "system.h"

namespace {
long updates_run = 0;
}  // namespace

void run_state_save(RunState& to) {
    world_save(to.world);
    to.pads = pads_state();
    to.generator = platform_rand_state();
    to.updates = updates_run;
}

void run_state_restore(const RunState& from) {
    world_restore(from.world);
    pads_set_state(from.pads);
    platform_rand_set_state(from.generator);
    updates_run = from.updates;
}

long run_count_update() { return ++updates_run; }

long run_updates() { return updates_run; }
