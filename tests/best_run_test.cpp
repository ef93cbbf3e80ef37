// The best run of each category, kept beside the personal bests in the
// window under a real X server (Xvfb): a run that sets a personal best
// leaves its recording, which replays headless to the window's hashes; a
// run from a savestate sets none however fast; that run as the ghost leaves
// the player's hashes as they were; a kept recording that is
// damaged or missing is said and the run goes on without its ghost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {
namespace fs = std::filesystem;
using program_run::slurp;

const std::string kScript = PRATFALL_SOURCE_DIR "/tests/playthrough/2-1.txt"; // clears 2-1 in 636 updates

bool have_tools() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0; }

// The game in a window with the folder as XDG_DATA_HOME; its messages in err.txt.
int window_run(const fs::path& dir, const std::string& args) {
    const std::string game = "XDG_DATA_HOME=" + dir.string() + " " PRATFALL_BINARY_DIR "/pratfall --no-config --mute " + args;
    const std::string cmd = "cd '" + dir.string() + "' && xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" +
                            game + " 2>err.txt' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The first n lines of a text.
std::string first_lines(const std::string& text, long n) {
    std::size_t at = 0;
    for (long i = 0; i < n && at < text.size(); ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

TEST(BestRun, KeptWhenARunSetsTheBestAndNeverFromASavestate) {
    if (!have_tools()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const fs::path dir = program_run::scratch_dir("pratfall_best_run_");
    const fs::path bests = dir / "pratfall/splits.json", best = dir / "pratfall/best-stage-2-1.txt";
    fs::create_directories(dir / "pratfall");
    // A slow best on record, and a state half-way through a faster run.
    const std::string slow =
        "{\"version\": 1, \"categories\": {\n  \"stage 2-1\": {\"final\": 5000, \"splits\": [{\"name\": \"2-1\", "
        "\"update\": 5000, \"time\": \"2:46.66\"}], \"best_segments\": [5000]}\n}}\n";
    const std::string slow_run = "# start: --stage 2-1-0\n5000 right\n";
    write(bests, slow);
    write(best, slow_run);
    ASSERT_EQ(program_run::pratfall(dir, "--null --stage 2-1 --input " + kScript + " --updates 400 --save-state 400:s.state").status, 0);

    ASSERT_EQ(window_run(dir, "--load-state s.state --input " + kScript + " --updates 650 --splits loaded.json"), 0)
        << slurp(dir / "err.txt");
    EXPECT_NE(slurp(dir / "loaded.json").find("\"final\": {\"update\": 636"), std::string::npos) << "the run was finished";
    EXPECT_EQ(slurp(bests), slow) << "a run from a savestate sets no personal best";
    EXPECT_EQ(slurp(best), slow_run);

    ASSERT_EQ(window_run(dir, "--stage 2-1 --input " + kScript + " --updates 650 --hashes window.txt"), 0)
        << slurp(dir / "err.txt");
    EXPECT_NE(slurp(bests).find("\"stage 2-1\": {\"final\": 636,"), std::string::npos) << slurp(bests);
    const std::string recording = slurp(best);
    EXPECT_EQ(recording.rfind("# the best run of stage 2-1: 0:21.20 (636 updates)\n", 0), 0u) << recording.substr(0, 300);
    EXPECT_NE(recording.find("# start: --stage 2-1-0\n"), std::string::npos);
    const auto replay = program_run::pratfall(dir, "--null --stage 2-1 --input '" + best.string() + "' --updates 636 --hashes replayed.txt");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(slurp(dir / "replayed.txt"), first_lines(slurp(dir / "window.txt"), 636));
    // Raced by that run as the ghost, drawn in the window, the player plays as before.
    ASSERT_EQ(window_run(dir, "--stage 2-1 --input " + kScript + " --updates 300 --hashes ghosted.txt"), 0);
    EXPECT_EQ(slurp(dir / "ghosted.txt"), first_lines(slurp(dir / "window.txt"), 300));

    // The ghost that cannot be shown is said, once, and the run goes on.
    struct Spoiled {
        const char* text; // nullptr: no file at all
        const char* said;
    };
    for (const Spoiled& s : {Spoiled{"# start: --stage 2-1-0\n10 rihgt\n", "is damaged (line 2"},
                             Spoiled{"10 right\n", "does not say it starts where the category does"},
                             Spoiled{nullptr, "cannot be read (it is missing)"}}) {
        SCOPED_TRACE(s.said);
        if (s.text) write(best, s.text);
        else fs::remove(best);
        ASSERT_EQ(window_run(dir, "--stage 2-1 --updates 15"), 0) << slurp(dir / "err.txt");
        const std::string err = slurp(dir / "err.txt");
        EXPECT_NE(err.find("pratfall: the best run of stage 2-1 in " + best.string() + " " + s.said), std::string::npos) << err;
    }
    // No best on record for the category: nothing to say.
    ASSERT_EQ(window_run(dir, "--stage 1-1 --updates 15"), 0);
    EXPECT_EQ(slurp(dir / "err.txt").find("best run"), std::string::npos) << slurp(dir / "err.txt");
}
}  // namespace
