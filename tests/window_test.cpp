// The window backend under a real X server (Xvfb): it opens, runs, and ends
// with status 0 however it is closed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Each test process gets a display number of its own: xvfb-run's automatic
// choice races when ctest starts two of these at once.
int run_under_xvfb(const std::string& script) {
    std::string display = std::to_string(200 + ::getpid() % 5000);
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
