#include "stage_lint.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "game.h"
#include "game_codes.h"
#include "game/messages.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "input_script.h"
#include "loadg.h"
#include "main.h"
#include "pads_script.h"
#include "stage_file.h"
#include "system.h"

namespace stage_lint {
namespace {
constexpr int kParked = -9000000; // an empty slot after the stage reset
constexpr int kBlockSize = 3000;  // every block is 30 x 30 px
constexpr int kCellPitch = 2900, kRowZeroTop = -1200;

constexpr int kDying = hero::kDying, kPoleSlide = hero::kGoalPole, kGoalItemWalk = hero::kGoalItem,
              kFinalGoalWalk = hero::kGoalObject;
constexpr int kGoalPole = 300, kMidpointFlag = 500, kEventTrigger = 102;
constexpr int kCameraStop = 20, kFinalGoal = 30; // variants of the event trigger
constexpr int kGoalItem = 140, kMessageBlock = 300;

std::string px(int units) { return std::to_string(units / 100) + " px"; }

void updates(int n) {
    for (int i = 0; i < n; ++i) Mainprogram();
}

// The pads play this input script from now on.
void press(const char* script) {
    std::vector<PadRun> runs;
    ScriptError e;
    parse_input_script(script, runs, e); // the lint's own scripts, all well formed
    pads_use_script(runs);
}

// A long floor of plain blocks and the hero standing on it, nothing else.
void open_floor() {
    constexpr int kFloorY = 360, kColumns = 80, kPlainBlock = 5;
    reset_world();
    stagecls();
    main_ = 1;
    zxon = 1;
    stagecolor = 1;
    mrzimen = 0;
    scrollx = 1000000;
    ma = 5600, mb = 32000, mc = 0, md = 0;
    mnobia = 3000, mnobib = 3600;
    mhp = 1, mmuki = 1, mtype = 0;
    for (int c = 0; c < kColumns; ++c) tyobi(c * 30, kFloorY, kPlainBlock);
    updates(6); // drop onto the floor
}

}  // namespace

void reset_world() {
    world_reset_to_start();
    pads_reset();
    pads_use_script({});
    platform_rand_reset();
}

void Section::fault(Faults& out, int line, std::string reason) const {
    out.push_back({file, line, std::move(reason)});
}

int Section::line_of(const int* x_field, int slot, int y) const {
    const FieldWrite* placed = placement_of(*data, x_field, slot);
    if (placed && x_field[slot] == placed->value) return placed->line;
    return row_line(*data, (y - kRowZeroTop) / kCellPitch);
}

// The section as the game's stage start builds it.
void build_catalogue_section(const CatalogueEntry& e, int midpoints) {
    reset_world();
    sta = e.world;
    stb = e.stage;
    stc = e.sections[0]; // 2-4-0's back entrances only start the hero further in
    stagepoint = 0;
    tyuukan = midpoints;
    // A section whose music has no sound stops the game on the missing-sound
    // screen until START, as a player would press it.
    press("1 start\n");
    stage_start();
    press("");
    main_ = 1;
}

// The farthest the view moves in one update: the hero's top walking speed,
// walked out on an open floor so that it comes from the game's own motion.
int camera_push() {
    static const int push = [] {
        open_floor();
        press("150 right\n");
        int most = 0;
        for (int i = 0; i < 150; ++i) {
            const int before = fx;
            updates(1);
            most = std::max(most, fx - before);
        }
        return most;
    }();
    return push;
}


Span Reach::hero() const { return {view_first, view_last + fxmax - mnobia}; }

Reach reach_of(const Section& s) {
    const int push = camera_push();
    s.build(0);
    const int flags = int(std::count(stype, stype + T_TRAP, kMidpointFlag));
    int first = fx, latest = fx;
    for (int reached = 1; reached <= flags; ++reached) {
        s.build(reached);
        first = std::min(first, fx);
        latest = std::max(latest, fx);
    }
    s.build(0);
    Reach r{first, scrollx, 0};
    // A camera stop across the whole height cannot be passed by; the hero
    // pushing the view touches it with the view this far on.
    for (int t = 0; t < T_TRAP; ++t)
        if (stype[t] == kEventTrigger && sxtype[t] == kCameraStop && sb[t] <= 0 &&
            sb[t] + sd[t] >= fymax && sa[t] < r.camera_stop_x) {
            r.camera_stop_x = sa[t];
            r.view_stop = std::min(r.view_stop, sa[t] + kTouchInset - mnobia - mascrollmax);
        }
    r.view_last = std::max(latest, first < r.view_stop ? r.view_stop + push : first);
    r.view_stop = std::max(r.view_stop, first);
    return r;
}

// Rule 1. A spawner fires the first time its point is inside the view
// stretched 40 px to the right and the enemy's width to the left, and no
// more than 90 px above or 40 px below it; a spawner that no reachable view
// position brings inside never puts its enemy into the stage.

// The view's left edges from which spawner t fires.
Span spawner_view(int t) {
    return {ba[t] - fxmax - kSpawnRight, ba[t] + enemy_hitbox_width(btype[t])};
}
bool spawner_height_seen(int t) {
    const int y = bb[t] - fy;
    return -kSpawnAbove <= y && y <= fymax + kSpawnBelow;
}

void spawners_in_view(const Section& s, const Reach& r, Faults& out) {
    for (int t = 0; t < T_SPAWN; ++t) {
        if (ba[t] == kParked) continue;
        const Span view = spawner_view(t);
        const std::string what = "spawner " + std::to_string(t) + " at " + px(ba[t]);
        const int line = s.line_of(ba, t, bb[t]);
        if (!spawner_height_seen(t))
            s.fault(out, line,
                    what + " is never within reach of the view: it stands " + px(bb[t]) +
                        " down, outside " + px(-kSpawnAbove) + " to " + px(fymax + kSpawnBelow));
        else if (view.first > r.view_last)
            s.fault(out, line,
                    what + " is never within reach of the view (the view's left edge stops near " +
                        px(r.view_stop) + ")");
        else if (view.last < r.view_first)
            s.fault(out, line, what + " lies behind the view, which starts at " + px(r.view_first));
    }
}

// Rule 3. The trap objects that fire when the hero passes a band of x, and
// the insets from each side that the hero's box must pass: most fire on a
// touch; a falling ceiling waits for the hero under it (variants 1 and 2
// wait for other objects instead), a dropping floor for the hero over its
// middle. A band out of the hero's reach is a trap that never springs.
const std::vector<Band>& trigger_bands() {
    static const std::vector<Band> bands = {
    {51, 0, 3200, 200, "falling ceiling"},
    {51, 10, 1200, 200, "falling ceiling"},
    {51, 3, 2900, 200, "falling ceiling"},
    {51, 4, 2900, 200, "falling ceiling"},
    {52, kAnyVariant, 2200, 2700, "dropping floor"},
    {100, kAnyVariant, kTouchInset, kTouchInset, "rising-enemy trigger"},
    {101, kAnyVariant, kTouchInset, kTouchInset, "falling-enemy trigger"},
    {102, kAnyVariant, kTouchInset, kTouchInset, "event trigger"},
    {103, kAnyVariant, kTouchInset, kTouchInset, "bullet trigger"},
    {104, kAnyVariant, kTouchInset, kTouchInset, "bullet-volley trigger"},
    {105, kAnyVariant, kTouchInset, kTouchInset, "gap widener"},
    {kGoalPole, kAnyVariant, kTouchInset, kTouchInset, "goal pole"},
    {kMidpointFlag, kAnyVariant, kTouchInset, kTouchInset, "midpoint flag"},
    };
    return bands;
}

namespace {
const Band* band_of(int s) {
    for (const Band& b : trigger_bands())
        if (b.kind == stype[s] && (b.variant == kAnyVariant || b.variant == sxtype[s])) return &b;
    return nullptr;
}
}  // namespace
// The hero's left edges, world x, at which trap object s fires.
Span hero_band(int s, const Band& b) {
    return {sa[s] + b.left - mnobia + 1, sa[s] + sc[s] - b.right - 1};
}

void triggers_in_reach(const Section& s, const Reach& r, Faults& out) {
    const Span hero = r.hero();
    for (int t = 0; t < T_TRAP; ++t) {
        const Band* b = band_of(t);
        if (!b || sa[t] == kParked) continue;
        const Span band = hero_band(t, *b);
        const std::string what = "trap " + std::to_string(t) + " (" + b->name + ") at " + px(sa[t]);
        const int line = s.line_of(sa, t, sb[t]);
        if (band.first > band.last)
            s.fault(out, line,
                    what + " can never fire: it is too narrow for the hero to pass into it");
        else if (band.first > hero.last)
            s.fault(out, line,
                    what + " fires only for a hero past " + px(band.first) +
                        ", beyond the hero's reach (its left edge stops near " + px(hero.last) +
                        ")");
        else if (band.last < hero.first)
            s.fault(out, line,
                    what + " fires only for a hero left of " + px(band.last + 1) +
                        ", where the view never goes");
    }
}

// Rule 4. A message block shows the hint its variant names, up to 100; one
// of the variants from 500 counts up to 540 and flies away, showing hint 100
// if it is bumped in flight. Any other variant shows nothing, and a hint
// without a line of text opens an empty box.
namespace {
constexpr int kLastHint = 100, kFliesFrom = 500, kFlying = 540, kFlyingHint = 100;
constexpr int kHintLines = 7;

bool hint_has_text(int message) {
    for (int line = 0; line < kHintLines; ++line)
        if (hint_line_text(message, line)) return true;
    return false;
}
}  // namespace

void hints_have_texts(const Section& s, Faults& out) {
    for (int t = 0; t < T_BLOCK; ++t) {
        if (ttype[t] != kMessageBlock || ta[t] == kParked) continue;
        const int v = txtype[t];
        const std::string what = "message block " + std::to_string(t);
        const int line = s.line_of(ta, t, tb[t]);
        const bool flies = v >= kFliesFrom && v <= kFlying;
        if (v > kLastHint && !flies)
            s.fault(out, line,
                    what + " has variant " + std::to_string(v) + ", which shows no hint");
        else if (!hint_has_text(flies ? kFlyingHint : v))
            s.fault(out, line,
                    what + " shows hint " + std::to_string(flies ? kFlyingHint : v) +
                        ", which has no text");
    }
}

namespace {
// Rule 5. The sections in which a stage ends, and the goals they hold: a
// pole leads to the next stage, the castle's final goal to the next world,
// a goal item to the ending. Any other section holds none.
struct StageEnd {
    const char* section;
    int poles, final_goals, items;
};
const StageEnd kStageEnds[] = {
    {"1-1-0", 1, 0, 0}, {"1-2-2", 1, 0, 0}, {"1-3-0", 1, 0, 0},
    {"2-1-0", 1, 0, 0}, {"2-2-2", 1, 0, 0}, {"2-3-0", 1, 0, 0},
    {"3-1-0", 1, 0, 0}, {"1-4-0", 0, 1, 1}, {"2-4-2", 0, 0, 1},
};

enum class GoalKind { pole, final_goal, item };
struct Goal {
    GoalKind kind;
    int slot;
};
const char* goal_name(GoalKind kind) {
    return kind == GoalKind::pole   ? "goal pole"
           : kind == GoalKind::item ? "goal item"
                                    : "final goal";
}
int goal_x(const Goal& g) { return g.kind == GoalKind::item ? ta[g.slot] : sa[g.slot]; }
int goal_line(const Section& s, const Goal& g) {
    return g.kind == GoalKind::item ? s.line_of(ta, g.slot, tb[g.slot])
                                    : s.line_of(sa, g.slot, sb[g.slot]);
}

std::vector<Goal> goals_in_world() {
    std::vector<Goal> goals;
    for (int t = 0; t < T_TRAP; ++t) {
        if (sa[t] == kParked) continue;
        if (stype[t] == kGoalPole) goals.push_back({GoalKind::pole, t});
        if (stype[t] == kEventTrigger && sxtype[t] == kFinalGoal)
            goals.push_back({GoalKind::final_goal, t});
    }
    for (int t = 0; t < T_BLOCK; ++t)
        if (ttype[t] == kGoalItem && ta[t] != kParked) goals.push_back({GoalKind::item, t});
    return goals;
}

std::string selection_of(const CatalogueEntry& e) {
    return std::to_string(e.world) + "-" + std::to_string(e.stage) + "-" +
           std::to_string(e.sections[0]);
}
}  // namespace

void goals_present(const Section& s, Faults& out) {
    const std::string selection = selection_of(*s.entry);
    StageEnd wanted{nullptr, 0, 0, 0};
    for (const StageEnd& end : kStageEnds)
        if (selection == end.section) wanted = end;
    const std::string stage = selection.substr(0, selection.rfind('-'));
    const std::vector<Goal> goals = goals_in_world();
    for (const GoalKind kind : {GoalKind::pole, GoalKind::final_goal, GoalKind::item}) {
        const int want = kind == GoalKind::pole   ? wanted.poles
                         : kind == GoalKind::item ? wanted.items
                                                  : wanted.final_goals;
        int found = 0;
        for (const Goal& g : goals) {
            if (g.kind != kind || ++found <= want) continue;
            s.fault(out, goal_line(s, g),
                    std::string("a ") + goal_name(kind) + " at " + px(goal_x(g)) +
                        (want ? ", one more than the stage's end needs"
                              : ", though stage " + stage + " does not end in this section"));
        }
        if (found < want)
            s.fault(out, 1,
                    std::string("no ") + goal_name(kind) + ", though stage " + stage +
                        " ends in this section");
    }
}

// Rule 2. A goal takes the controls away and walks the hero on: from a
// pole, put 20 px left of it, down and 195 px to the castle door; from the
// goal item or the final goal, on 250 px while the view pans. No screen
// bound holds it then, so the ground must carry it all the way. The walk is
// played by the game itself on the section's ground alone: the spawners are
// taken out, and so is every enemy a trigger brings in. A step down onto
// lower ground is no fault as long as the hero stands again at the end.
namespace {
void clear_enemies() { std::fill(aa, aa + T_ENEMY, kParked); }

// The view as the hero arrives at world x: pushed along at the scrolling
// point, up to where it stops.
void view_for_hero_at(int hero_x, const Reach& r) {
    fx = fzx = std::clamp(hero_x - mascrollmax, r.view_first, r.view_stop);
    if (hero_x >= r.camera_stop_x) scrollx = 0; // the stop has been passed
    ma = hero_x - fx;
}

// Brings the hero to the goal as a player would: onto the pole's top (the
// touch puts it by the pole from wherever it touched), or on foot from a
// little way short of the final goal or the goal item, along the floor it
// finds there. Gives whether the goal began.
bool arrive_at(const Goal& g, const Reach& r) {
    if (g.kind == GoalKind::pole) {
        view_for_hero_at(sa[g.slot] + sc[g.slot] / 2 - mnobia / 2, r);
        mb = sb[g.slot] - mnobib + 100; // the feet just into the pole's top
        updates(1);
        return mtype == kPoleSlide;
    }
    const bool item = g.kind == GoalKind::item;
    int& x = item ? ta[g.slot] : sa[g.slot];
    const int goal_at = x;
    view_for_hero_at(goal_at - 2 * mnobia, r);
    mb = item ? tb[g.slot] + kBlockSize - mnobib : 0; // level with the item, or dropped in
    x = kParked;                                      // out of the way until the hero stands
    for (int u = 0; u < 60 && mzimen == 0 && mtype == 0; ++u) {
        updates(1);
        clear_enemies();
    }
    x = goal_at;
    press("90 right\n");
    const int walk = item ? kGoalItemWalk : kFinalGoalWalk;
    for (int u = 0; u < 90 && mtype == 0; ++u) {
        updates(1);
        clear_enemies();
    }
    return mtype == walk;
}

struct WalkEnd {
    bool died = false;
    bool fell = false;      // it was in the air when it died
    bool standing = false;  // in the last update the hero was in the stage
    int stood_at = INT_MIN; // the hero's left edge, world x, the last time it stood
};

WalkEnd play_out_goal() {
    WalkEnd w;
    for (int u = 0; u < 600 && main_ == 1 && ending == 0; ++u) {
        updates(1);
        clear_enemies();
        if (mtype == kDying) {
            w.died = true;
            w.fell = !w.standing;
            break;
        }
        if (mb < -fymax) continue; // gone into the castle
        w.standing = mzimen == 1;
        if (w.standing) w.stood_at = ma + fx;
    }
    return w;
}
}  // namespace

void goal_walks_on_ground(const Section& s, const Reach& r, Faults& out) {
    s.build(0);
    const std::vector<Goal> goals = goals_in_world();
    for (const Goal& g : goals) {
        s.build(0);
        std::fill(ba, ba + T_SPAWN, kParked);
        const int line = goal_line(s, g);
        const std::string what =
            std::string(g.kind == GoalKind::pole ? "the goal walk from the "
                                                 : "the closing walk from the ") +
            goal_name(g.kind) + " at " + px(goal_x(g));
        if (!arrive_at(g, r)) {
            s.fault(out, line,
                    "the " + std::string(goal_name(g.kind)) + " at " + px(goal_x(g)) +
                        " does not start its goal for a hero who comes to it");
            continue;
        }
        const WalkEnd w = play_out_goal();
        const std::string off = w.stood_at == INT_MIN
                                    ? " finds no ground under the hero"
                                    : " runs off the ground, the hero's box last on it at " +
                                          px(w.stood_at) + " to " + px(w.stood_at + mnobia);
        if (w.died)
            s.fault(out, line,
                    what + off +
                        (w.fell ? " and the hero falls to its death" : " and the hero dies"));
        else if (!w.standing)
            s.fault(out, line, what + off + "; the hero is still falling when the walk ends");
    }
}

Faults lint(const Section& s) {
    Faults faults;
    const Reach r = reach_of(s);
    spawners_in_view(s, r, faults);
    triggers_in_reach(s, r, faults);
    hints_have_texts(s, faults);
    goals_present(s, faults);
    goal_walks_on_ground(s, r, faults);
    return faults;
}

namespace {
const CatalogueEntry* entry_with_file(const std::string& name) {
    for (const CatalogueEntry& entry : catalogue_entries())
        if (entry.file && name == entry.file) return &entry;
    return nullptr;
}

// The findings for the file at `path`, which the catalogue builds in place
// of its section `name` now.
std::vector<std::string> lint_standing_in(const std::string& path, const std::string& name) {
    const CatalogueEntry* entry = entry_with_file(name);
    std::vector<std::string> lines;
    if (!entry) return lines;
    const Section s{path, entry, section_to_build(name),
                    [entry](int midpoints) { build_catalogue_section(*entry, midpoints); }};
    for (const Fault& f : lint(s)) lines.push_back(f.text());
    return lines;
}
}  // namespace

int lint_stage_file(const std::string& path, std::vector<std::string>& lines, std::vector<std::string>& errors) {
    std::string name;
    SectionData data;
    if (!read_stage_file(path, name, data, errors)) return 2;
    stand_in_section(name, std::move(data));
    lines = lint_standing_in(path, name);
    drop_stand_in_section();
    reset_world();
    return lines.empty() ? 0 : 1;
}

std::vector<std::string> lint_loaded_stage_file(const std::string& path) {
    const std::optional<SectionChoice> loaded = stage_file_section();
    const char* name = loaded ? section_file_for(loaded->world, loaded->stage, loaded->section) : nullptr;
    std::vector<std::string> lines = name ? lint_standing_in(path, name) : std::vector<std::string>{};
    reset_world();
    return lines;
}

}  // namespace stage_lint
