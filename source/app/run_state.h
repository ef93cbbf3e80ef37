// A run as it stands between two updates: the world, the generator, the pads
// (what they hold and how far the input script has got) and the number of
// updates run. That is everything the next update depends on, so a run put
// back from one plays on exactly as it did. The route solver goes back to
// one while it searches; a savestate is one kept, a rewind a ring of them.
#pragma once

#include <cstdint>
#include <memory>

#include "main.h"
#include "pads_script.h"

struct RunState {
    WorldSnapshot world;
    PadsState pads;
    std::uint32_t generator;
    long updates;
};

void run_state_save(RunState& to);
void run_state_restore(const RunState& from);

// The driver counts each update as it ends; returns the updates run so far.
long run_count_update();
long run_updates();

// A run state on the heap (a world is tens of kilobytes), for keeping many.
class RunStateHandle {
public:
    RunStateHandle() : state(std::make_unique<RunState>()) {}
    void save() { run_state_save(*state); }
    void restore() const { run_state_restore(*state); }

private:
    std::unique_ptr<RunState> state;
};
