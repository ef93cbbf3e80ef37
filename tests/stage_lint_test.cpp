// The stage lint (source/app/stage_lint.h) on every section of the
// catalogue, its rules one at a time on hand-made sections with one mistake
// each, its bands against the game's own passes, and pratfall --lint on
// files as a designer keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "harness.h"
#include "loadg.h"
#include "main.h"
#include "open_field.h"
#include "program_run.h"
#include "stage_lint.h"

namespace {

using namespace stage_lint;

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
        const Section s{"data/stages/" + std::string(e.file) + ".txt", &e, data,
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
    for (const Band& b : trigger_bands()) {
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

// --- pratfall --lint and --stage-file on a designer's files ---

namespace fs = std::filesystem;

fs::path scratch() { return program_run::scratch_dir("pratfall_lint_"); }
program_run::Result pratfall(const std::string& args) { return program_run::pratfall(scratch(), args); }
std::string out_of_last_run() { return program_run::slurp(scratch() / "stdout.txt"); }

// A copy of 1-2-0 with a message block that shows no hint on its last line.
constexpr const char* kBrokenBlock = "block 640 ta=8700 tb=24900 ttype=300 txtype=200\n";
int write_broken_copy() {
    const std::string text = "section 1-2-0\n" + program_run::slurp(PRATFALL_SOURCE_DIR "/data/stages/1-2-0.txt");
    std::ofstream(scratch() / "mine.txt", std::ios::binary) << text << kBrokenBlock;
    return int(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(LintCommand, ExitStatusSaysCleanFindingsOrUnreadable) {
    const int line = write_broken_copy();
    const std::string finding =
        "mine.txt:" + std::to_string(line) + ": message block 640 has variant 200, which shows no hint\n";
    // An embedded file goes by its name; it is clean.
    const std::string clean = PRATFALL_SOURCE_DIR "/data/stages/1-2-0.txt";
    program_run::Result r = pratfall("--lint " + clean);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(out_of_last_run(), "");

    r = pratfall("--lint " + clean + " mine.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(out_of_last_run(), finding);

    std::ofstream(scratch() / "bad.txt") << "section 1-2-0\nscroll far\n";
    std::ofstream(scratch() / "nameless.txt") << "scroll 0\ncounters tco=0 vek=0 bco=0 nco=0\n";
    r = pratfall("--lint mine.txt bad.txt nameless.txt missing.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(out_of_last_run(), finding);
    for (const char* said : {"bad.txt:2: scroll needs one whole number", "nameless.txt:1: no 'section' line",
                             "or name the file after it", "missing.txt: cannot read"})
        EXPECT_NE(r.err.find(said), std::string::npos) << said << " in\n" << r.err;

    r = pratfall("--lint mine.txt --headless");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--lint FILE... runs nothing and takes no other option"), std::string::npos) << r.err;
}

TEST(LintCommand, AStageFileIsPlayedWithItsFindingsAsWarnings) {
    const int line = write_broken_copy();
    const program_run::Result r = pratfall("--stage-file mine.txt --null --updates 3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "pratfall: warning: mine.txt:" + std::to_string(line) +
                         ": message block 640 has variant 200, which shows no hint\n");
}

} // namespace
