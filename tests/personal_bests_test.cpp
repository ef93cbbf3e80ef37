// The personal-best file: read back as written, a damaged file set aside
// and never lost, a save killed at any moment leaving the old file or the
// new one whole, and each split weighed against the bests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "personal_bests.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {
using program_run::slurp;

fs::path scratch(const std::string& name) {
    const fs::path dir = program_run::scratch_dir("pratfall_bests_") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

PersonalBests some_bests(long shift) {
    PersonalBests b;
    b["game"] = {7201 + shift, {{"1-1", 784 + shift}, {"2-4", 7201 + shift}}, {784, 6417}};
    b["stage 1-2"] = {1105, {{"1-2", 1105}}, {1105}};
    return b;
}

bool same(const PersonalBests& a, const PersonalBests& b) { return personal_bests_text(a) == personal_bests_text(b); }

TEST(PersonalBests, ReadBackAsWritten) {
    const fs::path file = scratch("read") / "deep/er/splits.json";
    std::string error, note;
    ASSERT_TRUE(personal_bests_save(file.string(), some_bests(0), error)) << error;
    PersonalBests read;
    ASSERT_TRUE(personal_bests_load(file.string(), read, note));
    EXPECT_EQ(note, "");
    EXPECT_TRUE(same(read, some_bests(0)));
    // No file yet: no bests, and nothing said.
    EXPECT_TRUE(personal_bests_load((file.parent_path() / "none.json").string(), read, note));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(note, "");
}

TEST(PersonalBests, ADamagedFileIsSetAsideUnderAFreeName) {
    const std::string good = personal_bests_text(some_bests(0));
    const std::string damaged[] = {
        good.substr(0, good.size() / 2),                  // cut short
        "not json at all",                               // nothing of it
        "",                                              // empty
        "{\"version\": 2, \"categories\": {}}",           // another layout
        good + "x",                                      // something after it
        "{\"version\": 1, \"categories\": {\"game\": {\"final\": 12345678901234567}}}", // a number too long
        std::string("{\"version\": 1,\0 \"categories\": {}}", 33),
    };
    const fs::path dir = scratch("damaged");
    const std::string file = (dir / "splits.json").string();
    int n = 0;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        std::ofstream(file, std::ios::binary) << text;
        PersonalBests read = some_bests(0);
        std::string note;
        ASSERT_TRUE(personal_bests_load(file, read, note));
        EXPECT_TRUE(read.empty());
        const std::string aside = file + ".damaged" + (n ? "." + std::to_string(n) : "");
        EXPECT_EQ(slurp(aside), text); // every one kept, none over another
        EXPECT_FALSE(fs::exists(file));
        EXPECT_NE(note.find("do not read ("), std::string::npos) << note;
        EXPECT_NE(note.find("kept as " + aside), std::string::npos) << note;
        ++n;
    }
}

TEST(PersonalBests, ASaveKilledAtAnyMomentLeavesOneWholeFile) {
    const std::string file = (scratch("killed") / "splits.json").string();
    std::string error;
    ASSERT_TRUE(personal_bests_save(file, some_bests(0), error));
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (long i = 1;; ++i) personal_bests_save(file, some_bests(i % 2), error);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + 700 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        PersonalBests read;
        std::string note;
        ASSERT_TRUE(personal_bests_load(file, read, note));
        EXPECT_EQ(note, "") << "round " << round;
        EXPECT_TRUE(same(read, some_bests(0)) || same(read, some_bests(1))) << "round " << round;
    }
}

TEST(PersonalBests, EachSplitIsWeighedThenTaken) {
    // The best run: 1-1 at 800, 1-2 at 1900 (its segments 800 and 1100).
    PersonalBests bests;
    bests["game"] = {3700, {{"1-1", 800}, {"1-2", 1900}}, {790, 1100}};
    struct Case {
        std::vector<Split> splits;
        long delta;
        SplitMark mark;
    };
    const Case cases[] = {
        {{{"1-1", 795}}, -5, SplitMark::ahead},                // ahead, no best segment
        {{{"1-1", 810}}, 10, SplitMark::behind},
        {{{"1-1", 780}}, -20, SplitMark::gold},                // 780 beats 790
        {{{"1-1", 810}, {"1-2", 1900}}, 0, SplitMark::gold},   // even, but 1090 beats 1100
        {{{"1-1", 800}, {"1-2", 1900}}, 0, SplitMark::none},
    };
    for (const Case& c : cases) {
        PersonalBests b = bests;
        SplitRun run;
        run.category = "game";
        run.started = true;
        run.world = 1;
        run.splits = c.splits;
        SplitVerdict v;
        personal_bests_take_split(b, run, v);
        EXPECT_TRUE(v.has_delta);
        EXPECT_EQ(v.delta, c.delta);
        EXPECT_EQ(v.mark, c.mark);
        EXPECT_EQ(b["game"].best_segments[c.splits.size() - 1] < bests["game"].best_segments[c.splits.size() - 1],
                  c.mark == SplitMark::gold);
    }
    // A finished stage run faster than the best replaces it; a world played
    // whole from the title gets its own best.
    PersonalBests b;
    SplitRun stage{"stage 1-2", {{"1-2", 1105}}, true, 0, true, 1};
    SplitVerdict v;
    EXPECT_TRUE(personal_bests_take_split(b, stage, v));
    EXPECT_FALSE(v.has_delta);
    EXPECT_EQ(b["stage 1-2"].final, 1105);
    SplitRun game{"game", {{"1-1", 784}, {"1-2", 1923}, {"1-3", 2708}, {"1-4", 3712}}, true, 61, false, 2};
    EXPECT_TRUE(personal_bests_take_split(b, game, v));
    EXPECT_EQ(b["world 1"].final, 3712);
    EXPECT_EQ(b["game"].final, -1); // not finished
    SplitRun from_two{"from 2-2", {{"2-2", 700}, {"2-3", 1400}, {"2-4", 2500}}, true, 61, true, 2};
    personal_bests_take_split(b, from_two, v);
    EXPECT_EQ(b.count("world 2"), 0u); // 2-1 was not played
}
}  // namespace
