// The window backend under a real X server (Xvfb): it opens, runs, ends
// with status 0 however it is closed, and answers the platform's own keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A player's own settings file (rebound keys, a volume) must not change the tests.
const std::string kGame = PRATFALL_BINARY_DIR "/pratfall --no-config";

// The game started with these arguments, then the shell commands in keys
// (which may use $wid, the game's window); a run still going some seconds
// later is killed, which fails the status check.
std::string game_with_keys(const std::string& environment, const std::string& arguments, const std::string& keys,
                           int seconds) {
    return environment + " " + kGame + " " + arguments +
           " & pid=$!; wid=$(xdotool search --sync --name Pratfall | head -n 1); " + keys + "(sleep " +
           std::to_string(seconds) + "; kill -KILL $pid) 2>/dev/null & killer=$!; " +
           "wait $pid; status=$?; kill $killer; exit $status";
}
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

// Keys sent to the game's window.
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
        // Time for a slow (sanitized, loaded) start to take its first key.
        const std::string keys = std::string("sleep 1.5; for k in ") + c.keys +
                                 "; do xdotool key --window $wid $k; sleep 0.3; done; ";
        const std::string script = game_with_keys("HOME=" + home.string(), "--mute", keys, 10);
        EXPECT_EQ(run_under_xvfb(script), 0) << c.keys;
        int files = 0;
        const fs::path shots = home / "Pictures" / "pratfall";
        if (fs::is_directory(shots))
            for (const auto& entry : fs::directory_iterator(shots)) files += entry.path().extension() == ".png";
        EXPECT_EQ(files, c.screenshots) << c.keys;
        fs::remove_all(home);
    }
}

// A pause takes no scans, so a recording with a pause in it is the recording
// of the same run without one; a pause never ended holds the game where it was.
TEST(Window, APauseTakesNoScans) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("pratfall-window-pause-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto run = [&](const std::string& name, const std::string& keys) {
        const std::string script =
            game_with_keys("", "--mute --stage 1-1-0 --updates 90 --record " + (folder / name).string(), keys, 15);
        return run_under_xvfb(script);
    };
    auto scans = [&](const std::string& name) {
        std::ifstream in(folder / name);
        std::string line;
        long total = 0;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') total += std::stol(line);
        return total;
    };
    auto text = [&](const std::string& name) {
        std::ifstream in(folder / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_EQ(run("plain.txt", ""), 0);
    ASSERT_EQ(run("paused.txt", "sleep 1; xdotool key --window $wid p; sleep 1.5; xdotool key --window $wid p; "), 0);
    EXPECT_EQ(scans("plain.txt"), 90);
    EXPECT_EQ(text("paused.txt"), text("plain.txt"));
    // Paused about a third of the way in and quit from the pause.
    ASSERT_EQ(run("held.txt", "sleep 1; xdotool key --window $wid p; sleep 4; xdotool key --window $wid Escape; "), 0);
    EXPECT_GT(scans("held.txt"), 0);
    EXPECT_LT(scans("held.txt"), 90);
    fs::remove_all(folder);
}
