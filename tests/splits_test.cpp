// --splits through the real binary, against what a state dump of the same
// run shows: the update where the first intro hands over to play, and the
// updates where a new stage's intro or the ending begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "splits.h"

namespace {
using program_run::pratfall;
using program_run::slurp;

// A scalar of one dump line.
int field(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

struct Expected {
    long start = 0; // the update at whose end play began
    std::vector<Split> splits;
    bool finished = false;
};

// The splits read off the dump by the rule the README states.
Expected from_dump(const std::string& dump, bool from_title) {
    Expected e;
    bool started = !from_title, over = false;
    int screen = from_title ? 100 : 1, world = 0, stage = 0;
    std::size_t begin = 0;
    for (long update = 1; begin < dump.size() && !over; ++update) {
        const std::size_t end = dump.find('\n', begin);
        const std::string line = dump.substr(begin, end - begin);
        begin = end + 1;
        const int now = field(line, "main_"), sta = field(line, "sta"), stb = field(line, "stb");
        if (update == 1 && started) world = sta, stage = stb;
        if (!started && now == 1 && screen == 10) started = true, e.start = update, world = sta, stage = stb;
        else if (started && ((now == 10 && screen != 10 && (sta != world || stb != stage)) || (now == 2 && screen != 2))) {
            e.splits.push_back({std::to_string(world) + "-" + std::to_string(stage), update - e.start});
            world = sta, stage = stb;
            over = e.finished = now == 2 || !from_title;
        }
        screen = now;
    }
    return e;
}

TEST(Splits, NamedAndTimedAsTheStateDumpShows) {
    struct Case {
        const char* args;
        bool from_title;
        const char* category;
        std::size_t splits;
    };
    const Case cases[] = {
        // Seven stage clears, then the ending after 2-4.
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt' --updates 9067", true, "game", 8},
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt' --updates 2000", true, "game", 2},
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/1-2.txt' --stage 1-2 --updates 1200", false, "stage 1-2", 1},
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/2-4.txt' --stage 2-4 --updates 1600", false, "stage 2-4", 1},
    };
    const auto dir = program_run::scratch_dir("pratfall_splits_");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = pratfall(dir, "--null " + std::string(c.args) + " --splits s.json --dump-state d.jsonl");
        ASSERT_EQ(r.status, 0) << r.err;
        const Expected e = from_dump(slurp(dir / "d.jsonl"), c.from_title);
        ASSERT_EQ(e.splits.size(), c.splits);
        if (c.splits == 8) {
            const char* names[] = {"1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4"};
            for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(e.splits[i].name, names[i]);
        }
        SplitRun run;
        run.category = c.category;
        run.splits = e.splits;
        run.finished = e.finished;
        EXPECT_EQ(slurp(dir / "s.json"), splits_json(run));
    }
}

// A run loaded from a state is timed as if it had been played from its
// start: its splits file is the straight run's.
TEST(Splits, ARunFromAStateHasTheStraightRunsSplits) {
    struct Case {
        const char* args;
        std::vector<long> saves;
    };
    const Case cases[] = {
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt' --updates 9067", {1, 200, 2500, 7201, 9066}},
        {"--input '" PRATFALL_SOURCE_DIR "/tests/playthrough/2-4.txt' --stage 2-4 --updates 1200", {1, 600, 1106}},
    };
    const auto dir = program_run::scratch_dir("pratfall_splits_");
    for (const Case& c : cases) {
        std::string saves;
        for (long n : c.saves) saves += " --save-state " + std::to_string(n) + ":s" + std::to_string(n) + ".state";
        auto r = pratfall(dir, "--null " + std::string(c.args) + " --splits straight.json" + saves);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string args = c.args;
        if (const auto stage = args.find(" --stage"); stage != std::string::npos) args.erase(stage, 12);
        for (long n : c.saves) {
            SCOPED_TRACE(std::string(c.args) + ", from update " + std::to_string(n));
            r = pratfall(dir, "--null " + args + " --load-state s" + std::to_string(n) + ".state --splits loaded.json");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(slurp(dir / "loaded.json"), slurp(dir / "straight.json"));
        }
    }
}

// Going back to the end of an update leaves the splits as a run that had
// played only that far, and on from there as the whole run.
TEST(Splits, GoingBackIsPlayingOnlyThatFar) {
    struct Case {
        bool from_title;
        SplitView before;
        std::vector<SplitView> views;
    };
    const SplitView title{100, 1, 1, 0}, intro11{10, 1, 1, 0}, play11{1, 1, 1, 0}, intro12{10, 1, 2, 0},
        play12{1, 1, 2, 0}, intro13{10, 1, 3, 0}, play13{1, 1, 3, 0}, ending{2, 1, 3, 0};
    const Case cases[] = {
        // From the title: play, a death (back to 1-1's intro), two clears, the ending.
        {true, title, {title, title, intro11, play11, play11, intro11, play11, intro12, play12, play12, intro13, play13, ending, ending}},
        // --stage 1-2: play from the first update, a death, the clear.
        {false, play12, {play12, play12, intro12, play12, play12, intro13, play13}},
    };
    for (const Case& c : cases) {
        for (std::size_t back = 0; back <= c.views.size(); ++back) {
            SCOPED_TRACE("back to update " + std::to_string(back));
            const std::vector<SplitView> far(c.views.begin(), c.views.begin() + long(back));
            splits_replay(c.from_title, c.before, far);
            const SplitRun want_there = splits_run();
            splits_replay(c.from_title, c.before, c.views);
            const SplitRun whole = splits_run();
            splits_back_to(long(back), back ? c.views[back - 1] : c.before);
            const auto same = [](const SplitRun& a, const SplitRun& b) {
                EXPECT_EQ(a.category, b.category);
                EXPECT_EQ(a.started, b.started);
                EXPECT_EQ(a.finished, b.finished);
                EXPECT_EQ(a.world, b.world);
                if (a.started) {
                    EXPECT_EQ(a.start, b.start);
                }
                ASSERT_EQ(a.splits.size(), b.splits.size());
                for (std::size_t i = 0; i < a.splits.size(); ++i) {
                    EXPECT_EQ(a.splits[i].name, b.splits[i].name);
                    EXPECT_EQ(a.splits[i].update, b.splits[i].update);
                }
            };
            same(splits_run(), want_there);
            // The stage being played is back too: the run goes on as it went.
            for (std::size_t u = back; u < c.views.size(); ++u) splits_step(long(u) + 1, c.views[u]);
            same(splits_run(), whole);
        }
    }
}

TEST(Splits, GameTimeIsTheUpdateCountCutToHundredths) {
    const std::pair<long, const char*> cases[] = {
        {0, "0:00.00"},     {1, "0:00.03"},    {2, "0:00.06"},      {29, "0:00.96"},
        {30, "0:01.00"},    {1799, "0:59.96"}, {1800, "1:00.00"},   {7201, "4:00.03"},
        {108000, "60:00.00"},
    };
    for (const auto& [updates, shown] : cases) EXPECT_EQ(format_game_time(updates), shown) << updates;
}

TEST(Splits, ARunThatNeverPlaysHasNoSplitsAndNoFinal) {
    const auto dir = program_run::scratch_dir("pratfall_splits_");
    const auto r = pratfall(dir, "--null --updates 40 --splits s.json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "s.json"), "{\"category\": \"game\", \"splits\": [], \"final\": null}\n");
}
}  // namespace
