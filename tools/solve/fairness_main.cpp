// pratfall-fairness: how a stage treats a player who does not play its
// solved route exactly. From the recorded route it plays families of
// human-like variations on the null backend (a late start, each jump early
// or late, held shorter or longer, a pause before each jump) and lets the
// player adapt up to three times after a failure. It reports the share that
// clears, the timing window of every jump of the route, and every stranded
// state: no progress for 600 updates with no life lost, which none of a
// fixed family of escapes leaves. Everything is counted, never timed, so
// the same build gives the same report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game.h"
#include "input_script.h"
#include "main.h"
#include "pads.h"
#include "pads_script.h"
#include "platform.h"
#include "route_search.h"
#include "stage_file.h"
#include "stage_files.h"

#ifndef PRATFALL_ROUTES_DIR
#define PRATFALL_ROUTES_DIR "tests/playthrough"
#endif

namespace {

constexpr const char* kUsage =
    "usage: pratfall-fairness [STAGE...] [--json] [--check] [--routes DIR]\n"
    "       pratfall-fairness STAGE --script FILE [--json] [--check]\n"
    "       pratfall-fairness --stage-file FILE [--stage W-S-C] --route FILE [--json] [--check]\n"
    "  STAGE         1-1 1-2 1-3 1-4 2-1 2-2 2-3 2-4 3-1 (default: all nine)\n"
    "  --routes DIR  the solved routes, DIR/W-S.txt (default: the source tree's tests/playthrough)\n"
    "  --script FILE play this input script from the stage's start and report whether it\n"
    "                ends stranded (with the escapes tried), instead of the variations\n"
    "  --stage-file FILE  the section in FILE, as pratfall-solve --stage-file solves it, with\n"
    "                --route FILE the script it wrote (pratfall-solve --stage-file FILE --out FILE)\n"
    "  --json        the report as JSON\n"
    "  --check       exit 1 unless every stage has no stranded state and no window\n"
    "                narrower than 3 updates but at a jump its stage file marks deliberate\n";

constexpr long kStallUpdates = 600;   // no progress this long is a stall
constexpr int kMaxShift = 6;          // jumps moved by 1-6 updates either way
constexpr int kMaxCorrections = 3;    // tries a player adapts after a failure
constexpr int kNarrowestFair = 3;     // the narrowest window the suite accepts
constexpr long kTailUpdates = 1500;   // the route's last buttons held on past its end

// ---- the route as scans -------------------------------------------------

struct Scan {
    std::uint16_t gc = 0;
    std::uint32_t wii = 0;
};
using Scans = std::vector<Scan>;

bool jump_held(const Scan& s) { return (s.gc & PAD_BUTTON_A) || (s.wii & WPAD_BUTTON_2); }
void set_jump(Scan& s, bool on) {
    s.gc = std::uint16_t(on ? s.gc | PAD_BUTTON_A : s.gc & ~PAD_BUTTON_A);
    if (!on) s.wii &= ~WPAD_BUTTON_2;
}

Scans expand(const std::vector<PadRun>& runs) {
    Scans scans;
    for (const PadRun& r : runs) scans.insert(scans.end(), std::size_t(r.count), Scan{r.gc, r.wii});
    return scans;
}

std::vector<PadRun> compress(const Scans& scans, std::size_t from, std::size_t to) {
    std::vector<PadRun> runs;
    for (std::size_t i = from; i < to && i < scans.size(); ++i) {
        if (!runs.empty() && runs.back().gc == scans[i].gc && runs.back().wii == scans[i].wii) ++runs.back().count;
        else runs.push_back(PadRun{1, scans[i].gc, scans[i].wii});
    }
    return runs;
}

// A jump: the scan its button is pressed at and how many scans it is held.
struct Jump {
    long press = 0;
    long hold = 0;
};

std::vector<Jump> jumps_of(const Scans& scans) {
    std::vector<Jump> jumps;
    for (long i = 0; i < long(scans.size()); ++i) {
        if (!jump_held(scans[i]) || (i > 0 && jump_held(scans[i - 1]))) continue;
        long end = i;
        while (end < long(scans.size()) && jump_held(scans[end])) ++end;
        jumps.push_back(Jump{i, end - i});
    }
    return jumps;
}

// The jump's button moved by `shift` scans and held `hold` scans; the
// directions stay as they were at every scan.
Scans with_jump(const Scans& base, const Jump& j, long shift, long hold) {
    Scans s = base;
    for (long i = j.press; i < j.press + j.hold && i < long(s.size()); ++i) set_jump(s[i], false);
    for (long i = std::max(0L, j.press + shift); i < j.press + shift + hold && i < long(s.size()); ++i)
        set_jump(s[i], true);
    return s;
}

Scans with_wait(const Scans& base, long at, long updates) {
    Scans s = base;
    s.insert(s.begin() + at, std::size_t(updates), Scan{});
    return s;
}

// ---- playing a variation and watching it -------------------------------

// How far along the stage the hero is: the section on the stage's way, then
// a goal under way (further with its timer), then the world x.
long long progress(const StageGoal& goal) {
    long long rank = -1;
    for (std::size_t i = 0; i < goal.route.size(); ++i)
        if (goal.route[i] == stc) rank = long(i);
    long long score = rank * 1'000'000'000LL + (ma + fx);
    if (mtype >= 300 && mtype <= 302) score += 500'000'000LL + mtm * 1'000'000LL;
    return score;
}

bool finished(const StageGoal& goal) { return stage_cleared(goal) || ending == 1 || main_ == 2; }

bool life_lost(int lives) { return nokori < lives || mhp <= 0 || mtype == 200 || mtype == 3 || mtype == 2000; }

// A jump a player times by the place, not the clock: it is pressed when the
// hero gets where the route pressed it (`offset` updates later, or earlier
// by the hero's speed, once the player has adapted).
struct Anchor {
    long press = 0, hold = 0; // in the variation's scans
    int section = 0, x = 0;   // where the route pressed it (world units)
    int dir = 0;              // +1 running right, -1 left
    int offset = 0;
};

struct Variation {
    Scans scans;
    long branch = 0;            // the first scan that differs from the route
    std::vector<Anchor> anchors; // the jumps after the change, in order
};

enum class End { cleared, lost, stalled };

struct Run {
    End end = End::stalled;
    long long best = 0;
    int anchors_fired = 0;       // when the last progress was made (or the life lost)
    int reached = 0;             // anchors fired in all: the jumps the hero came to alive
    long scans_played = 0;
    std::vector<PadRun> played;  // every scan from the start of the stage
    std::unique_ptr<RunStateHandle> stall_state;
};

// The pads read what the driver chose for the update; a screen that waits
// for a button inside the update gets nothing, then the remote's A.
struct Drive {
    Scan held;
    long update_first_scan = 0;
    long last_scan = -1;
    std::vector<PadRun>* played = nullptr;
} drive;

PadRun driven_scan(long scan) {
    PadRun r{1, 0, 0};
    const long into = scan - drive.update_first_scan;
    if (into == 0) r = PadRun{1, drive.held.gc, drive.held.wii};
    else if (into % 2 == 0) r.wii = WPAD_BUTTON_A;
    if (scan > drive.last_scan) {
        drive.last_scan = scan;
        if (drive.played) drive.played->push_back(r);
    }
    return r;
}

constexpr long kApproach = 40; // scans before its press in which a jump is looked out for
constexpr int kBlocked = 8;    // updates without moving on that make a waiting player jump

struct Playing {
    const StageGoal* goal;
    int lives;
};

// Plays the variation from the current world, which must be the route's
// world after `from` scans, until the stage is cleared, a life is lost or
// nothing moves on for kStallUpdates.
Run drive_from(const Playing& p, const Variation& v, long from, long long best, const Scans& prefix,
               bool keep_stall_state) {
    Run run;
    run.best = best;
    run.played = compress(prefix, 0, std::size_t(from));
    std::vector<PadRun> played;
    drive.played = &played;
    drive.last_scan = pads_state().gc_scans - 1;
    pads_use_source(driven_scan);
    Scan tail = v.scans.empty() ? Scan{} : v.scans.back();
    set_jump(tail, false);
    long tau = from, updates = 0, last_progress = 0, counted = 0;
    std::size_t next = 0;
    while (next < v.anchors.size() && v.anchors[next].press < from) ++next;
    int stuck = 0, last_x = ma + fx, section = stc;
    const long cap = long(v.scans.size()) - from + kTailUpdates;
    for (; updates < cap + kStallUpdates; ++updates) {
        auto at = [&](long i) { return i < long(v.scans.size()) ? v.scans[std::size_t(i)] : tail; };
        Scan out = at(tau);
        bool wait_here = false;
        if (next < v.anchors.size() && tau >= v.anchors[next].press - kApproach) {
            const Anchor& a = v.anchors[next];
            const int x = ma + fx, speed = std::max(100, std::abs(mc));
            const int lead = a.offset < 0 ? -a.offset * speed : 0;
            // Before the route's press the hero must come to the place; after
            // it, being there or past it is enough.
            const int place = a.dir > 0 ? a.x - lead : a.x + lead;
            const bool past = a.dir > 0 ? x >= place : x <= place;
            const bool was_short = a.dir > 0 ? last_x < place : last_x > place;
            bool met = stc == a.section && past && (tau >= a.press || was_short);
            if (met && a.offset > 0 && counted < a.offset) {
                ++counted;
                met = false;
            }
            stuck = tau >= a.press && x == last_x ? stuck + 1 : 0;
            if (met || stuck >= kBlocked) {
                tau = a.press;
                out = at(tau);
                ++next;
                counted = 0;
                stuck = 0;
            } else if (tau >= a.press) {
                out = at(a.press);
                set_jump(out, false);
                wait_here = true;
            }
        }
        last_x = ma + fx;
        run.reached = std::max(run.reached, int(next));
        drive.held = out;
        drive.update_first_scan = pads_state().gc_scans;
        Mainprogram();
        const long consumed = pads_state().gc_scans - drive.update_first_scan;
        if (!wait_here) tau += consumed;
        if (finished(*p.goal)) {
            run.end = End::cleared;
            break;
        }
        if (life_lost(p.lives)) {
            run.end = End::lost;
            run.anchors_fired = int(next);
            break;
        }
        const long long now = progress(*p.goal);
        // Into another section (a room, back from it) counts as moving on,
        // and the way on is measured afresh from there.
        if (now > run.best || stc != section) {
            run.best = stc != section ? now : std::max(run.best, now);
            section = stc;
            last_progress = updates;
            run.anchors_fired = int(next);
        }
        if (updates - last_progress >= kStallUpdates) {
            run.end = End::stalled;
            if (keep_stall_state) {
                run.stall_state = std::make_unique<RunStateHandle>();
                run.stall_state->save();
            }
            break;
        }
    }
    drive.played = nullptr;
    for (const PadRun& r : played) {
        if (!run.played.empty() && run.played.back().gc == r.gc && run.played.back().wii == r.wii)
            run.played.back().count += r.count;
        else
            run.played.push_back(r);
    }
    run.scans_played = 0;
    for (const PadRun& r : run.played) run.scans_played += r.count;
    return run;
}

// The fixed family of escapes a stuck player tries: a pause, then running
// either way, not jumping, tapping the jump or holding it; walking a little
// and crouching (into a pipe); and a run-up (back, then on).
std::vector<Scans> escape_family() {
    std::vector<Scans> family;
    const std::uint16_t kLeft = PAD_BUTTON_LEFT, kRight = PAD_BUTTON_RIGHT, kJump = PAD_BUTTON_A;
    for (long wait : {0L, 120L, 300L, 500L}) {
        for (std::uint16_t dir : {kRight, kLeft}) {
            for (int style = 0; style < 3; ++style) {
                Scans s(std::size_t(wait), Scan{});
                const int period = style == 2 ? 30 : 24, held = style == 2 ? 14 : 3;
                for (int k = 0; k < 30; ++k)
                    for (int u = 0; u < period; ++u)
                        s.push_back(Scan{std::uint16_t(dir | (style > 0 && u < held ? kJump : 0)), 0});
                family.push_back(s);
            }
        }
        if (wait == 0)
            for (std::uint16_t dir : {kRight, kLeft})
                for (int hop = 0; hop < 2; ++hop)
                    for (long walk = 0; walk <= 60; walk += 2) {
                        // Up onto a pipe with the jump held at first, or along the floor.
                        Scans down(20, Scan{}); // on the ground first, so the jump takes
                        for (long u = 0; u < walk; ++u)
                            down.push_back(Scan{std::uint16_t(dir | (hop && u < 14 ? kJump : 0)), 0});
                        down.insert(down.end(), 30, Scan{}); // come to a stop first
                        down.insert(down.end(), 60, Scan{PAD_BUTTON_DOWN, 0});
                        family.push_back(down);
                    }
        Scans back(std::size_t(wait), Scan{});
        back.insert(back.end(), 40, Scan{kLeft, 0});
        for (int k = 0; k < 25; ++k)
            for (int u = 0; u < 24; ++u) back.push_back(Scan{std::uint16_t(kRight | (u < 10 ? kJump : 0)), 0});
        family.push_back(back);
    }
    return family;
}

// Whether any escape of the family leaves the stall: the stage cleared, a
// life lost (the game takes the hero back by itself), progress made, or a
// way into another section (a pipe) taken.
bool escapes(const Playing& p, const RunStateHandle& stall, long long best) {
    static const std::vector<Scans> family = escape_family();
    for (const Scans& pattern : family) {
        stall.restore();
        bool out = false;
        const int section = stc;
        play_scans(compress(pattern, 0, pattern.size()), 0, [&] {
            out = finished(*p.goal) || life_lost(p.lives) || progress(*p.goal) > best || stc != section ||
                  mtype == 100;
            return out;
        });
        if (out) return true;
    }
    return false;
}

// ---- one stage ----------------------------------------------------------

struct Stranded {
    std::string where;
    std::string script;
};

struct Obstacle {
    int jump = 0;       // 1-based, in the route
    int section = 0;
    int x_px = 0;       // the hero's world x when the route presses the jump
    int lo = 0, hi = 0; // the window: press offsets around the route's that still clear
    bool deliberate = false;
    std::string why;
};

struct StageReport {
    std::string name;
    int variations = 0, cleared = 0, first_try = 0;
    bool anchored = true; // the route replays with every jump timed by the place
    bool script = false;  // one script played (--script), not the route's variations
    std::vector<Obstacle> obstacles;
    std::vector<Stranded> stranded;
    std::string error;
};

struct Mark {
    int section, from_px, to_px;
    std::string why;
};

// "# deliberate A-B px: why" in a stage file marks the jumps the route
// presses with the hero between A and B px (world x) as narrow on purpose.
// The reason runs on over the comment lines that follow, up to a blank one.
void read_marks(const std::string& text, int section, std::vector<Mark>& marks) {
    std::istringstream lines(text);
    bool in_reason = false;
    for (std::string line; std::getline(lines, line);) {
        int a = 0, b = 0, used = 0;
        if (std::sscanf(line.c_str(), " # deliberate %d-%d px:%n", &a, &b, &used) == 2 && used > 0) {
            const std::size_t from = line.find_first_not_of(' ', std::size_t(used));
            marks.push_back(Mark{section, a, b, from == std::string::npos ? "" : line.substr(from)});
            in_reason = true;
            continue;
        }
        const std::size_t hash = line.find_first_not_of(' ');
        const std::size_t words = line.find_first_not_of("# ", hash);
        if (in_reason && hash != std::string::npos && line[hash] == '#' && words != std::string::npos)
            marks.back().why += " " + line.substr(words);
        else
            in_reason = false;
    }
}

// The marks of every embedded file of the stage.
std::vector<Mark> deliberate_marks(int world, int stage) {
    std::vector<Mark> marks;
    for (const StageFile* f = stage_files; f->section; ++f) {
        int w = 0, s = 0, c = 0;
        if (std::sscanf(f->section, "%d-%d-%d", &w, &s, &c) == 3 && w == world && s == stage)
            read_marks(std::string(reinterpret_cast<const char*>(f->text), f->size), c, marks);
    }
    return marks;
}

class StageTrial {
public:
    // power_on: the world as the game starts, which every recorded run
    // starts from; first: the section the run starts in.
    StageTrial(const std::string& name, const StageGoal& goal, Scans route, const RunStateHandle& power_on,
               SectionChoice first, std::vector<Mark> marks)
        : name_(name), goal_(goal), route_(std::move(route)), jumps_(jumps_of(route_)), power_on_(power_on),
          first_(first), marks_(std::move(marks)) {}

