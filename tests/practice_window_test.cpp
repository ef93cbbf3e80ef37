// The practice keys in the window under a real X server (Xvfb): a run with
// states saved and loaded, time rewound and updates stepped one by one records the run as it finally went, which replays
// headless to the hashes the window's run gave.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace {
namespace fs = std::filesystem;

bool have_tools() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0; }

int run_under_xvfb(const std::string& script) {
    const std::string display = std::to_string(4000 + ::getpid() % 3000);
    const std::string cmd = "xvfb-run -n " + display + " -s '-screen 0 1280x1024x24' sh -c '" + script + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Session {
    const char* name;
    const char* keys; // xdotool commands on $wid while the run goes
};
std::ostream& operator<<(std::ostream& out, const Session& s) { return out << s.name; }

const Session kSessions[] = {
    {"SaveThenLoad", "xdotool keydown --window $wid Right; sleep 1.2; xdotool key --window $wid F5; sleep 1; "
                     "xdotool keyup --window $wid Right; sleep 0.5; xdotool key --window $wid F8; "},
    {"LoadTwiceFromTwoSlots",
     "xdotool key --window $wid F5; xdotool keydown --window $wid Right; sleep 1; xdotool key --window $wid F7; "
     "xdotool key --window $wid F5; sleep 0.8; xdotool keyup --window $wid Right; xdotool key --window $wid F8; "
     "sleep 0.5; xdotool key --window $wid F6; xdotool key --window $wid F8; xdotool keydown --window $wid z; "
     "sleep 0.5; xdotool keyup --window $wid z; "},
    {"RewindAndFrameAdvance",
     "xdotool key --window $wid F5; xdotool keydown --window $wid Right; sleep 1.5; xdotool keyup --window $wid Right; "
     "xdotool keydown --window $wid r; sleep 0.8; xdotool keyup --window $wid r; xdotool key --window $wid period; "
     "sleep 0.3; xdotool keydown --window $wid Right; xdotool key --window $wid period; sleep 0.2; "
     "xdotool key --window $wid period; sleep 0.2; xdotool keyup --window $wid Right; xdotool key --window $wid p; "
     "xdotool key --window $wid Escape Down Down Down Down Return; sleep 0.3; "  // the pause menu's Load state
     "xdotool keydown --window $wid z; sleep 0.5; xdotool keyup --window $wid z; "},
};

class PracticeWindow : public ::testing::TestWithParam<Session> {};

TEST_P(PracticeWindow, TheRecordingReplaysHeadlessToTheWindowsHashes) {
    if (!have_tools()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const Session& s = GetParam();
    const fs::path dir = program_run::scratch_dir(std::string("practice-window-") + s.name);
    const std::string d = dir.string();
    const std::string script = "XDG_DATA_HOME=" + d + " " PRATFALL_BINARY_DIR "/pratfall --no-config --mute --stage 1-1-0 --updates 240 --record " +
                               d + "/run.txt --hashes " + d + "/window.txt & pid=$!; " +
                               "wid=$(xdotool search --sync --name Pratfall | head -n 1); sleep 0.5; " + s.keys +
                               "(sleep 60; kill -KILL $pid) 2>/dev/null & killer=$!; wait $pid; status=$?; kill $killer; exit $status";
    ASSERT_EQ(run_under_xvfb(script), 0);
    const std::string recording = program_run::slurp(dir / "run.txt");
    EXPECT_NE(recording.find("# start: --stage 1-1-0\n"), std::string::npos) << recording.substr(0, 300);
    EXPECT_NE(recording.find("# tools: savestates or rewind"), std::string::npos) << recording.substr(0, 300);
    EXPECT_EQ(recording.find("# rerecords: 0"), std::string::npos) << "a load is a rerecord";
    EXPECT_TRUE(fs::exists(dir / "pratfall/states/slot-1.state")) << "the state outlives the run";
    const auto replay = program_run::pratfall(dir, "--null --stage 1-1-0 --input run.txt --updates 240 --hashes replayed.txt");
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string window = program_run::slurp(dir / "window.txt");
    EXPECT_FALSE(window.empty());
    EXPECT_EQ(program_run::slurp(dir / "replayed.txt"), window);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sessions, PracticeWindow, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
