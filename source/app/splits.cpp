#include "splits.h"

#include <cstdio>

#include "main.h"

namespace {
constexpr int kPlay = 1, kIntro = 10, kEnding = 2;

SplitRun run;
bool from_title = true;
int last_screen = 0;
int world = 0, stage = 0; // the stage being played

std::string stage_name(int w, int s) { return std::to_string(w) + "-" + std::to_string(s); }

void start_play(long before) {
    run.started = true;
    run.start = before;
    world = run.world = sta;
    stage = stb;
    if (!from_title)
        run.category = "stage " + stage_name(sta, stb) + (stc != 0 ? "-" + std::to_string(stc) : "");
    else
        run.category = sta == 1 && stb == 1 ? "game" : "from " + stage_name(sta, stb);
}

void split(long update) {
    run.splits.push_back({stage_name(world, stage), update - run.start});
    world = run.world = sta;
    stage = stb;
    if (!from_title || main_ == kEnding) run.finished = true;
}
}  // namespace

void splits_begin(bool from_power_on) {
    run = SplitRun{};
    run.category = "game"; // until the title says which stage
    from_title = from_power_on;
    last_screen = main_;
    if (main_ == kPlay) start_play(0);
}

bool splits_after_update(long update) {
    const int screen = main_;
    const int before = last_screen;
    last_screen = screen;
    if (!run.started) {
        if (screen == kPlay && before == kIntro) start_play(update);
        return false;
    }
    if (run.finished) return false;
    // A death goes back to the same stage's intro; a clear to the next one's.
    const bool cleared = screen == kIntro && before != kIntro && (sta != world || stb != stage);
    const bool ended = screen == kEnding && before != kEnding;
    if (!cleared && !ended) return false;
    split(update);
    return true;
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
