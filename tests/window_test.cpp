// The window backend under a real X server (Xvfb): it opens, runs, ends
// with status 0 however it is closed, and answers the platform's own keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Each run gets a display number of its own: xvfb-run's automatic choice
// races when ctest starts two of these at once, and a server just stopped
// may still hold its number for a moment.
int run_under_xvfb(const std::string& script) {
    static int runs = 0;
    std::string display = std::to_string(1000 + (::getpid() % 3000) * 8 + runs++ % 8);
    std::string cmd = "xvfb-run -n " + display + " -s '-screen 0 1280x1024x24' sh -c '" + script +
                      "' >/dev/null 2>&1";
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const std::string kGame = PRATFALL_BINARY_DIR "/pratfall";
}  // namespace

TEST(Window, OpensRunsItsUpdatesAndEndsWithStatus0) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(run_under_xvfb(kGame + " --mute --updates 30 --stage 1-1-0"), 0);
}

TEST(Window, ClosingTheWindowEndsTheProgramWithStatus0) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // SDL turns the termination signal into the same quit event as the
    // window's close button.
    EXPECT_EQ(run_under_xvfb(kGame + " --mute & pid=$!; sleep 1.5; kill -TERM $pid; wait $pid"), 0);
}

// Keys sent to the game's window; a run still going ten seconds later is
// killed, which fails the status check.
TEST(Window, PlatformKeys) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    struct Case {
        const char* keys;
        int screenshots;  // files in the home's Pictures/pratfall afterwards
    } cases[] = {
        {"Escape Escape", 0},   // the pause screen, then quit from it
        {"p Escape", 0},        // paused by P: Escape quits
        {"p p Escape Escape", 0},
        {"F12 F12 Escape Escape", 2},
        {"p F12 Escape", 1},    // a screenshot while paused
        {"minus equal m Escape Escape", 0},
    };
    for (const Case& c : cases) {
        const fs::path home = fs::temp_directory_path() / ("pratfall-window-keys-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        const std::string script = "HOME=" + home.string() + " " + kGame +
                                   " --mute & pid=$!; "
                                   "wid=$(xdotool search --sync --name Pratfall | head -n 1); sleep 0.5; "
                                   "for k in " + c.keys + "; do xdotool key --window $wid $k; sleep 0.3; done; "
                                   "(sleep 10; kill -KILL $pid) 2>/dev/null & killer=$!; "
                                   "wait $pid; status=$?; kill $killer; exit $status";
        EXPECT_EQ(run_under_xvfb(script), 0) << c.keys;
        int files = 0;
        const fs::path shots = home / "Pictures" / "pratfall";
        if (fs::is_directory(shots))
            for (const auto& entry : fs::directory_iterator(shots)) files += entry.path().extension() == ".png";
        EXPECT_EQ(files, c.screenshots) << c.keys;
        fs::remove_all(home);
    }
}