    StageReport run();
    // Plays a script from the stage's start; a stranded end is reported.
    StageReport check_script(const Scans& script);

private:
    void start() {
        power_on_.restore();
        start_section(first_.world, first_.stage, first_.section);
    }
    Playing playing() const { return Playing{&goal_, lives_}; }
    void base_replay();
    std::size_t snapshot_for(long branch) const;
    // The anchors of the route's jumps from `first` on, with their presses
    // moved by `moved` scans (a pause inserted before them).
    std::vector<Anchor> anchors_from(std::size_t first, long moved) const;
    Run attempt(const Variation& v, bool keep_stall_state);
    struct Result {
        bool cleared = false;   // with up to kMaxCorrections corrections
        bool first_try = false; // without any
        bool passed = false;    // on the first try the hero came alive to the next jump, or cleared
    };
    Result trial(Variation v);
    void note_if_stranded(Run& run);

    std::string name_;
    StageGoal goal_;
    Scans route_;
    std::vector<Jump> jumps_;
    const RunStateHandle& power_on_;
    SectionChoice first_;
    std::vector<Mark> marks_;
    int lives_ = 2;
    // Snapshots of the route's own replay: at scan 0 and before each jump.
    std::vector<std::pair<long, std::unique_ptr<RunStateHandle>>> snapshots_;
    std::vector<long long> best_at_;      // progress made before each snapshot
    std::vector<long> landing_;           // per jump: where the hero first stood after the jump before
    std::vector<std::pair<int, int>> at_; // per jump: section and world x (units) at its press
    std::vector<int> dir_;                // per jump: the way the hero comes to it (0: standing)
    StageReport report_;
    std::set<std::tuple<int, int, int, int>> stranded_seen_;
};

long branch_of(const Jump& j, long landing) { return std::max(0L, std::min(j.press - kMaxShift, landing)); }

void StageTrial::base_replay() {
    start();
    lives_ = nokori;
    // Where the hero stood and where it was, scan by scan, along the route.
    std::vector<int> standing(route_.size() + 1, 0);
    std::vector<std::pair<int, int>> place(route_.size() + 1, {0, 0});
    {
        RunStateHandle origin;
        origin.save();
        const long first = pads_state().gc_scans;
        standing[0] = mzimen;
        place[0] = {stc, ma + fx};
        play_scans(compress(route_, 0, route_.size()), 0, [&] {
            const long at = pads_state().gc_scans - first;
            if (at >= 0 && at <= long(route_.size())) {
                standing[std::size_t(at)] = mzimen;
                place[std::size_t(at)] = {stc, ma + fx};
            }
            return finished(goal_);
        });
        origin.restore();
    }
    long previous_release = 0;
    for (const Jump& j : jumps_) {
        long land = j.press;
        for (long i = previous_release; i < j.press; ++i)
            if (standing[std::size_t(i)]) {
                land = i;
                break;
            }
        landing_.push_back(land);
        at_.push_back(place[std::size_t(j.press)]);
        // The way the hero comes to the jump, from where it was a moment before.
        const auto& before = place[std::size_t(std::max(0L, j.press - 8))];
        const auto& now = place[std::size_t(j.press)];
        dir_.push_back(before.first != now.first ? 0 : now.second > before.second ? 1 : now.second < before.second ? -1 : 0);
        previous_release = j.press + j.hold;
    }
    // Snapshots at scan 0 and at every jump's branch point, in order.
    std::vector<long> points{0};
    for (std::size_t k = 0; k < jumps_.size(); ++k) points.push_back(branch_of(jumps_[k], landing_[k]));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    start();
    long long best = progress(goal_);
    long done = 0;
    for (long point : points) {
        const long first = pads_state().gc_scans;
        if (point > done)
            play_scans(compress(route_, std::size_t(done), std::size_t(point)), 0, [&] {
                best = std::max(best, progress(goal_));
                return false;
            });
        done += pads_state().gc_scans - first;
        auto snap = std::make_unique<RunStateHandle>();
        snap->save();
        snapshots_.emplace_back(done, std::move(snap));
        best_at_.push_back(best);
    }
}

std::size_t StageTrial::snapshot_for(long branch) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i < snapshots_.size(); ++i)
        if (snapshots_[i].first <= branch) found = i;
    return found;
}

