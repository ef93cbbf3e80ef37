#include "route_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "game/stage_catalogue.h"
#include "main.h"
#include "pads.h"
#include "system.h"

struct RunState {
    WorldSnapshot world;
    PadsState pads;
    std::uint32_t rand;
};

RunStateHandle::RunStateHandle() : state(std::make_unique<RunState>()) {}
RunStateHandle::~RunStateHandle() = default;
void RunStateHandle::save() {
    world_save(state->world);
    state->pads = pads_state();
    state->rand = platform_rand_state();
}
void RunStateHandle::restore() const {
    world_restore(state->world);
    pads_set_state(state->pads);
    platform_rand_set_state(state->rand);
}

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kDying = 200, kDeadlyLaunch = 3, kDeadlyPipe = 2000;
constexpr int kGoalPole = 300, kGoalItem = 301, kFinalGoal = 302;
constexpr int kIntro = 10, kPlay = 1, kEnding = 2;

// Which sections each stage passes, in order; any other section is a room
// off the way (a bonus room without an exit, the sky that leads back to the
// start, the castle's pipes back to its entrance). The last castle has no
// next stage: its goal item ends the game.
struct StageRoute {
    const char* name;
    int world, stage;
    std::vector<int> route;
    bool ends_the_game = false;
};
const StageRoute kStages[] = {
    {"1-1", 1, 1, {0}},       {"1-2", 1, 2, {0, 1, 2}},       {"1-3", 1, 3, {0}},
    {"1-4", 1, 4, {0}},       {"2-1", 2, 1, {0}},             {"2-2", 2, 2, {0, 1, 2}},
    {"2-3", 2, 3, {0}},       {"2-4", 2, 4, {0, 1, 2}, true}, {"3-1", 3, 1, {0}},
};

// The pads ask the search for every scan. In an update it answers the
// buttons chosen for that update; a wait for a button inside the update
// (the hint box, the missing-sound screen) gets nothing, then the remote's
// A, so it ends at once.
struct Steering {
    PadRun held{1, 0, 0};
    long update_first_scan = 0;
    long chunk_first_scan = 0;
    std::vector<PadRun> scans; // every scan of the chunk under way
} steer;

PadRun steered_scan(long scan) {
    const long index = scan - steer.chunk_first_scan;
    // The second pad of a scan reads what the first was given.
    if (index < long(steer.scans.size())) return steer.scans[index];
    PadRun r{1, 0, 0};
    const long into_update = scan - steer.update_first_scan;
    if (into_update == 0) r = steer.held;
    else if (into_update % 2 == 0) r.wii = WPAD_BUTTON_A;
    steer.scans.push_back(r);
    return r;
}

void begin_chunk() {
    steer.chunk_first_scan = pads_state().gc_scans;
    steer.scans.clear();
}

void steered_update(std::uint16_t gc) {
    steer.held = PadRun{1, gc, 0};
    steer.update_first_scan = pads_state().gc_scans;
    Mainprogram();
}

// One choice of buttons for a chunk: a direction, crouching, and the jump
// button held for the whole chunk (the highest jump), for its first two
// updates (the latch fires, the boost is missed: a low jump) or not at all.
enum class Jump { none, tap, hold };
struct Action {
    std::uint16_t gc;
    Jump jump;
};
const Action kActions[] = {
    {PAD_BUTTON_RIGHT, Jump::none}, {PAD_BUTTON_RIGHT, Jump::hold}, {PAD_BUTTON_RIGHT, Jump::tap},
    {0, Jump::none},                {0, Jump::hold},                {0, Jump::tap},
    {PAD_BUTTON_LEFT, Jump::none},  {PAD_BUTTON_LEFT, Jump::hold},  {PAD_BUTTON_LEFT, Jump::tap},
    {PAD_BUTTON_DOWN, Jump::none},
};

std::uint16_t buttons_at(const Action& a, int update) {
    bool jump = a.jump == Jump::hold || (a.jump == Jump::tap && update < 2);
    return std::uint16_t(a.gc | (jump ? PAD_BUTTON_A : 0));
}

int route_rank(const StageGoal& goal) {
    auto at = std::find(goal.route.begin(), goal.route.end(), stc);
    return at == goal.route.end() ? -1 : int(at - goal.route.begin());
}

// How far along the stage the hero is: the section first, then the world x;
// a goal sequence under way is worth more than any place before it.
long long progress(const StageGoal& goal) {
    long long score = 100'000'000LL * route_rank(goal) + (ma + fx);
    if (mtype == kGoalPole || mtype == kGoalItem || mtype == kFinalGoal) score += 50'000'000;
    return score;
}

