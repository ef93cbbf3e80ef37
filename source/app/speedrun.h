// The timer and splits of a run as the player meets them: in the window the
// figures go to the shell's timer overlay, and each split is weighed against
// the personal bests, which are kept up to date on disk with the recording
// of each category's best run beside them. Headless runs keep no bests (as
// they read no settings), so no replay or test can change them; nor does a
// run on which a state was loaded or time rewound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pads_script.h"
#include "savestate.h"
#include "splits.h"

// In the window, before the run starts: the personal bests read (a damaged
// file is reported and set aside), so that they are kept from now on.
void speedrun_read_bests();

// The kept recording of a category's best run ("stage 1-2", "game"), for
// the ghost. False when there is none: note is then empty when no best is
// on record, else it says what is wrong with the file (missing, damaged,
// another start's).
bool speedrun_best_run(const std::string& category, std::vector<PadRun>& script, RunStart& start,
                       std::string& note);
// The categories with a best finished time.
std::vector<std::string> speedrun_best_categories();

// Before the first update, after the run's start (--stage) is set up.
// `recording` gives the run's input so far as a recording with its header;
// it is asked for when the run sets a personal best.
void speedrun_start(bool from_power_on, bool window, std::function<std::string()> recording);
// As speedrun_start for a run that starts from a state: its splits as the
// run made them, from the world at its start (`before`) and after each
// update of its history.
void speedrun_resume(bool from_power_on, bool window, const SplitView& before, const std::vector<SplitView>& history);
// A state loaded (or time rewound) to the end of update `update`: the splits
// go back with it, and the run sets no personal best from now on.
void speedrun_went_back(long update);
// After each update, with its 1-based number.
void speedrun_after_update(long update);