std::vector<Anchor> StageTrial::anchors_from(std::size_t first, long moved) const {
    std::vector<Anchor> anchors;
    if (!report_.anchored) return anchors;
    for (std::size_t k = first; k < jumps_.size(); ++k)
        if (dir_[k] != 0)
            anchors.push_back(Anchor{jumps_[k].press + moved, jumps_[k].hold, at_[k].first, at_[k].second, dir_[k], 0});
    return anchors;
}

Run StageTrial::attempt(const Variation& v, bool keep_stall_state) {
    const std::size_t snap = snapshot_for(v.branch);
    snapshots_[snap].second->restore();
    return drive_from(playing(), v, snapshots_[snap].first, best_at_[snap], route_, keep_stall_state);
}

void StageTrial::note_if_stranded(Run& run) {
    if (run.end != End::stalled || !run.stall_state) return;
    if (escapes(playing(), *run.stall_state, run.best)) return;
    run.stall_state->restore();
    const auto key = std::make_tuple(int(stc), (ma + fx) / 2900, mb / 2900, int(mtype));
    if (!stranded_seen_.insert(key).second) return;
    char where[160];
    std::snprintf(where, sizeof where, "%d-%d-%d at %d px, %d px down, state %d, after %ld updates", sta, stb,
                  stc, (ma + fx) / 100, mb / 100, mtype, run.scans_played);
    report_.stranded.push_back(Stranded{where, "# " + name_ + ": stranded; replay with --stage " + name_ +
                                                   "-0\n" + format_input_script(run.played)});
}

