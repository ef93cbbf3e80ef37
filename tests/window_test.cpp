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

// The scans of a recording: the updates the game ran.
long scans_in(const std::filesystem::path& recording) {
    std::ifstream in(recording);
    std::string line;
    long total = 0;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') total += std::stol(line);
    return total;
}

std::string text_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// xdotool words sent one by one, 0.3 s apart, after a second and a half
// for a slow (sanitized, loaded) start; "sleep:S" waits, "down:K" and
// "up:K" press and let go.
std::string typed(const std::string& words) {
    return "sleep 1.5; for k in " + words +
           "; do case $k in sleep:*) sleep ${k#sleep:};; down:*) xdotool keydown --window $wid ${k#down:};; "
           "up:*) xdotool keyup --window $wid ${k#up:};; *) xdotool key --window $wid $k; sleep 0.3;; esac; done; ";
}

// A folder of its own under the temporary one, empty.
std::filesystem::path fresh_folder(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("pratfall-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
}  // namespace

// Keys sent to the game's window: none of these ends the game, which plays
// all its updates (a pause takes none of them).
TEST(Window, NothingButTheQuitEntryOrAHeldHomeEndsTheGame) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    struct Case {
        const char* keys;
        int screenshots;  // files in the home's Pictures/pratfall afterwards
    } cases[] = {
        {"Escape Escape", 0},              // the pause menu, and out of it
        {"p Escape", 0},                   // paused by P: Escape resumes
        {"p p", 0},
        {"Home", 0},                       // a tap of the quit key
        {"F12 F12", 2},
        {"p F12 p", 1},                    // a screenshot while paused
        {"Escape Up Return Return Escape", 0},  // Quit asks; No goes on
        {"minus equal m", 0},
    };
    for (const Case& c : cases) {
        const fs::path home = fresh_folder("window-keys");
        const std::string script = game_with_keys(
            "HOME=" + home.string(), "--mute --stage 1-1-0 --updates 120 --record " + (home / "rec.txt").string(),
            typed(c.keys), 20);
        EXPECT_EQ(run_under_xvfb(script), 0) << c.keys;
        EXPECT_EQ(scans_in(home / "rec.txt"), 120) << c.keys;
        int files = 0;
        const fs::path shots = home / "Pictures" / "pratfall";
        if (fs::is_directory(shots))
            for (const auto& entry : fs::directory_iterator(shots)) files += entry.path().extension() == ".png";
        EXPECT_EQ(files, c.screenshots) << c.keys;
        fs::remove_all(home);
    }
}

// Quit, confirmed, and Home held a second end the game with status 0 long
// before its updates are done.
TEST(Window, QuitConfirmedOrHomeHeldASecondEndsTheGame) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    for (const char* keys : {"Escape Up Return Left Return", "down:Home sleep:1.5 up:Home"}) {
        const fs::path folder = fresh_folder("window-quit");
        const std::string script = game_with_keys(
            "", "--mute --stage 1-1-0 --updates 600 --record " + (folder / "rec.txt").string(), typed(keys), 15);
        EXPECT_EQ(run_under_xvfb(script), 0) << keys;
        EXPECT_GT(scans_in(folder / "rec.txt"), 0) << keys;
        EXPECT_LT(scans_in(folder / "rec.txt"), 300) << keys;
        fs::remove_all(folder);
    }
}

// A pause or a menu takes no scans, so a recording with them in it is the
// recording of the same run without; a key tapped meanwhile never reaches
// the game (Backspace would give up); a pause never ended holds the game.
TEST(Window, APauseOrAMenuTakesNoScansAndKeepsItsKeys) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    const fs::path folder = fresh_folder("window-pause");
    auto run = [&](const std::string& name, const std::string& keys) {
        const std::string script = game_with_keys(
            "", "--mute --stage 1-1-0 --updates 90 --record " + (folder / name).string(), keys.empty() ? "" : typed(keys), 20);
        return run_under_xvfb(script);
    };
    ASSERT_EQ(run("plain.txt", ""), 0);
    EXPECT_EQ(scans_in(folder / "plain.txt"), 90);
    struct Case {
        const char* name;
        const char* keys;
    } cases[] = {
        {"paused.txt", "p sleep:1 p"},
        {"menus.txt", "Escape Down Return Right Escape Down Return Down Escape Escape"},
        {"tapped.txt", "p BackSpace Home z p"},
        {"chosen.txt", "Escape Return"},  // Resume chosen with Enter, the remote's A
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.name, c.keys), 0) << c.keys;
        EXPECT_EQ(text_of(folder / c.name), text_of(folder / "plain.txt")) << c.keys;
    }
    // Paused about a third of the way in and held there until killed, long
    // after the three seconds its updates take.
    const std::string script = game_with_keys("", "--mute --stage 1-1-0 --updates 90",
                                              "sleep 1; xdotool key --window $wid p; ", 8);
    EXPECT_NE(run_under_xvfb(script), 0);
    fs::remove_all(folder);
}