// States that differ less than this are one state to the search. The
// timer of a goal, a pipe or a launch counts: two heroes at one place may be
// at different points of the same sequence.
std::uint64_t hash_of(std::initializer_list<long> values) {
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    for (long v : values) {
        h ^= std::uint64_t(v);
        h *= 1099511628211ULL;
    }
    return h;
}

std::uint64_t state_key() {
    const long sequence_time = mtype >= 100 ? mtm : 0;
    return hash_of({stc, mtype, sequence_time, main_, blacktm, (ma + fx) / 100, mb / 100, mc / 50, md / 50,
                    mzimen, mmutekitm > 0});
}

// One chunk of the input script, linked to the chunks before it.
struct Trace {
    std::shared_ptr<const Trace> parent;
    std::vector<PadRun> scans;
};

std::vector<PadRun> unwind(const std::shared_ptr<const Trace>& last) {
    std::vector<const Trace*> chain;
    for (const Trace* t = last.get(); t; t = t->parent.get()) chain.push_back(t);
    std::vector<PadRun> scans;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        scans.insert(scans.end(), (*it)->scans.begin(), (*it)->scans.end());
    return scans;
}

struct Node {
    std::unique_ptr<RunStateHandle> state;
    std::shared_ptr<const Trace> trace;
    long long score = 0;
    std::uint64_t bucket = 0;
};

// The kind of place a state is in: a 16 px stretch of a section, a 48 px
// band of height, standing or not, and the hero's state (a hero entering a
// pipe is in a place of its own, however far left the pipe stands).
std::uint64_t place_bucket(const StageGoal& goal) {
    return hash_of({route_rank(goal), (ma + fx) / 1600, mb / 4800, mzimen, mtype});
}

// Most of the beam goes to the leaders: the best states, a few per kind of
// place. The share `spread` is spread over every kind of place reached, best
// places first, so that a dead end ahead cannot crowd out the way round
// (a pipe left behind, a ledge to wait on) nor a single screen's one exit.
std::vector<Node> select_beam(std::vector<Node>& candidates, int width, double spread) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Node& a, const Node& b) { return a.score > b.score; });
    const int per_place = std::max(3, width / 40);
    std::unordered_map<std::uint64_t, int> taken;
    std::vector<bool> used(candidates.size(), false);
    std::vector<Node> beam;
    auto take = [&](std::size_t i) {
        used[i] = true;
        ++taken[candidates[i].bucket];
        beam.push_back(std::move(candidates[i]));
    };
    const int leaders = int(width * (1 - spread));
    for (std::size_t i = 0; i < candidates.size() && int(beam.size()) < leaders; ++i)
        if (taken[candidates[i].bucket] < per_place) take(i);
    for (int round = 0; int(beam.size()) < width; ++round) {
        bool took = false;
        for (std::size_t i = 0; i < candidates.size() && int(beam.size()) < width; ++i) {
            if (used[i] || taken[candidates[i].bucket] > round) continue;
            take(i);
            took = true;
        }
        if (!took) break;
    }
    return beam;
}

std::string describe_place() {
    char text[80];
    std::snprintf(text, sizeof text, "%d-%d-%d at %d px", sta, stb, stc, (ma + fx) / 100);
    return text;
}
}  // namespace

bool stage_goal_for(const std::string& name, bool to_ending, StageGoal& goal) {
    for (const StageRoute& s : kStages) {
        if (name != s.name) continue;
        goal = StageGoal{s.world, s.stage, s.route, to_ending || s.ends_the_game, {}, 0, false};
        return true;
    }
    return false;
}

bool section_goal_for_next_build(bool to_ending, StageGoal& goal) {
    const int world = sta, stage = stb, section = stc;
    const char* file = section_file_for(world, stage, section);
    bool found = false;
    for (const StageRoute& s : kStages)
        if (s.world == world && s.stage == stage) found = stage_goal_for(s.name, to_ending, goal);
    if (!found || !file) return false;
    RunStateHandle before;
    before.save();
    // A castle opens with a hint box, which waits for a button.
    play_scans({PadRun{1, 0, 0}, PadRun{1, 0, WPAD_BUTTON_A}, PadRun{1, 0, 0}, PadRun{1, 0, WPAD_BUTTON_A}}, 0,
               [] { return true; });
    const int built = stc;
    before.restore();
    goal.section_file = file;
    const auto on_route = std::find(goal.route.begin(), goal.route.end(), built);
    goal.off_the_way = on_route == goal.route.end();
    goal.from_rank = goal.off_the_way ? 0 : int(on_route - goal.route.begin());
    if (goal.off_the_way) goal.route = {built};
    return true;
}