StageTrial::Result StageTrial::trial(Variation v) {
    Run run = attempt(v, true);
    if (run.end == End::cleared) return {true, true, true};
    const bool passed = run.reached >= 1;
    note_if_stranded(run);
    // The player adapts the last jump before the failure (or the one before
    // it): the first change, in a fixed order, that gets further.
    for (int correction = 0; correction < kMaxCorrections; ++correction) {
        bool adapted = false;
        // The jump the hero was coming to when it failed, then the last three
        // it took.
        for (int k = std::min(run.anchors_fired, int(v.anchors.size()) - 1); k >= 0 && k >= run.anchors_fired - 3 && !adapted; --k) {
            const Anchor a = v.anchors[std::size_t(k)];
            std::vector<std::pair<int, long>> changes;
            for (int s = 1; s <= kMaxShift; ++s) {
                changes.push_back({a.offset - s, a.hold});
                changes.push_back({a.offset + s, a.hold});
            }
            for (long h : {a.hold + 3, a.hold + 6, std::max(1L, a.hold - 2)}) changes.push_back({a.offset, h});
            for (const auto& [offset, hold] : changes) {
                Variation changed = v;
                Anchor& c = changed.anchors[std::size_t(k)];
                changed.scans = with_jump(v.scans, Jump{a.press, a.hold}, 0, hold);
                c.offset = offset;
                c.hold = hold;
                Run again = attempt(changed, true);
                if (again.end == End::cleared) return {true, false, passed};
                if (again.best > run.best) {
                    note_if_stranded(again);
                    v = std::move(changed);
                    run = std::move(again);
                    adapted = true;
                    break;
                }
            }
        }
        if (!adapted) break;
    }
    return {false, false, passed};
}

