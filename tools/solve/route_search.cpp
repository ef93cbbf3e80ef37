#include "route_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <new>
#include <type_traits>

#include "game/stage_catalogue.h"
#include "game_codes.h"
#include "main.h"
#include "pads.h"
#include "platform.h"

// Plain data, so the search can keep states in memory it shares between
// processes and copy them as bytes.
static_assert(std::is_trivially_copyable_v<RunState>);

namespace {
using Clock = std::chrono::steady_clock;

using hero::kDying, hero::kDeadlyLaunch, hero::kGoalPole, hero::kGoalItem;
constexpr int kDeadlyPipe = hero::kToDeath, kFinalGoal = hero::kGoalObject;
using screen::kIntro, screen::kPlay, screen::kEnding;
constexpr int kFarAbove = -40'000'000; // half way to where a sequence puts the hero away

// The stages come from the catalogue. Most pass only their first section;
// these pass more, in order. Any other section is a room off the way (a
// bonus room without an exit, the sky that leads back to the start, the
// castle's pipes back to its entrance). The last castle has no next stage:
// its goal item ends the game.
struct LongerRoute {
    int world, stage;
    std::vector<int> route;
};
const LongerRoute kLongerRoutes[] = {{1, 2, {0, 1, 2}}, {2, 2, {0, 1, 2}}, {2, 4, {0, 1, 2}}};
constexpr StageName kLastCastle{2, 4};

std::string name_of(const StageName& s) { return std::to_string(s.world) + "-" + std::to_string(s.stage); }

std::vector<int> route_of(const StageName& s) {
    for (const LongerRoute& r : kLongerRoutes)
        if (r.world == s.world && r.stage == s.stage) return r.route;
    return {0};
}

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

bool in_a_goal() { return mtype == kGoalPole || mtype == kGoalItem || mtype == kFinalGoal; }

// How far along the stage the hero is: the section first, then the world x;
// a goal sequence under way is worth more than any place before it, and
// more the further it has run (the hero stands still through most of it).
long long progress(const StageGoal& goal) {
    long long score = 100'000'000LL * route_rank(goal) + (ma + fx);
    if (in_a_goal()) score += 50'000'000 + 100LL * mtm;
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

// The actions that led to a state, each linked to the ones before it; the
// input script is played again from them once a route is found.
struct Trace {
    std::shared_ptr<const Trace> parent;
    int action;
};

// The kind of place a state is in: a 16 px stretch of a section, a 48 px
// band of height, standing or not, and the hero's state (a hero entering a
// pipe is in a place of its own, however far left the pipe stands).
std::uint64_t place_bucket(const StageGoal& goal) {
    return hash_of({route_rank(goal), (ma + fx) / 1600, mb / 4800, mzimen, mtype});
}

struct Scored {
    int slot;
    long long score;
    std::uint64_t bucket;
};

// Most of the beam goes to the leaders: the best states, a few per kind of
// place. The share `spread` is spread over every kind of place reached, best
// places first, so that a dead end ahead cannot crowd out the way round
// (a pipe left behind, a ledge to wait on) nor a single screen's one exit.
// Returns the slots taken, in beam order.
std::vector<int> select_beam(std::vector<Scored>& candidates, int width, double spread) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const int per_place = std::max(3, width / 40);
    std::unordered_map<std::uint64_t, int> taken;
    std::vector<bool> used(candidates.size(), false);
    std::vector<int> beam;
    auto take = [&](std::size_t i) {
        used[i] = true;
        ++taken[candidates[i].bucket];
        beam.push_back(candidates[i].slot);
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
    for (const StageName& s : catalogue_stages()) {
        if (name != name_of(s)) continue;
        goal = StageGoal{s.world, s.stage, route_of(s), to_ending || s == kLastCastle, {}, 0, false};
        return true;
    }
    return false;
}

bool boot_for_search(const char* program, bool from_power_on) {
    PlatformConfig config;
    config.null = true;
    std::string error;
    if (!platform_open(config, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    pads_use_script({});
    game_boot(from_power_on);
    return true;
}

std::vector<std::string> solvable_stages() {
    std::vector<std::string> names;
    for (const StageName& s : catalogue_stages()) names.push_back(name_of(s));
    return names;
}

bool section_goal_for_next_build(bool to_ending, StageGoal& goal) {
    const int world = sta, stage = stb, section = stc;
    const char* file = section_file_for(world, stage, section);
    bool found = false;
    for (const StageName& s : catalogue_stages())
        if (s.world == world && s.stage == stage) found = stage_goal_for(name_of(s), to_ending, goal);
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
    // Out of every sequence but still where the sequences hide the hero,
    // far above the world: a goal taken away after the hero was put away.
    if (mtype < 100 && mb < kFarAbove) return "left high above the world";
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

namespace {
constexpr int kActionCount = int(sizeof kActions / sizeof kActions[0]);
constexpr int kMaxJobs = 8;

// What a worker learned from one action played from one beam state. The
// slot (beam index times the action count plus the action) orders them as
// one process alone would play them.
struct Outcome {
    enum Kind : int { dropped, kept, cleared } kind;
    int cleared_after; // updates of the chunk played to the clear
    std::uint64_t key, bucket;
    long long score;
    bool settled;      // no section change under way
    bool in_goal;
    bool lost;
    int world, stage, section, x;
};

// The memory the search's processes share: the beam's states, every
// outcome of the depth under way with the state it reached, the counter
// from which each process takes its next beam state (so that a process the
// machine holds back leaves its share to the others), and the signals
// between the first process, which chooses, and the others, which play.
struct Shared {
    std::atomic<int> depth_started; // counts up when the first process starts a depth
    std::atomic<int> played;        // the other processes done with the depth
    std::atomic<int> stop;          // no more depths: the other processes end
    std::atomic<int> broken;        // a process died: every other one gives up
    std::atomic<int> beam_size;
    std::atomic<int> next_node;     // the next beam state to play from
    std::atomic<int> first_clear;   // the first beam state with a clear, or INT_MAX
    std::atomic<long> nodes[kMaxJobs], simulated[kMaxJobs];
};

struct Area {
    Shared* shared = nullptr;
    Outcome* outcomes = nullptr; // one per slot
    RunState* reached = nullptr; // one per slot
    RunState* beam = nullptr;
    std::size_t bytes = 0;
};

Area map_area(int beam) {
    Area area;
    const std::size_t slots = std::size_t(beam) * kActionCount;
    auto whole_lines = [](std::size_t n) { return (n + 63) / 64 * 64; };
    const std::size_t head = whole_lines(sizeof(Shared));
    const std::size_t outcomes = whole_lines(slots * sizeof(Outcome));
    const std::size_t reached = slots * sizeof(RunState);
    area.bytes = head + outcomes + reached + std::size_t(beam) * sizeof(RunState);
    // Only the pages written are ever backed by memory.
    void* at = mmap(nullptr, area.bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return Area{};
    char* base = static_cast<char*>(at);
    area.shared = new (base) Shared{};
    area.shared->first_clear.store(INT_MAX);
    area.outcomes = reinterpret_cast<Outcome*>(base + head);
    area.reached = reinterpret_cast<RunState*>(base + head + outcomes);
    area.beam = reinterpret_cast<RunState*>(base + head + outcomes + reached);
    return area;
}

long futex(std::atomic<int>* word, int op, int value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<int*>(word), op, value, timeout, nullptr, 0);
}

constexpr timespec kTick{0, 200'000'000};

// The first process waits for the others to finish playing the depth,
// looking now and then for one that died; false when one did.
bool wait_for_the_players(Shared& s, const std::vector<pid_t>& workers) {
    const int others = int(workers.size());
    for (int done; (done = s.played.load()) < others && !s.broken.load();) {
        futex(&s.played, FUTEX_WAIT, done, &kTick);
        for (pid_t w : workers)
            if (waitpid(w, nullptr, WNOHANG) == w) s.broken.store(1);
    }
    return !s.broken.load();
}

void tell_the_first(Shared& s, int others) {
    if (s.played.fetch_add(1) + 1 == others) futex(&s.played, FUTEX_WAKE, 1, nullptr);
}

void start_depth(Shared& s) {
    s.depth_started.fetch_add(1);
    futex(&s.depth_started, FUTEX_WAKE, INT32_MAX, nullptr);
}

// Another process waits for the next depth; false when there is none or
// the first process is gone.
bool wait_for_a_depth(Shared& s, int& seen) {
    while (s.depth_started.load() == seen && !s.broken.load()) {
        futex(&s.depth_started, FUTEX_WAIT, seen, &kTick);
        if (getppid() == 1) s.broken.store(1);
    }
    seen = s.depth_started.load();
    return !s.broken.load() && !s.stop.load();
}

// Plays every action from the beam states this process takes, in rising
// order, until none is left or one past the first clear comes up (nothing
// played from it could come first), keeping the state each reached.
void expand(const StageGoal& goal, const SearchParams& params, int lives, Area& area, int beam_size, int job) {
    Shared& shared = *area.shared;
    // A state this process met before came from a lower slot.
    std::unordered_set<std::uint64_t> seen;
    long nodes = 0, simulated = 0;
    for (int i; (i = shared.next_node.fetch_add(1)) < beam_size && i <= shared.first_clear.load();) {
        bool done = false;
        for (int a = 0; a < kActionCount; ++a) {
            Outcome& o = area.outcomes[i * kActionCount + a];
            o = Outcome{Outcome::dropped, 0, 0, 0, 0, false, false, false, 0, 0, 0, 0};
            // Past a clear nothing played from this state comes first.
            if (done) continue;
            run_state_restore(area.beam[i]);
            begin_chunk();
            ++nodes;
            bool lost = false;
            for (int u = 0; u < params.chunk && !lost && !done; ++u) {
                steered_update(buttons_at(kActions[a], u));
                ++simulated;
                if (stage_cleared(goal)) {
                    o.kind = Outcome::cleared;
                    o.cleared_after = u + 1;
                    done = true;
                }
                lost = !stage_lost(goal, lives).empty();
            }
            o.lost = lost && !done;
            if (done || lost || !seen.insert(state_key()).second) continue;
            o = Outcome{Outcome::kept, 0, state_key(), place_bucket(goal), progress(goal), zxon == 1,
                        in_a_goal(), false, sta, stb, stc, (ma + fx) / 100};
            run_state_save(area.reached[i * kActionCount + a]);
        }
        if (done) {
            int first = shared.first_clear.load();
            while (i < first && !shared.first_clear.compare_exchange_weak(first, i)) {
            }
        }
    }
    shared.nodes[job] += nodes;
    shared.simulated[job] += simulated;
}

// The life of a process other than the first: play each depth's share, say
// so, wait for the next.
[[noreturn]] void play_for_the_first(const StageGoal& goal, const SearchParams& params, int lives, Area& area,
                                     int job) {
    for (int seen = 0; wait_for_a_depth(*area.shared, seen);) {
        expand(goal, params, lives, area, area.shared->beam_size.load(), job);
        tell_the_first(*area.shared, params.jobs - 1);
    }
    _exit(0);
}

// The input script of a route: its actions played again from the origin
// through the steering, as the search played them.
std::vector<PadRun> replay_route(const std::vector<int>& actions, int chunk, int last_updates) {
    std::vector<PadRun> scans;
    for (std::size_t k = 0; k < actions.size(); ++k) {
        begin_chunk();
        const int updates = k + 1 == actions.size() ? last_updates : chunk;
        for (int u = 0; u < updates; ++u) steered_update(buttons_at(kActions[actions[k]], u));
        scans.insert(scans.end(), steer.scans.begin(), steer.scans.end());
    }
    return scans;
}
} // namespace

// Each depth, the processes take the beam's states one by one and play
// every action from each; the first then chooses the next beam from every
// outcome, in the order one process alone would have met them, and copies
// it into place while the others wait. So the route depends on the
// settings, never on the count of processes.
SearchResult search_route(const StageGoal& goal, const SearchParams& params) {
    const auto started = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const int lives = nokori;
    const int jobs = std::clamp(params.jobs, 1, kMaxJobs);
    SearchResult result;
    SearchParams p = params;
    p.jobs = jobs;

    Area area = map_area(p.beam);
    if (!area.shared) {
        result.reason = "no memory for a beam of " + std::to_string(p.beam);
        return result;
    }
    Shared& shared = *area.shared;
    RunStateHandle origin;
    origin.save();
    pads_use_source(steered_scan);
    run_state_save(area.beam[0]);
    int beam_size = 1;

    std::fflush(nullptr);
    std::vector<pid_t> workers;
    for (int j = 1; j < jobs; ++j) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            play_for_the_first(goal, p, lives, area, j);
        }
        if (pid < 0) {
            shared.broken.store(1);
            break;
        }
        workers.push_back(pid);
    }

    std::vector<std::shared_ptr<const Trace>> traces(1), next_traces;
    // Each beam state's line: the furthest it has been, and the depth it
    // first got there.
    struct Line {
        long long best;
        int depth;
    };
    // Only a settled state counts (no section change under way): a search
    // that starts on the intro still stands where the last stage ended.
    constexpr long long kNowhere = LLONG_MIN;
    std::vector<Line> lines{Line{kNowhere, 0}}, next_lines;
    std::vector<int> chosen;
    std::vector<Scored> candidates;
    std::unordered_set<std::uint64_t> seen;
    long long best = kNowhere;
    int best_depth = 0;
    std::string best_place = describe_place();
    double last_report = 0;
    for (int depth = 1; depth * p.chunk <= p.max_updates; ++depth) {
        shared.beam_size.store(beam_size);
        shared.next_node.store(0);
        shared.played.store(0);
        start_depth(shared);
        expand(goal, p, lives, area, beam_size, 0);
        if (!wait_for_the_players(shared, workers)) break;

        const int slots = beam_size * kActionCount;
        int cleared = -1;
        long lost_here = 0, in_goal = 0, stalled = 0;
        candidates.clear();
        seen.clear();
        for (int slot = 0; slot < slots && cleared < 0; ++slot) {
            const Outcome& o = area.outcomes[slot];
            lost_here += o.lost;
            if (o.kind == Outcome::cleared) cleared = slot;
            if (o.kind != Outcome::kept || !seen.insert(o.key).second) continue;
            // A line that has gone nowhere for long is going round in
            // circles (thrown back at the pole, again and again).
            const Line& line = lines[slot / kActionCount];
            if (!(o.settled && o.score > line.best) && (depth - line.depth) * p.chunk > p.stall) {
                ++stalled;
                continue;
            }
            in_goal += o.in_goal;
            candidates.push_back(Scored{slot, o.score, o.bucket});
            if (o.settled && o.score > best) {
                best = o.score;
                best_depth = depth;
                char text[80];
                std::snprintf(text, sizeof text, "%d-%d-%d at %d px", o.world, o.stage, o.section, o.x);
                best_place = text;
            }
        }
        if (cleared >= 0) {
            std::vector<int> actions{cleared % kActionCount};
            for (const Trace* t = traces[cleared / kActionCount].get(); t; t = t->parent.get())
                actions.push_back(t->action);
            std::reverse(actions.begin(), actions.end());
            origin.restore();
            result.scans = replay_route(actions, p.chunk, area.outcomes[cleared].cleared_after);
            result.cleared = stage_cleared(goal);
            result.updates = long(depth - 1) * p.chunk + area.outcomes[cleared].cleared_after;
            if (!result.cleared) result.reason = "the route found does not clear the stage when played again";
            break;
        }
        if (candidates.empty()) {
            result.reason = "every way lost a life, left the stage or stalled by update " +
                            std::to_string(depth * p.chunk) + "; furthest: " + best_place;
            result.dry = true;
            break;
        }
        if ((depth - best_depth) * p.chunk > p.patience) {
            result.reason = "no further for " + std::to_string(p.patience) + " updates at update " +
                            std::to_string(depth * p.chunk) + "; furthest: " + best_place;
            result.dry = true;
            break;
        }
        const double now = elapsed();
        if (now > p.seconds) {
            result.reason = "out of time at update " + std::to_string(depth * p.chunk) + "; furthest: " + best_place;
            break;
        }
        chosen = select_beam(candidates, p.beam, p.spread);
        next_lines.clear();
        next_traces.clear();
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const int slot = chosen[k];
            const Outcome& o = area.outcomes[slot];
            const Line& line = lines[slot / kActionCount];
            next_lines.push_back(o.settled && o.score > line.best ? Line{o.score, depth} : line);
            next_traces.push_back(std::make_shared<const Trace>(Trace{traces[slot / kActionCount], slot % kActionCount}));
            area.beam[k] = area.reached[slot];
        }
        lines.swap(next_lines);
        traces.swap(next_traces);
        beam_size = int(chosen.size());

        if (now - last_report >= 2) {
            last_report = now;
            long nodes = 0, simulated = 0;
            for (int j = 0; j < jobs; ++j) nodes += shared.nodes[j], simulated += shared.simulated[j];
            std::fprintf(stderr,
                         "%s: depth %d (%d updates), %.0f nodes/s (%.0f updates/s), beam %d, %ld lost, "
                         "%ld stalled, %ld in a goal, furthest %s\n",
                         p.label.c_str(), depth, depth * p.chunk, double(nodes) / now, double(simulated) / now,
                         beam_size, lost_here, stalled, in_goal, best_place.c_str());
        }
    }

    const bool broken = shared.broken.load();
    shared.stop.store(1);
    start_depth(shared);
    for (pid_t w : workers) {
        kill(w, SIGKILL);
        waitpid(w, nullptr, 0);
    }
    for (int j = 0; j < jobs; ++j) {
        result.nodes += shared.nodes[j];
        result.simulated += shared.simulated[j];
    }
    munmap(area.shared, area.bytes);
    if (broken && !result.cleared) {
        result.reason = "a search process stopped (started " + std::to_string(jobs) + ")";
        result.dry = false;
    }
    if (result.reason.empty() && !result.cleared) {
        result.reason = "no clear within " + std::to_string(p.max_updates) + " updates";
        result.dry = true;
    }
    result.seconds = elapsed();
    origin.restore();
    return result;
}

// Each state of the beam keeps up to ten successors of 31 KB each.
constexpr int kWidestBeam = 2400;

std::vector<SearchParams> search_schedule() {
    struct Grain {
        int chunk, beam;
        double spread;
    };
    static const Grain kGrains[] = {
        {3, 500, 0.5}, {5, 800, 0.25}, {4, 600, 0},   {6, 1000, 0.5},
        {4, 1200, 0},  {2, 400, 0.5},  {8, 1500, 0.25}, {3, 1000, 0},
    };
    std::vector<SearchParams> schedule;
    for (const Grain& g : kGrains) {
        SearchParams p;
        p.chunk = g.chunk;
        p.beam = g.beam;
        p.spread = g.spread;
        schedule.push_back(p);
    }
    return schedule;
}

SearchResult search_with_schedule(const StageGoal& goal, const std::vector<SearchParams>& schedule, int jobs,
                                  double seconds, const std::string& label) {
    const auto started = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    SearchResult total;
    total.reason = "no settings to search with";
    // The same setting from the same world runs dry the same way again, so
    // each round after the first doubles every beam (up to kWidestBeam).
    bool widened = true;
    for (std::size_t k = 0; !schedule.empty() && elapsed() < seconds; ++k) {
        SearchParams p = schedule[k % schedule.size()];
        const int round = int(k / schedule.size());
        if (k % schedule.size() == 0) {
            if (!widened) break;
            widened = false;
        }
        // Already searched as wide as it goes.
        if (round > 0 && (p.beam << std::min(round - 1, 8)) >= kWidestBeam) continue;
        p.beam = std::min(kWidestBeam, p.beam << std::min(round, 8));
        widened = true;
        const double left = seconds - elapsed();
        p.jobs = jobs;
        p.seconds = left;
        p.label = label + " (chunk " + std::to_string(p.chunk) + ", beam " + std::to_string(p.beam) + ", spread " +
                  std::to_string(int(p.spread * 100)) + "%)";
        SearchResult r = search_route(goal, p);
        total.nodes += r.nodes;
        total.simulated += r.simulated;
        if (r.cleared) {
            r.nodes = total.nodes;
            r.simulated = total.simulated;
            r.seconds = elapsed();
            r.setting = p.label;
            return r;
        }
        std::fprintf(stderr, "%s: %s\n", p.label.c_str(), r.reason.c_str());
        total.reason = r.reason;
        if (!r.dry) break;
    }
    total.seconds = elapsed();
    return total;
}
