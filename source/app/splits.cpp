#include "splits.h"

#include <cstdio>
#include <utility>

#include "main.h"

namespace {
constexpr int kPlay = 1, kIntro = 10, kEnding = 2;

SplitRun run;
bool from_title = true;
int last_screen = 0;
int world = 0, stage = 0; // the stage being played
int first_world = 0, first_stage = 0; // the one play began in
// The stage being played after each split, so a run can go back past one.
std::vector<std::pair<int, int>> played_after;

std::string stage_name(int w, int s) { return std::to_string(w) + "-" + std::to_string(s); }

void start_play(long before, const SplitView& v) {
    run.started = true;
    run.start = before;
    world = first_world = run.world = v.world;
    stage = first_stage = v.stage;
    if (!from_title)
        run.category = "stage " + stage_name(v.world, v.stage) + (v.section != 0 ? "-" + std::to_string(v.section) : "");
    else
        run.category = v.world == 1 && v.stage == 1 ? "game" : "from " + stage_name(v.world, v.stage);
}

void split(long update, const SplitView& v) {
    run.splits.push_back({stage_name(world, stage), update - run.start});
    world = run.world = v.world;
    stage = v.stage;
    played_after.emplace_back(world, stage);
    if (!from_title || v.screen == kEnding) run.finished = true;
}

void begin(bool from_power_on, const SplitView& v) {
    run = SplitRun{};
    played_after.clear();
    run.category = "game"; // until the title says which stage
    from_title = from_power_on;
    last_screen = v.screen;
    if (v.screen == kPlay) start_play(0, v);
}

}  // namespace

bool splits_step(long update, const SplitView& v) {
    const int before = last_screen;
    last_screen = v.screen;
    if (!run.started) {
        if (v.screen == kPlay && before == kIntro) start_play(update, v);
        return false;
    }
    if (run.finished) return false;
    // A death goes back to the same stage's intro; a clear to the next one's.
    const bool cleared = v.screen == kIntro && before != kIntro && (v.world != world || v.stage != stage);
    const bool ended = v.screen == kEnding && before != kEnding;
    if (!cleared && !ended) return false;
    split(update, v);
    return true;
}

SplitView split_view_now() { return {main_, sta, stb, stc}; }

void splits_begin(bool from_power_on) { begin(from_power_on, split_view_now()); }

bool splits_after_update(long update) { return splits_step(update, split_view_now()); }

void splits_back_to(long update, const SplitView& now) {
    last_screen = now.screen;
    // Play began at the end of update run.start, so a run back at it has begun.
    if (run.started && update < run.start) {
        run = SplitRun{};
        run.category = "game";
        played_after.clear();
        return;
    }
    std::size_t keep = 0;
    while (keep < run.splits.size() && run.splits[keep].update + run.start <= update) ++keep;
    if (keep == run.splits.size()) return;
    run.splits.resize(keep);
    played_after.resize(keep);
    run.finished = false;
    if (keep > 0) {
        world = run.world = played_after.back().first;
        stage = played_after.back().second;
    } else {
        // Back in the first stage, the one play began in.
        world = run.world = first_world;
        stage = first_stage;
    }
}

void splits_replay(bool from_power_on, const SplitView& before, const std::vector<SplitView>& after_each) {
    begin(from_power_on, before);
    for (std::size_t i = 0; i < after_each.size(); ++i) splits_step(long(i) + 1, after_each[i]);
}

const SplitRun& splits_run() { return run; }

long splits_game_time(long update) { return run.started ? update - run.start : -1; }

std::string format_game_time(long updates) {
    const long minutes = updates / 1800, rest = updates % 1800;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", minutes, rest / 30, rest % 30 * 10 / 3);
    return text;
}

std::string splits_json(const SplitRun& r) {
    auto time = [](long updates) {
        return "\"update\": " + std::to_string(updates) + ", \"time\": \"" + format_game_time(updates) + "\"";
    };
    std::string text = "{\"category\": \"" + r.category + "\", \"splits\": [";
    for (std::size_t i = 0; i < r.splits.size(); ++i)
        text += std::string(i ? ", " : "") + "{\"name\": \"" + r.splits[i].name + "\", " + time(r.splits[i].update) + "}";
    text += "], \"final\": ";
    text += r.finished ? "{" + time(r.splits.back().update) + "}" : std::string("null");
    return text + "}\n";
}