StageReport StageTrial::run() {
    report_ = StageReport{};
    report_.name = name_;
    base_replay();
    // The route as a player plays it, every jump timed by the place.
    report_.anchored = true;
    Variation as_played{route_, 0, anchors_from(0, 0)};
    if (attempt(as_played, false).end != End::cleared) report_.anchored = false;
    auto count = [&](Result r) {
        ++report_.variations;
        report_.cleared += r.cleared;
        report_.first_try += r.first_try;
        return r;
    };
    for (long delay = 5; delay <= 60; delay += 5)
        count(trial(Variation{with_wait(route_, 0, delay), 0, anchors_from(0, delay)}));
    for (std::size_t k = 0; k < jumps_.size(); ++k) {
        const Jump& j = jumps_[k];
        const long branch = branch_of(j, landing_[k]);
        Obstacle o;
        o.jump = int(k) + 1;
        o.section = at_[k].first;
        o.x_px = at_[k].second / 100;
        // The window: the presses around the route's that get the hero over
        // this jump's obstacle, alive to the next jump (or to the clear).
        std::vector<bool> clears(2 * kMaxShift + 1, false);
        clears[kMaxShift] = true; // the route itself
        for (long s = -kMaxShift; s <= kMaxShift; ++s)
            if (s != 0)
                clears[std::size_t(s + kMaxShift)] =
                    count(trial(Variation{with_jump(route_, j, s, j.hold), branch, anchors_from(k + 1, 0)})).passed;
        while (o.lo > -kMaxShift && clears[std::size_t(o.lo - 1 + kMaxShift)]) --o.lo;
        while (o.hi < kMaxShift && clears[std::size_t(o.hi + 1 + kMaxShift)]) ++o.hi;
        for (long h : {-2L, -1L, 1L, 2L, 4L, 6L})
            if (j.hold + h >= 1)
                count(trial(Variation{with_jump(route_, j, 0, j.hold + h), branch, anchors_from(k + 1, 0)}));
        for (long wait : {15L, 30L, 60L, 90L})
            count(trial(Variation{with_wait(route_, landing_[k], wait), landing_[k], anchors_from(k, wait)}));
        for (const Mark& m : marks_)
            if (m.section == o.section && o.x_px >= m.from_px && o.x_px <= m.to_px) {
                o.deliberate = true;
                o.why = m.why;
            }
        report_.obstacles.push_back(o);
    }
    return report_;
}

