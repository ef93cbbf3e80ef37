#include "speedrun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "personal_bests.h"
#include "printable.h"
#include "shell/timer_overlay.h"
#include "splits.h"

namespace {
using Clock = std::chrono::steady_clock;

bool in_window = false;
std::string bests_path; // "" when the bests are not kept
PersonalBests bests;
Clock::time_point started{}, stopped{};

TimerMark mark_of(SplitMark mark) {
    switch (mark) {
    case SplitMark::ahead: return TimerMark::ahead;
    case SplitMark::behind: return TimerMark::behind;
    case SplitMark::gold: return TimerMark::gold;
    case SplitMark::none: break;
    }
    return TimerMark::none;
}

void take_split() {
    const SplitRun& run = splits_run();
    SplitVerdict verdict;
    const bool changed = personal_bests_take_split(bests, run, verdict);
    const Split& split = run.splits.back();
    std::string line = split.name + " " + format_game_time(split.update);
    if (verdict.has_delta)
        line += (verdict.delta < 0 ? " -" : " +") + format_game_time(verdict.delta < 0 ? -verdict.delta : verdict.delta);
    timer_overlay_split(line, mark_of(verdict.mark));
    std::string error;
    if (changed && !bests_path.empty() && !personal_bests_save(bests_path, bests, error)) {
        std::fprintf(stderr, "pratfall: the personal bests are not saved: %s\n", error.c_str());
        bests_path.clear(); // said once; the run goes on
    }
}
}  // namespace

void speedrun_start(bool from_power_on, bool window) {
    splits_begin(from_power_on);
    in_window = window;
    if (!window) return;
    bests_path = personal_bests_default_path();
    std::string note;
    if (!bests_path.empty() && !personal_bests_load(bests_path, bests, note)) bests_path.clear();
    if (!note.empty()) std::fprintf(stderr, "pratfall: %s\n", note.c_str());
    if (splits_run().started) started = Clock::now();
}

void speedrun_after_update(long update) {
    const bool was_started = splits_run().started;
    const bool split = splits_after_update(update);
    if (!in_window) return;
    const SplitRun& run = splits_run();
    if (run.started && !was_started) started = Clock::now();
    if (split) take_split();
    if (split && run.finished) stopped = Clock::now();
    // The figures as of the next update, the one the frames coming show.
    const long game = run.started ? update - run.start + (run.finished ? 0 : 1) : -1;
    const Clock::time_point until = run.finished ? stopped : Clock::now();
    const long tenths = run.started ? long(std::chrono::duration<double>(until - started).count() * 10) : 0;
    char real[32];
    std::snprintf(real, sizeof real, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    timer_overlay_set(format_game_time(std::max(0L, run.finished ? run.splits.back().update : game)), real);
}
