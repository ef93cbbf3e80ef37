// The stage lint: every section of the catalogue built as the game builds
// it, then checked for what a player could never meet or never finish:
// spawners the view never reaches, goal walks that run off the ground,
// triggers out of the hero's reach, hints without a text, and stages
// without their goal. Each fault names the file, the line and the reason,
// so that a level designer can mend the section and run the lint again.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "game/messages.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "harness.h"
#include "loadg.h"
#include "main.h"
#include "open_field.h"

namespace {

constexpr int kParked = -9000000; // an empty slot after the stage reset
constexpr int kBlockSize = 3000;  // every block is 30 x 30 px
constexpr int kCellPitch = 2900, kRowZeroTop = -1200;

constexpr int kDying = 200, kPoleSlide = 300, kGoalItemWalk = 301, kFinalGoalWalk = 302;
constexpr int kGoalPole = 300, kMidpointFlag = 500, kEventTrigger = 102;
constexpr int kCameraStop = 20, kFinalGoal = 30; // variants of the event trigger
constexpr int kGoalItem = 140, kMessageBlock = 300;

struct Fault {
    std::string file; // section name, "W-S-C"
    int line;
    std::string reason;
    std::string text() const {
        return "data/stages/" + file + ".txt:" + std::to_string(line) + ": " + reason;
    }
};
using Faults = std::vector<Fault>;

std::string px(int units) { return std::to_string(units / 100) + " px"; }

// One section to lint: its catalogue entry, its file as read, and how the
// world is built from it after a number of midpoint flags reached.
struct Section {
    std::string file;
    const CatalogueEntry* entry;
    const SectionData* data;
    std::function<void(int midpoints)> build;

    void fault(Faults& out, int line, std::string reason) const {
        out.push_back({file, line, std::move(reason)});
    }
    // The line a built object came from: its placement while the tile pass
    // has left it as placed, otherwise the map row of its cell.
    int line_of(const int* x_field, int slot, int y) const {
        const FieldWrite* placed = placement_of(*data, x_field, slot);
        if (placed && x_field[slot] == placed->value) return placed->line;
        return row_line(*data, (y - kRowZeroTop) / kCellPitch);
    }
};

// The section as the game's stage start builds it.
void build_catalogue_section(const CatalogueEntry& e, int midpoints) {
    harness::reset();
    sta = e.world;
    stb = e.stage;
    stc = e.sections[0]; // 2-4-0's back entrances only start the hero further in
    stagepoint = 0;
    tyuukan = midpoints;
    // A section whose music has no sound stops the game on the missing-sound
    // screen until START, as a player would press it.
    harness::feed("1 start\n");
    stage_start();
    harness::feed("");
    main_ = 1;
}

// The farthest the view moves in one update: the hero's top walking speed,
// walked out on an open floor so that it comes from the game's own motion.
int camera_push() {
    static const int push = [] {
        open_field::open(1000000);
        harness::feed("150 right\n");
        int most = 0;
        for (int i = 0; i < 150; ++i) {
            const int before = fx;
            harness::updates(1);
            most = std::max(most, fx - before);
        }
        return most;
    }();
    return push;
}

// The touch that fires most trap objects: the hero's box 2 px inside them.
constexpr int kTouchInset = 200;

// A span of world x, both ends included.
struct Span {
    int first, last;
};

// Where a player can be in a section. The view's left edge starts at the
// section's start or at a midpoint restart, is pushed right up to the
// scroll limit (or a camera stop the hero cannot pass by), and the last
// push may carry it one push further; the hero's box stays on the screen.
struct Reach {
    int view_first, view_stop, view_last;
    int camera_stop_x = INT_MAX; // where the hero passes the camera stop, if any
    Span hero() const { return {view_first, view_last + fxmax - mnobia}; }
};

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
constexpr int kSpawnRight = 4000, kSpawnAbove = 9000, kSpawnBelow = 4000;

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
constexpr int kAnyVariant = -1;
struct Band {
    int kind, variant, left, right;
    const char* name;
};
const Band kBands[] = {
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

const Band* band_of(int s) {
    for (const Band& b : kBands)
        if (b.kind == stype[s] && (b.variant == kAnyVariant || b.variant == sxtype[s])) return &b;
    return nullptr;
}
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
constexpr int kLastHint = 100, kFliesFrom = 500, kFlying = 540, kFlyingHint = 100;
constexpr int kHintLines = 7;

bool hint_has_text(int message) {
    for (int line = 0; line < kHintLines; ++line)
        if (hint_line_text(message, line)) return true;
    return false;
}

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
        harness::updates(1);
        return mtype == kPoleSlide;
    }
    const bool item = g.kind == GoalKind::item;
    int& x = item ? ta[g.slot] : sa[g.slot];
    const int goal_at = x;
    view_for_hero_at(goal_at - 2 * mnobia, r);
    mb = item ? tb[g.slot] + kBlockSize - mnobib : 0; // level with the item, or dropped in
    x = kParked;                                      // out of the way until the hero stands
    for (int u = 0; u < 60 && mzimen == 0 && mtype == 0; ++u) {
        harness::updates(1);
        clear_enemies();
    }
    x = goal_at;
    harness::feed("90 right\n");
    const int walk = item ? kGoalItemWalk : kFinalGoalWalk;
    for (int u = 0; u < 90 && mtype == 0; ++u) {
        harness::updates(1);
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
        harness::updates(1);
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

// ---------------------------------------------------------------------------

class StageLint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
};

TEST_F(StageLint, EverySectionOfTheCatalogue) {
    int sections = 0;
    for (const CatalogueEntry& e : catalogue_entries()) {
        if (!e.file) continue; // an entry that only sends the build on to another
        ++sections;
        const SectionData* data = embedded_section(e.file);
        if (!data) {
            ADD_FAILURE() << "data/stages/" << e.file
                          << ".txt does not read (the stage file test says why)";
            continue;
        }
        const Section s{e.file, &e, data,
                        [&e](int midpoints) { build_catalogue_section(e, midpoints); }};
        for (const Fault& f : lint(s)) ADD_FAILURE() << f.text();
    }
    EXPECT_GT(sections, 0);
}

// A hand-made section, built the way the stage start builds an entry: the
// start defaults, the reset, the entry's own part (map, parameters,
// placements, counters), then the tile pass and the midpoint restart, which
// is all that stage() runs for a selection without an entry of its own.
struct Fixture {
    CatalogueEntry entry;
    SectionParse parse;
    Section section;