StageReport StageTrial::check_script(const Scans& script) {
    report_ = StageReport{};
    report_.name = name_;
    report_.script = true;
    start();
    lives_ = nokori;
    snapshots_.clear();
    best_at_.clear();
    auto snap = std::make_unique<RunStateHandle>();
    snap->save();
    snapshots_.emplace_back(0, std::move(snap));
    best_at_.push_back(progress(goal_));
    Run run = attempt(Variation{script, 0, {}}, true);
    report_.variations = 1;
    report_.cleared = report_.first_try = run.end == End::cleared;
    note_if_stranded(run);
    return report_;
}

// ---- the report ---------------------------------------------------------

int window_width(const Obstacle& o) { return o.hi - o.lo + 1; }

bool fair(const StageReport& r) {
    if (!r.error.empty() || !r.stranded.empty()) return false;
    for (const Obstacle& o : r.obstacles)
        if (!o.deliberate && window_width(o) < kNarrowestFair) return false;
    return true;
}

std::string percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", whole ? 100.0 * part / whole : 0.0);
    return text;
}

std::string offsets(const Obstacle& o) {
    char text[48];
    std::snprintf(text, sizeof text, "%+d..%+d (%d%s)", o.lo, o.hi, window_width(o),
                  o.lo == -kMaxShift && o.hi == kMaxShift ? " or more" : "");
    return text;
}