// What the player changes in the menus and with the volume keys is in the
// settings file at once, beside the player's own comments, and in force at
// the next start: a volume by '-' and in the options, a key bound in the
// controls (X to walk right, after Right) that then walks right in play.
TEST(Window, ChangesInTheMenusAreSavedAndKeptForTheNextStart) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    const fs::path home = fresh_folder("window-saved");
    const fs::path ini = home / "config" / "pratfall" / "pratfall.ini";
    fs::create_directories(ini.parent_path());
    std::ofstream(ini) << "# my own note\n[sound]\nmusic_volume = 100\n";
    // The player's own file: no --no-config.
    const std::string game = PRATFALL_BINARY_DIR "/pratfall --stage 1-1-0 --updates 150 --record ";
    auto run = [&](const std::string& recording, const std::string& keys) {
        const std::string script = "XDG_CONFIG_HOME=" + (home / "config").string() + " " + game +
                                   (home / recording).string() +
                                   " & pid=$!; wid=$(xdotool search --sync --name Pratfall | head -n 1); " +
                                   typed(keys) + "(sleep 20; kill -KILL $pid) 2>/dev/null & killer=$!; " +
                                   "wait $pid; status=$?; kill $killer; exit $status";
        return run_under_xvfb(script);
    };
    ASSERT_EQ(run("first.txt", "minus "                                         // master 90 %
                               "Escape Down Return Down Left Escape "           // music 90 %
                               "Down Return Down Right Right Return x Escape Escape "  // X walks right
                               "down:x sleep:0.5 up:x"),
              0);
    const std::string saved = text_of(ini);
    EXPECT_NE(saved.find("# my own note"), std::string::npos) << saved;
    EXPECT_NE(saved.find("master_volume = 90"), std::string::npos) << saved;
    EXPECT_NE(saved.find("music_volume = 90"), std::string::npos) << saved;
    EXPECT_NE(saved.find("down = Right, X"), std::string::npos) << saved;
    EXPECT_NE(text_of(home / "first.txt").find(" wdown"), std::string::npos) << text_of(home / "first.txt");
    // Started again: X still walks right.
    ASSERT_EQ(run("second.txt", "down:x sleep:0.5 up:x"), 0);
    EXPECT_NE(text_of(home / "second.txt").find(" wdown"), std::string::npos) << text_of(home / "second.txt");
    fs::remove_all(home);
}

// A replay played in the window that runs out hands the game to the
// keyboard: Right held after the script's second walks right.
TEST(Window, TheKeyboardTakesOverWhenAReplayRunsOut) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    const fs::path folder = fresh_folder("window-replay");
    std::ofstream(folder / "script.txt") << "30\n";
    const std::string script = game_with_keys(
        "", "--mute --stage 1-1-0 --updates 150 --input " + (folder / "script.txt").string() + " --record " +
                (folder / "rec.txt").string(),
        typed("sleep:1 down:Right sleep:0.5 up:Right"), 20);
    ASSERT_EQ(run_under_xvfb(script), 0);
    const std::string recording = text_of(folder / "rec.txt");
    EXPECT_EQ(scans_in(folder / "rec.txt"), 150);
    EXPECT_NE(recording.find(" wdown"), std::string::npos) << recording;
    fs::remove_all(folder);
}

// In a pause only the rows of the menu that change are sent to the window:
// a selection moved down and back up shows the very picture the menu
// opened with, and the moved one differs from it.
TEST(Window, AMenuMovedAndMovedBackShowsThePictureItOpenedWith) {
    if (!have_xvfb() || !have_xdotool()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    namespace fs = std::filesystem;
    const fs::path folder = fresh_folder("window-rows");
    const std::string grab = "import -window root -depth 8 rgb:" + folder.string() + "/";
    const std::string keys = "sleep 1.5; xdotool key --window $wid Escape; sleep 1; " + grab +
                             "opened; xdotool key --window $wid Down; sleep 0.5; " + grab +
                             "moved; xdotool key --window $wid Up; sleep 0.5; " + grab +
                             "back; xdotool key --window $wid Escape; sleep 0.3; kill $pid; ";
    run_under_xvfb(game_with_keys("", "--mute --scale 2 --stage 1-1-0", keys, 20));
    const std::string opened = text_of(folder / "opened"), moved = text_of(folder / "moved"),
                      back = text_of(folder / "back");
    ASSERT_EQ(opened.size(), std::size_t(1280) * 1024 * 3) << "no picture of the screen";
    EXPECT_NE(opened, moved);
    EXPECT_TRUE(opened == back) << "the menu moved back is not the picture it opened with";
    fs::remove_all(folder);
}
