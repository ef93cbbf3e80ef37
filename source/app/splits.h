// The speedrun timer, read off the world after each update and never
// touching it. Game time counts updates: it starts with the first update of
// play in the run's first stage (the one after the update whose intro
// handed over to play, or the run's first update when --stage starts in
// play), so the update count N at the end of update n is n - E, where E is
// the update that ended that intro (0 with --stage). A split is made at
// each stage clear, on the first update of the next stage's intro, and at
// the ending, on the first update of the ending screen; each is named after
// the stage it finishes ("1-1"). Shown as m:ss.cc: N / 30 seconds, cut (not
// rounded) to hundredths.
#pragma once

#include <string>
#include <vector>

struct Split {
    std::string name; // the stage it finishes, "W-S"
    long update;      // game time at the split, in updates
};

struct SplitRun {
    // "game" (from the title at 1-1), "from W-S" (from the title at another
    // stage), "stage W-S" or "stage W-S-C" (--stage; ends at its first split).
    std::string category;
    std::vector<Split> splits;
    bool started = false;  // the first update of play has come
    long start = 0;        // E above
    bool finished = false; // the category's last split is made
    int world = 0;         // the world being played now
};

// What the splits read of the world after an update: main_, sta, stb, stc.
struct SplitView {
    int screen, world, stage, section;
};
SplitView split_view_now();

// Before the first update: whether the run started from power-on (else
// --stage), read with the world as it stands then.
void splits_begin(bool from_power_on);
// After each update, with its 1-based number: true when it made a split.
bool splits_after_update(long update);
// The same with the world as `now` shows it.
bool splits_step(long update, const SplitView& now);
// The splits of a run that went back to the end of update `update` (a state
// loaded from its own past): what came later is forgotten, and `now` is the
// world as it stands there.
void splits_back_to(long update, const SplitView& now);
// The splits of a run that starts from a state: its start's (as for
// splits_begin) and the world after each update of its history, played
// through the rule as if the run had been timed all along.
void splits_replay(bool from_power_on, const SplitView& before, const std::vector<SplitView>& after_each);
const SplitRun& splits_run();
// The game time at the end of that update; -1 before play has started.
long splits_game_time(long update);

// "m:ss.cc" of a count of updates (no upper bound on the minutes).
std::string format_game_time(long updates);
// The run's splits as one JSON object:
// {"category": ..., "splits": [{"name": ..., "update": N, "time": ...}, ...],
//  "final": {"update": N, "time": ...} or null until the category is finished}.
std::string splits_json(const SplitRun& run);