    Fixture(int world, int stage, int section_number, int scroll_limit, const char* text)
        : entry{world, stage, {section_number, kKeep, kKeep}, "fixture", EntryRule::none},
          // the parameters after the text, so its lines keep their numbers
          parse(parse_section(std::string(text) + "scroll " + std::to_string(scroll_limit) +
                              "\ncounters tco=20 vek=10 bco=20 nco=0\n")),
          section{"fixture", &entry, &parse.data, [this](int midpoints) { build(midpoints); }} {
        EXPECT_TRUE(parse.ok()) << describe_parse_error("fixture", parse);
    }

    void build(int midpoints) const {
        harness::reset();
        sta = stb = stc = 0; // a selection without an entry: only the start defaults
        stage_start();
        stagecls();
        build_entry(entry, parse.data);
        tyuukan = midpoints;
        stage();
        scrollx = parse.data.header.scroll_limit; // stage() put its default back before its catalogue call
        main_ = 1;
    }
};

using Rule = void (*)(const Section&, const Reach&, Faults&);

// The faults of one rule, as "line: reason".
std::vector<std::string> faults_of(const Fixture& f, Rule rule) {
    Faults faults;
    rule(f.section, reach_of(f.section), faults);
    std::vector<std::string> lines;
    for (const Fault& fault : faults)
        lines.push_back(std::to_string(fault.line) + ": " + fault.reason);
    return lines;
}

// Every case holds one mistake on its line 2 (or none), after a floor.
struct RuleCase {
    const char* text;
    const char* fault; // a part of the reason on line 2, or null
};

void expect_rule(int world, int stage, int section, int scroll_limit, const RuleCase& c,
                 Rule rule) {
    SCOPED_TRACE(c.text);
    const Fixture f(world, stage, section, scroll_limit, c.text);
    const std::vector<std::string> faults = faults_of(f, rule);
    if (!c.fault) {
        EXPECT_TRUE(faults.empty()) << faults.front();
        return;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("2: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
}

TEST_F(StageLint, SpawnersOutOfTheViewsReach) {
    // A single screen: the view stays at 0 unless a midpoint restart moves it.
    const RuleCase cases[] = {
        {"row 13 0-20:5\nspawner 0 ba=52000 bb=33600 btype=0\n", nullptr},
        {"row 13 0-20:5\nspawner 0 ba=52100 bb=33600 btype=0\n",
         "spawner 0 at 521 px is never within reach of the view (the view's left edge stops near 0 "
         "px)"},
        {"row 13 0-20:5\nspawner 0 ba=10000 bb=46100 btype=0\n", "stands 461 px down"},
        {"row 13 0-20:5\nspawner 0 ba=-3100 bb=33600 btype=0\n", "lies behind the view"},
        // seen from the restart at the flag, though the view never scrolls there
        {"row 11 30:30\nspawner 0 ba=58000 bb=33600 btype=0\n", nullptr},
    };
    for (const RuleCase& c : cases) expect_rule(1, 2, 0, 0, c, spawners_in_view);
}

TEST_F(StageLint, SpawnersAtTheScrollLimit) {
    // The view is pushed to the scroll limit, 552 px here, and at most one
    // push past it, which brings points up to 520 px further into the band.
    const int push = camera_push();
    EXPECT_GT(push, 0);
    const auto at = [](int x) {
        return "row 13 0-20:5\nspawner 0 ba=" + std::to_string(x) + " bb=33600 btype=0\n";
    };
    const std::string within = at(55200 + push + fxmax + kSpawnRight);
    const std::string beyond = at(55200 + push + fxmax + kSpawnRight + 1);
    expect_rule(1, 2, 0, 55200, {within.c_str(), nullptr}, spawners_in_view);
    expect_rule(1, 2, 0, 55200, {beyond.c_str(), "(the view's left edge stops near 552 px)"},
                spawners_in_view);
}

TEST_F(StageLint, TriggerBandsOutOfTheHerosReach) {
    // A single screen: the hero's box stays within 0 to 480 px.
    const RuleCase cases[] = {
        {"row 13 0-20:5\ntrap 0 sa=47000 sb=-6000 sc=3000 sd=70000 stype=101\n", nullptr},
        {"row 13 0-20:5\ntrap 0 sa=48000 sb=-6000 sc=3000 sd=70000 stype=101\n",
         "trap 0 (falling-enemy trigger) at 480 px fires only for a hero past 452 px, beyond the "
         "hero's reach (its left edge stops near 450 px)"},
        {"row 13 0-20:5\ntrap 0 sa=20000 sb=36500 sc=1000 sd=3000 stype=52\n", "too narrow"},
        {"row 13 0-20:5\ntrap 0 sa=-3000 sb=30000 sc=3100 sd=3000 stype=100\n",
         "where the view never goes"},
    };
    for (const RuleCase& c : cases) expect_rule(1, 2, 0, 0, c, triggers_in_reach);
}

void hints_rule(const Section& s, const Reach&, Faults& out) { hints_have_texts(s, out); }
void goals_rule(const Section& s, const Reach&, Faults& out) { goals_present(s, out); }

TEST_F(StageLint, MessageBlocksWithoutAText) {
    const RuleCase cases[] = {
        {"row 13 0-20:5\nblock 0 ta=8700 tb=24900 ttype=300 txtype=1\n", nullptr},
        {"row 13 0-20:5\nblock 0 ta=8700 tb=24900 ttype=300 txtype=520\n", nullptr},
        {"row 13 0-20:5\nblock 0 ta=8700 tb=24900 ttype=300 txtype=11\n",
         "message block 0 shows hint 11, which has no text"},
        {"row 13 0-20:5\nblock 0 ta=8700 tb=24900 ttype=300 txtype=200\n",
         "message block 0 has variant 200, which shows no hint"},
    };
    for (const RuleCase& c : cases) expect_rule(1, 2, 0, 0, c, hints_rule);
}

TEST_F(StageLint, GoalsWhereTheStagesEnd) {
    // 2-1 ends in its section 0, with a pole; 1-2 does not end in section 0.
    const struct {
        int world, stage;
        RuleCase c;
    } cases[] = {
        {2, 1, {"row 13 0-20:5\nrow 2 10:99\n", nullptr}},
        {1,
         2,
         {"row 13 0-20:5\nrow 2 10:99\n", "a goal pole at 290 px, though stage 1-2 does not end"}},
        {2, 1, {"row 13 0-20:5\nrow 2 10:99 12:99\n", "one more than the stage's end needs"}},
    };
    for (const auto& c : cases) expect_rule(c.world, c.stage, 0, 0, c.c, goals_rule);
    const Fixture f(2, 1, 0, 0, "row 13 0-20:5\n");
    const std::vector<std::string> faults = faults_of(f, goals_rule);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "1: no goal pole, though stage 2-1 ends in this section");
}

void walks_rule(const Section& s, const Reach& r, Faults& out) { goal_walks_on_ground(s, r, out); }

TEST_F(StageLint, GoalWalksOffTheGround) {
    // The pole at 290 px: the walk needs ground to about 500 px.
    const RuleCase poles[] = {
        {"row 13 0-30:5\nrow 2 10:99\n", nullptr},
        {"row 13 0-12:5\nrow 2 10:99\n",
         "the goal walk from the goal pole at 290 px runs off the ground, the hero's box last on "
         "it at 372 px to 402 px and the hero falls to its death"},
        {"row 13 0-5:5\nrow 2 10:99\n",
         "finds no ground under the hero and the hero falls to its death"},
    };
    for (const RuleCase& c : poles) expect_rule(2, 1, 0, 0, c, walks_rule);
    // The goal item at 580 px, met with the view pushed along: the closing
    // walk needs ground to about 830 px.
    const RuleCase items[] = {
        {"row 13 0-40:5\nblock 0 ta=58000 tb=33500 ttype=140\n", nullptr},
        {"row 13 0-25:5\nblock 0 ta=58000 tb=33500 ttype=140\n",
         "the closing walk from the goal item at 580 px runs off the ground, the hero's box last "
         "on it at 748 px"},
    };
    for (const RuleCase& c : items) expect_rule(2, 4, 2, 360000, c, walks_rule);
}

// The lint's bands are the game's: a spawner at each edge of its band, and
// the hero at each edge of every trap object's band, with the game's own
// passes deciding what fires.
TEST_F(StageLint, SpawnerBandIsTheSpawnerPasses) {
    const int width = enemy_hitbox_width(0);
    ASSERT_GT(width, 0);
    const struct {
        int e, y; // the point against the view's top-left corner
        bool fires;
    } probes[] = {
        {fxmax + kSpawnRight, 20000, true},
        {fxmax + kSpawnRight + 1, 20000, false},
        {-width, 20000, true},
        {-width - 1, 20000, false},
        {10000, -kSpawnAbove, true},
        {10000, -kSpawnAbove - 1, false},
        {10000, fymax + kSpawnBelow, true},
        {10000, fymax + kSpawnBelow + 1, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.e) + ", " + std::to_string(p.y));
        harness::empty_section();
        fx = 70000;
        ba[0] = fx + p.e, bb[0] = p.y, btype[0] = 0;
        const Span view = spawner_view(0);
        EXPECT_EQ(spawner_height_seen(0) && view.first <= fx && fx <= view.last, p.fires)
            << "the lint";
        spawner_pass();
        EXPECT_EQ(bz[0] == 0, p.fires) << "the game";
    }
}

TEST_F(StageLint, TriggerBandsAreTheTrapPasses) {
    constexpr int kX = 30000, kWidth = 9000;
    for (const Band& b : kBands) {
        SCOPED_TRACE(std::to_string(b.kind) + "/" + std::to_string(b.variant));
        // A tall object and an airborne hero beside it, as each kind needs.
        const auto place = [&b] {
            harness::empty_section();
            open_field::hero_at_start();
            mzimen = 0;
            sa[0] = kX, sb[0] = -6000, sc[0] = kWidth, sd[0] = 70000;
            stype[0] = b.kind, sxtype[0] = b.variant == kAnyVariant ? 0 : b.variant;
            fx = 10000;
        };
        place();
        const Span band = hero_band(0, b);
        for (const auto& [left, fires] : {std::pair{band.first - 1, false},
                                          {band.first, true},
                                          {band.last, true},
                                          {band.last + 1, false}}) {
            place();
            ma = left - fx;
            const int before[] = {sa[0], sb[0], stype[0], sxtype[0], sgtype[0], mtype, tyuukan};
            trap_pass();
            const int after[] = {sa[0], sb[0], stype[0], sxtype[0], sgtype[0], mtype, tyuukan};
            EXPECT_EQ(!std::equal(std::begin(before), std::end(before), std::begin(after)), fires)
                << "hero's left edge at " << left;
        }
    }
}

} // namespace
