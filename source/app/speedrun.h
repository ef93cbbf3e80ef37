// The timer and splits of a run as the player meets them: in the window the
// figures go to the shell's timer overlay, and each split is weighed against
// the personal bests, which are kept up to date on disk. Headless runs keep
// no bests (as they read no settings), so no replay or test can change them.
#pragma once

// Before the first update, after the run's start (--stage) is set up.
void speedrun_start(bool from_power_on, bool window);
// After each update, with its 1-based number.
void speedrun_after_update(long update);