void print_text(const StageReport& r) {
    if (!r.error.empty()) {
        std::printf("%s: %s\n", r.name.c_str(), r.error.c_str());
        return;
    }
    if (r.script)
        std::printf("%s: the script %s, %zu stranded\n", r.name.c_str(),
                    r.cleared ? "clears the stage" : "does not clear the stage by itself",
                    r.stranded.size());
    else std::printf("%s: %d variations, %d clear (%s; %s on the first try), %zu stranded%s\n", r.name.c_str(),
                r.variations, r.cleared, percent(r.cleared, r.variations).c_str(),
                percent(r.first_try, r.variations).c_str(), r.stranded.size(),
                r.anchored ? "" : " (jumps timed by the clock: the route does not replay timed by the place)");
    if (!r.obstacles.empty()) std::printf("  %-6s %-8s %8s  %s\n", "jump", "section", "at px", "window in updates");
    for (const Obstacle& o : r.obstacles)
        std::printf("  %-6d %-8d %8d  %s%s%s\n", o.jump, o.section, o.x_px, offsets(o).c_str(),
                    o.deliberate ? "  deliberate: " : "", o.deliberate ? o.why.c_str() : "");
    for (const Stranded& s : r.stranded) {
        std::printf("  stranded: %s\n", s.where.c_str());
        std::istringstream lines(s.script);
        for (std::string line; std::getline(lines, line);) std::printf("    %s\n", line.c_str());
    }
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else out += c;
    }
    return out + "\"";
}

std::string json_of(const StageReport& r) {
    std::string j = "{\"stage\":" + json_string(r.name);
    if (!r.error.empty()) return j + ",\"error\":" + json_string(r.error) + "}";
    j += ",\"variations\":" + std::to_string(r.variations) + ",\"cleared\":" + std::to_string(r.cleared) +
         ",\"first_try\":" + std::to_string(r.first_try) + ",\"fair\":" + (fair(r) ? "true" : "false") +
         ",\"obstacles\":[";
    for (std::size_t i = 0; i < r.obstacles.size(); ++i) {
        const Obstacle& o = r.obstacles[i];
        j += std::string(i ? "," : "") + "{\"jump\":" + std::to_string(o.jump) + ",\"section\":" +
             std::to_string(o.section) + ",\"x_px\":" + std::to_string(o.x_px) + ",\"from\":" +
             std::to_string(o.lo) + ",\"to\":" + std::to_string(o.hi) + ",\"width\":" +
             std::to_string(window_width(o)) + ",\"deliberate\":" + (o.deliberate ? "true,\"why\":" + json_string(o.why) : std::string("false")) + "}";
    }
    j += "],\"stranded\":[";
    for (std::size_t i = 0; i < r.stranded.size(); ++i)
        j += std::string(i ? "," : "") + "{\"where\":" + json_string(r.stranded[i].where) +
             ",\"script\":" + json_string(r.stranded[i].script) + "}";
    return j + "]}";
}

bool read_script(const std::string& path, Scans& scans, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<PadRun> runs;
    ScriptError e;
    if (!parse_input_script(text.str(), runs, e)) {
        error = path + ":" + std::to_string(e.line) + ": " + e.reason;
        return false;
    }
    scans = expand(runs);
    return true;
}

struct Options {
    std::vector<std::string> stages;
    std::string routes = PRATFALL_ROUTES_DIR, script;
    std::string stage_file, file_stage, route; // --stage-file, --stage, --route
    bool json = false, check = false;
};

int usage_error(const std::string& message) {
    std::fprintf(stderr, "pratfall-fairness: %s\nTry 'pratfall-fairness --help'.\n", message.c_str());
    return 2;
}