namespace {
// Into a section of another file, further along the stage's way or out of
// a room that is off it; a pipe back into the same file is no way out.
bool left_the_section(const StageGoal& goal) {
    if (goal.section_file.empty() || main_ != kPlay) return false;
    const char* file = section_file_for(sta, stb, stc);
    if (!file || goal.section_file == file) return false;
    return goal.off_the_way || route_rank(goal) > goal.from_rank;
}
} // namespace

bool stage_cleared(const StageGoal& goal) {
    if (left_the_section(goal)) return true;
    if (goal.to_ending) return ending == 1 || main_ == kEnding;
    return main_ == kIntro && (sta != goal.world || stb != goal.stage);
}

std::string stage_lost(const StageGoal& goal, int lives) {
    if (nokori < lives || mhp <= 0 || mtype == kDying || mtype == kDeadlyLaunch || mtype == kDeadlyPipe)
        return "lost a life";
    if (main_ == kPlay && route_rank(goal) < 0) return "left the way, into section " + std::to_string(stc);
    if (!goal.to_ending && (mtype == kGoalItem || ending == 1)) return "took the goal item";
    if (goal.to_ending && mtype == kFinalGoal) return "took the way to the next world";
    return "";
}

long play_scans(const std::vector<PadRun>& scans, long patience, const std::function<bool()>& done) {
    pads_use_script(scans);
    long updates = 0, after_end = 0;
    // Asked only after an update: before the first one a section may not be built yet.
    do {
        if (pads_script_exhausted() && after_end++ >= patience) break;
        Mainprogram();
        ++updates;
    } while (!done());
    return updates;
}

SearchResult search_route(const StageGoal& goal, const SearchParams& params) {
    const auto started = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const int lives = nokori;
    SearchResult result;

    RunStateHandle origin;
    origin.save();
    pads_use_source(steered_scan);

    std::vector<Node> beam;
    beam.push_back(Node{std::make_unique<RunStateHandle>(), nullptr, progress(goal), 0});
    beam.back().state->save();
    long long best = beam.back().score;
    std::string best_place = describe_place();
    double last_report = 0;

    for (int depth = 1; depth * params.chunk <= params.max_updates; ++depth) {
        std::vector<Node> candidates;
        std::unordered_set<std::uint64_t> seen;
        long lost_here = 0, in_goal = 0;
        for (const Node& node : beam) {
            for (const Action& action : kActions) {
                node.state->restore();
                begin_chunk();
                ++result.nodes;
                bool lost = false;
                for (int u = 0; u < params.chunk && !lost; ++u) {
                    steered_update(buttons_at(action, u));
                    ++result.simulated;
                    if (stage_cleared(goal)) {
                        auto trace = std::make_shared<Trace>(Trace{node.trace, steer.scans});
                        result.cleared = true;
                        result.scans = unwind(trace);
                        result.updates = long(depth - 1) * params.chunk + u + 1;
                        result.seconds = elapsed();
                        origin.restore();
                        return result;
                    }
                    lost = !stage_lost(goal, lives).empty();
                }
                lost_here += lost;
                if (lost || !seen.insert(state_key()).second) continue;
                in_goal += mtype >= kGoalPole && mtype <= kFinalGoal;
                Node next{std::make_unique<RunStateHandle>(),
                          std::make_shared<Trace>(Trace{node.trace, steer.scans}), progress(goal),
                          place_bucket(goal)};
                next.state->save();
                // A section change is under way until the new one is built.
                if (zxon == 1 && next.score > best) {
                    best = next.score;
                    best_place = describe_place();
                }
                candidates.push_back(std::move(next));
            }
        }
        if (candidates.empty()) {
            result.reason = "every way lost a life or left the stage by update " +
                            std::to_string(depth * params.chunk) + "; furthest: " + best_place;
            break;
        }
        beam = select_beam(candidates, params.beam, params.spread);
        const double now = elapsed();
        if (now - last_report >= 2) {
            last_report = now;
            std::fprintf(stderr,
                         "%s: depth %d (%d updates), %.0f nodes/s (%.0f updates/s), beam %zu, %ld lost, "
                         "%ld in a goal, furthest %s\n",
                         params.label.c_str(), depth, depth * params.chunk, double(result.nodes) / now,
                         double(result.simulated) / now, beam.size(), lost_here, in_goal, best_place.c_str());
        }
        if (now > params.seconds) {
            result.reason = "out of time at update " + std::to_string(depth * params.chunk) +
                            "; furthest: " + best_place;
            break;
        }
    }
    if (result.reason.empty()) result.reason = "no clear within " + std::to_string(params.max_updates) + " updates";
    result.seconds = elapsed();
    origin.restore();
    return result;
}
