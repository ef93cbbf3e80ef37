#include "speedrun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "input_script.h"
#include "personal_bests.h"
#include "printable.h"
#include "shell/timer_overlay.h"
#include "splits.h"
#include "system.h"

namespace {
using Clock = std::chrono::steady_clock;
// No recording of a run is anywhere near this.
constexpr std::size_t kLargestRecording = 16u << 20;

bool in_window = false;
std::string bests_path; // "" when the bests are not kept
PersonalBests bests;
Clock::time_point started{}, stopped{};
std::function<std::string()> recording_of_run;
bool eligible = true; // no state loaded, no time rewound

TimerMark mark_of(SplitMark mark) {
    switch (mark) {
    case SplitMark::ahead: return TimerMark::ahead;
    case SplitMark::behind: return TimerMark::behind;
    case SplitMark::gold: return TimerMark::gold;
    case SplitMark::none: break;
    }
    return TimerMark::none;
}

// Beside the bests: best-game.txt, best-stage-1-2.txt, best-from-1-3.txt.
std::string best_run_path(const std::string& category) {
    std::string name = "best-" + category + ".txt";
    std::replace(name.begin(), name.end(), ' ', '-');
    return (std::filesystem::path(bests_path).parent_path() / name).string();
}

// The categories a whole run is timed as; a world's best is part of one.
bool run_category(const std::string& category) { return category.rfind("world ", 0) != 0; }

RunStart start_of(const std::string& category) {
    RunStart s;
    if (category.rfind("stage ", 0) == 0) {
        s.stage = true;
        std::sscanf(category.c_str(), "stage %d-%d-%d", &s.world, &s.stage_number, &s.section);
    }
    return s;
}

void keep_best_run(const Split& final_split, const std::string& category) {
    if (!recording_of_run || !run_category(category)) return;
    const std::string text = "# the best run of " + category + ": " + format_game_time(final_split.update) + " (" +
                             std::to_string(final_split.update) + " updates)\n" + recording_of_run();
    std::string error;
    if (!platform_replace_file(best_run_path(category), text, error))
        std::fprintf(stderr, "pratfall: the best run's recording is not kept: %s\n", error.c_str());
}

void take_split() {
    const SplitRun& run = splits_run();
    SplitVerdict verdict;
    const long best_before = bests[run.category].final;
    // A practice run is weighed against the bests all the same, and changes none.
    PersonalBests practice;
    const bool changed = eligible ? personal_bests_take_split(bests, run, verdict)
                                  : personal_bests_take_split(practice = bests, run, verdict);
    const Split& split = run.splits.back();
    std::string line = split.name + " " + format_game_time(split.update);
    if (verdict.has_delta)
        line += (verdict.delta < 0 ? " -" : " +") + format_game_time(verdict.delta < 0 ? -verdict.delta : verdict.delta);
    timer_overlay_split(line, mark_of(verdict.mark));
    if (!eligible || !changed || bests_path.empty()) return;
    // The recording first: bests that name a run always have it beside them.
    if (run.finished && bests[run.category].final != best_before) keep_best_run(split, run.category);
    std::string error;
    if (!personal_bests_save(bests_path, bests, error)) {
        std::fprintf(stderr, "pratfall: the personal bests are not saved: %s\n", error.c_str());
        bests_path.clear(); // said once; the run goes on
    }
}

void start_clock(bool window) {
    in_window = window;
    eligible = true;
    if (window && splits_run().started) started = Clock::now();
}
}  // namespace

void speedrun_read_bests() {
    bests_path = personal_bests_default_path();
    std::string note;
    if (!bests_path.empty() && !personal_bests_load(bests_path, bests, note)) bests_path.clear();
    if (!note.empty()) std::fprintf(stderr, "pratfall: %s\n", note.c_str());
}

std::vector<std::string> speedrun_best_categories() {
    std::vector<std::string> out;
    for (const auto& [category, b] : bests)
        if (b.final >= 0 && run_category(category)) out.push_back(category);
    return out;
}

bool speedrun_best_run(const std::string& category, std::vector<PadRun>& script, RunStart& start,
                       std::string& note) {
    note.clear();
    const auto best = bests.find(category);
    if (bests_path.empty() || best == bests.end() || best->second.final < 0 || !run_category(category)) return false;
    const std::string path = best_run_path(category);
    const std::string what = "the best run of " + category + " in " + printable_path(path);
    std::string text;
    if (const int problem = platform_read_small_file(path, kLargestRecording, text)) {
        note = what + " cannot be read (" +
               (problem == ENOENT ? std::string("it is missing") : problem == EFBIG ? "larger than 16 MiB" : std::strerror(problem)) +
               "); no ghost";
        return false;
    }
    ScriptError e;
    if (!parse_input_script(text, script, e)) {
        note = what + " is damaged (line " + std::to_string(e.line) + ": " + e.reason + "); no ghost";
        return false;
    }
    if (!savestate_recording_start(text, start) || !(start == start_of(category))) {
        note = what + " does not say it starts where the category does; no ghost";
        return false;
    }
    return true;
}

void speedrun_start(bool from_power_on, bool window, std::function<std::string()> recording) {
    splits_begin(from_power_on);
    recording_of_run = std::move(recording);
    start_clock(window);
}

void speedrun_resume(bool from_power_on, bool window, const SplitView& before, const std::vector<SplitView>& history) {
    splits_replay(from_power_on, before, history);
    recording_of_run = nullptr;
    start_clock(window);
    eligible = false;
}

// The timer's figures after that update, as of the next update (the one
// the frames coming show).
static void show_figures(long update);

void speedrun_went_back(long update) {
    splits_back_to(update, split_view_now());
    eligible = false;
    if (in_window) show_figures(update);
}

void speedrun_after_update(long update) {
    const bool was_started = splits_run().started;
    const bool split = splits_after_update(update);
    if (!in_window) return;
    const SplitRun& run = splits_run();
    if (run.started && !was_started) started = Clock::now();
    if (split) take_split();
    if (split && run.finished) stopped = Clock::now();
    show_figures(update);
}

static void show_figures(long update) {
    const SplitRun& run = splits_run();
    const long game = run.started ? update - run.start + (run.finished ? 0 : 1) : -1;
    const Clock::time_point until = run.finished ? stopped : Clock::now();
    const long tenths = run.started ? long(std::chrono::duration<double>(until - started).count() * 10) : 0;
    char real[48];
    std::snprintf(real, sizeof real, "%ld:%02ld.%ld%s", tenths / 600, tenths / 10 % 60, tenths % 10,
                  eligible ? "" : " (practice)");
    timer_overlay_set(format_game_time(std::max(0L, run.finished ? run.splits.back().update : game)), real);
}