int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return -1;
        if (arg == "--json") o.json = true;
        else if (arg == "--check") o.check = true;
        else if (arg == "--routes" || arg == "--script" || arg == "--stage-file" || arg == "--stage" ||
                 arg == "--route") {
            if (i + 1 >= argc || !*argv[i + 1]) return usage_error("option " + arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--routes") o.routes = value;
            else if (arg == "--script") o.script = value;
            else if (arg == "--stage-file") o.stage_file = value;
            else if (arg == "--stage") o.file_stage = value;
            else o.route = value;
        } else if (arg.rfind("--", 0) == 0) {
            return usage_error("unknown option '" + arg + "'");
        } else {
            StageGoal goal;
            if (!stage_goal_for(arg, false, goal))
                return usage_error("no stage '" + arg + "' (1-1 1-2 1-3 1-4 2-1 2-2 2-3 2-4 3-1)");
            o.stages.push_back(arg);
        }
    }
    if (!o.stage_file.empty()) {
        if (!o.stages.empty()) return usage_error("--stage-file tries the file's own section, not a stage too");
        if (o.route.empty() && o.script.empty())
            return usage_error("--stage-file needs --route FILE (pratfall-solve --stage-file FILE --out FILE)");
        return 0;
    }
    if (!o.file_stage.empty() || !o.route.empty()) return usage_error("--stage and --route go with --stage-file");
    if (!o.script.empty() && o.stages.size() != 1) return usage_error("--script goes with one stage");
    if (o.stages.empty()) o.stages = solvable_stages();
    return 0;
}

// Stands the file in for its section and finds what its way out is, as the
// solver does; returns 0 or the exit status of a bad file or command line.
int section_from_file(const Options& o, SectionChoice& first, StageGoal& goal, std::vector<Mark>& marks) {
    SectionChoice stage;
    char tail = 0;
    if (!o.file_stage.empty() &&
        (std::sscanf(o.file_stage.c_str(), "%d-%d-%d%c", &stage.world, &stage.stage, &stage.section, &tail) != 3 ||
         stage.name() != o.file_stage))
        return usage_error("bad value '" + o.file_stage + "' for --stage: W-S-C");
    std::vector<std::string> errors;
    if (!load_stage_file(o.stage_file, o.file_stage.empty() ? nullptr : &stage, first, errors)) {
        for (const std::string& line : errors) std::fprintf(stderr, "%s\n", line.c_str());
        return 2;
    }
    start_section(first.world, first.stage, first.section);
    if (!section_goal_for_next_build(false, goal))
        return usage_error("section " + first.name() + " belongs to no stage the solver knows");
    std::ifstream in(o.stage_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    read_marks(text.str(), first.section, marks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int status = parse(argc, argv, o)) {
        if (status < 0) std::fputs(kUsage, stdout);
        return status < 0 ? 0 : status;
    }
    if (!boot_for_search("pratfall-fairness", false)) return 1;
    RunStateHandle power_on;
    power_on.save();

    // What to try: the stages by name, or the one section of --stage-file.
    struct Subject {
        std::string name, path;
        StageGoal goal;
        SectionChoice first;
        std::vector<Mark> marks;
    };
    std::vector<Subject> subjects;
    if (!o.stage_file.empty()) {
        Subject one;
        if (int status = section_from_file(o, one.first, one.goal, one.marks)) return status;
        one.name = one.first.name() + " from " + o.stage_file;
        one.path = o.script.empty() ? o.route : o.script;
        subjects.push_back(one);
    }
    for (const std::string& name : o.stages) {
        Subject one;
        one.name = name;
        stage_goal_for(name, false, one.goal);
        one.first = SectionChoice{one.goal.world, one.goal.stage, 0};
        one.marks = deliberate_marks(one.goal.world, one.goal.stage);
        one.path = o.script.empty() ? o.routes + "/" + name + ".txt" : o.script;
        subjects.push_back(one);
    }
    std::vector<StageReport> reports;
    bool all_fair = true, unreadable = false;
    for (const Subject& subject : subjects) {
        const std::string& name = subject.name;
        Scans scans;
        std::string problem;
        StageReport r;
        if (!read_script(subject.path, scans, problem)) {
            r.name = name;
            r.error = problem;
            unreadable = true;
        } else {
            StageTrial trial(name, subject.goal, scans, power_on, subject.first, subject.marks);
            r = o.script.empty() ? trial.run() : trial.check_script(scans);
        }
        all_fair = all_fair && fair(r);
        if (!o.json) {
            print_text(r);
            std::fflush(stdout);
        }
        reports.push_back(std::move(r));
    }
    if (o.json) {
        std::string j = "{\"stages\":[";
        for (std::size_t i = 0; i < reports.size(); ++i) j += (i ? "," : "") + json_of(reports[i]);
        std::printf("%s]}\n", j.c_str());
    }
    if (unreadable) return 2;
    return o.check && !all_fair ? 1 : 0;
}
