// The program as a user runs it: exit statuses, messages, dumps, shots,
// and byte-for-byte determinism of headless runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_script.h"
#include "program_run.h"
#include "state_dump.h"
#include "slurp.h"

namespace fs = std::filesystem;

namespace {
// What one run leaves behind for the checks. The status stays -1 unless the shell exits normally,
// so a run that broke off cannot pass for one that returned 0, 1 or 2. Standard output is not kept
// here: tests that need it read stdout.txt from the scratch folder before their next run.
struct RunResult {
    int status = -1;
    std::string err;
};

fs::path scratch_dir() { return program_run::scratch_dir("pratfall_cli_"); }

// Unsetting all three variables makes the result independent of the desktop the tests are started
// from.
constexpr const char* kWithoutDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// Runs the game with these arguments in the scratch folder, by default
// without a display; the arguments go through the shell.
RunResult pratfall(const std::string& args, const std::string& environment = kWithoutDisplay) {
    // The shell changes to the scratch folder first, so relative names in the arguments, and the
    // two redirections, land there. Both output files are overwritten by the next call.
    fs::path dir = scratch_dir();
    std::string cmd = "cd '" + dir.string() + "' && " + environment + " '" + PRATFALL_BINARY_DIR "/pratfall' " +
                      args + " 2> stderr.txt > stdout.txt";
    int raw = std::system(cmd.c_str());
    RunResult r;
    // system() returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, and WEXITSTATUS turns it into 2 again.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir / "stderr.txt");
    return r;
}

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// following pratfall() reads it. Binary mode and the string's own length let NULs and other odd
// bytes through unchanged.
void write_file(const std::string& name, const std::string& text) {
    std::ofstream(scratch_dir() / name, std::ios::binary) << text;
}

// Counts line ends, so a last line without its newline does not count. A result of 1 for a message
// therefore also means that the message is terminated.
int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}
}  // namespace

TEST(CommandLine, BadOptionsStopWithStatus2AndNameTheProblem) {
    struct Case {
        const char* args;
        const char* mentions;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless", "--updates"},
        {"--headless --updates ten", "ten"},
        {"--stage 1-9", "'1-9'"},
        {"--shot frame.png --headless --updates 1", "frame.png"},
        {"--scale 17", "a whole factor from 1 to 16, or 0 for the largest that fits"},
        {"--dump-tables --headless --updates 1", "--dump-state"},
        {"--input", "--input"},
        {"--input missing.txt --headless --updates 1", "input script missing.txt: No such file or directory"},
        {"--input . --headless --updates 1", "input script .: it is a folder"},
        {"--record /nonexistent/dir/rec.txt --headless --updates 1", "/nonexistent/dir/rec.txt"},
        {"--null", "--null needs --updates"},
        {"--null --updates 1 --shot 1:a.png", "--shot"},
        {"--null --updates 1 --audio-out a.wav", "--audio-out"},
        // Only the catalogue's sections, and the message lists them.
        {"--null --updates 1 --stage 9-9-9", "the sections are 1-1-0, "},
        {"--null --updates 1 --stage 1-5-0", "2-4-10, 2-4-12, 3-1-0"},
        {"--null --updates 1 --stage 1-1-9", "'1-1-9'"},
        {"--null --updates 1 --stage 3-2-0", "'3-2-0'"},
        {"--null --updates 1 --stage 2-4-11", "'2-4-11'"},
        {"--null --updates 1 --stage 01-1-0", "'01-1-0'"},
        // The value after '=' is checked as the next word would be.
        {"--null --updates=ten", "'ten' for --updates"},
        {"--null --updates 1 --stage=1-9", "'1-9' for --stage"},
        {"--null --updates 1 --input=", "--input needs a value"},
        {"--null --updates 1 --record ''", "--record needs a value"},
        {"--null --updates 1 --mute=yes", "--mute takes no value"},
        {"--null=1 --updates 1", "--null takes no value"},
        {"--null --updates 1 --sound=off", "unknown option '--sound=off'"},
        {"--null --updates 1 --hashes h.txt --dump-state ./h.txt", "both --dump-state and --hashes"},
        {"--null --updates 1 --hashes", "--hashes needs a value"},
        {"--compare a.txt", "--compare needs two files"},
        {"--compare a.txt b.txt --null --updates 1", "--compare A B runs nothing"},
        // A slip of the fingers is answered with the option meant.
        {"--stgae 1-1-0", "unknown option '--stgae'; did you mean --stage?"},
        {"--null --updates 1 -headless", "did you mean --headless?"},
        {"--null --updates 1 --write", "did you mean --write-config?"},
        {"--null --updates 1 --stage-fil=x", "did you mean --stage-file?"},
        {"--null --updates 1 --frobnicate", "unknown option '--frobnicate'\n"},
        {"--null --updates 1 -v", "unknown option '-v'\n"},
        {"--null --updates 1 1-2-1", "unknown option '1-2-1'; did you mean --stage 1-2-1?"},
        // A second value would silently win over the first.
        {"--null --updates 1 --updates 2", "option --updates is given twice; it takes one value"},
        {"--null --updates 1 --stage 1-1 --stage=1-2", "option --stage is given twice"},
        {"--null --updates 1 --input a.txt --input b.txt", "option --input is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = pratfall(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("pratfall: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

// The short forms the settings file and a stage's name suggest.
TEST(CommandLine, AStageIsItsSectionZeroAndScaleZeroIsTheLargestThatFits) {
    const fs::path dir = scratch_dir();
    ASSERT_EQ(pratfall("--null --updates 30 --stage 1-2 --hashes short.txt").status, 0);
    ASSERT_EQ(pratfall("--null --updates 30 --stage 1-2-0 --hashes long.txt").status, 0);
    EXPECT_EQ(slurp(dir / "short.txt"), slurp(dir / "long.txt"));
    EXPECT_EQ(count_lines(slurp(dir / "short.txt")), 30);
    fs::remove(dir / "written.ini");
    ASSERT_EQ(pratfall("--write-config --config written.ini --scale 0").status, 0);
    EXPECT_NE(slurp(dir / "written.ini").find("\nscale = 0\n"), std::string::npos);
    // Without a display the message says how to run without a window.
    const RunResult r = pratfall("--no-config");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "pratfall: no display to open a window on; without a window, run with --headless --updates N\n");
}

// The settings and stage files are small: whatever the path names (an
// endless device, a pipe that never ends, a huge file), at most a little
// more than the limit is read before the run is refused. The memory is
// capped, so that reading all of it would fail at once.
TEST(CommandLine, AnInputFileOfAnySizeIsRefusedWithoutReadingItAll) {
    const fs::path dir = scratch_dir();
    fs::remove(dir / "fifo");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    write_file("huge.txt", "");
    fs::resize_file(dir / "huge.txt", 8ull << 30); // sparse: no disk taken
    // A sanitizer reserves far more address space than any cap; there the
    // run goes uncapped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string capped = kWithoutDisplay;
#else
    const std::string capped = std::string("ulimit -v 1000000 && ") + kWithoutDisplay;
#endif
    struct Case {
        const char* option;
        const char* file;
        const char* kind; // "settings" or "section"
    };
    for (const Case& c : {Case{"--config", "/dev/zero", "settings"}, Case{"--config", "fifo", "settings"},
                          Case{"--config", "huge.txt", "settings"}, Case{"--stage-file", "/dev/zero", "section"},
                          Case{"--stage-file", "fifo", "section"}, Case{"--stage-file", "huge.txt", "section"}}) {
        SCOPED_TRACE(std::string(c.option) + " " + c.file);
        // An endless writer, gone when the reader closes the pipe (or in 30 s).
        if (std::string(c.file) == "fifo") {
            const std::string writer = "cd '" + dir.string() + "' && (timeout 30 sh -c 'yes > fifo' >/dev/null 2>&1 &)";
            ASSERT_EQ(std::system(writer.c_str()), 0);
        }
        const RunResult r = pratfall(std::string("--null --updates 1 ") + c.option + " " + c.file, capped);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(std::string(c.file) + ": larger than 1 MiB, so no " + c.kind + " file"), std::string::npos)
            << r.err;
    }
    fs::remove(dir / "huge.txt");
}

// Runs racing to write the same new settings file: one makes it, every
// other one is refused, and the file is whole, the one run's own.
TEST(CommandLine, RacingWriteConfigRunsNeverReplaceEachOthersFile) {
    const fs::path dir = scratch_dir();
    constexpr int kRounds = 5, kRuns = 8;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(dir / "race.ini");
        std::string script = "cd '" + dir.string() + "' && for n in";
        for (int n = 1; n <= kRuns; ++n) script += " " + std::to_string(n);
        script += "; do ('" PRATFALL_BINARY_DIR "/pratfall' --write-config --config race.ini --scale $n "
                  "2>/dev/null; echo $n $? > status.$n) & done; wait";
        ASSERT_EQ(std::system(script.c_str()), 0);
        int made = 0, winner = 0;
        for (int n = 1; n <= kRuns; ++n) {
            const std::string status = slurp(dir / ("status." + std::to_string(n)));
            EXPECT_TRUE(status == std::to_string(n) + " 0\n" || status == std::to_string(n) + " 1\n") << status;
            if (status == std::to_string(n) + " 0\n") ++made, winner = n;
        }
        EXPECT_EQ(made, 1) << "round " << round;
        EXPECT_NE(slurp(dir / "race.ini").find("\nscale = " + std::to_string(winner) + "\n"), std::string::npos);
    }
}

TEST(CommandLine, BadScriptLineNamesFileLineAndTokenAndNothingRuns) {
    write_file("bad.txt", "10\n3 right\n2 leap\n");
    RunResult r = pratfall("--headless --updates 5 --input bad.txt --dump-state never.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad.txt:3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'leap'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch_dir() / "never.jsonl"));
}

// Bad words reach the message escaped and cut, whatever bytes they hold and
// wherever they come from: the command line or an input script; file names
// escaped too, and whole.
TEST(CommandLine, BadWordsAreShownEscapedAndCut) {
    struct Case {
        std::string args;  // through the shell; bad.txt holds the script
        std::string script;
        std::string shown; // empty: forty 7s cut
    };
    const std::string sevens(40, '7');
    const Case cases[] = {
        {R"x(--null --updates 1 --stage "$(printf '1-1-0\033[2J')")x", "", "'1-1-0\\x1B[2J'"},
        {R"x(--null --updates "$(printf '\357\273\27710')")x", "", "'<a byte-order mark>10' for --updates"},
        {R"x(--null --updates 1 "$(printf -- '--st\001age')")x", "", "unknown option '--st\\x01age'"},
        {R"x(--null --updates 1 --shot "$(printf '\377\376')")x", "", "'\\xFF\\xFE'"},
        {R"x(--null --updates 1 --stage "$(head -c 100000 /dev/zero | tr '\0' 7)")x", "", ""},
        // A NUL ends neither the token nor the message early.
        {"--null --updates 1 --input bad.txt", std::string("3 right\n2 a\0jump\n", 17), "bad.txt:2: bad token 'a\\x00jump'"},
        {"--null --updates 1 --input bad.txt", std::string("10\0\n", 4), "bad.txt:1: bad token '10\\x00'"},
        {"--null --updates 1 --input bad.txt", "\xEF\xBB\xBF" "10\n", "bad.txt:1: bad token '<a byte-order mark>10'"},
        {"--null --updates 1 --input bad.txt", "1 w2\x7F\x1B\n", "bad token 'w2\\x7F\\x1B'"},
        {"--null --updates 1 --input bad.txt", "1 " + std::string(20'000'000, 'x') + "\n",
         "bad token 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        // File names from the command line: escaped the same way, but whole.
        {R"x(--null --updates 1 --hashes "$(printf 'no/such\033[2J/h.txt')")x", "", "cannot write no/such\\x1B[2J/h.txt: "},
        {R"x(--null --updates 1 --input "$(printf 'gone\033]0;x\007.txt')")x", "",
         "cannot read the input script gone\\x1B]0;x\\x07.txt: "},
        {R"x(--null --updates 1 --config "$(printf 'gone\001.ini')")x", "", "the settings file gone\\x01.ini: "},
        {R"x(--null --updates 1 --stage-file "$(printf 'gone\177.txt')")x", "", "gone\\x7F.txt: cannot read"},
        {R"x(--null --updates 1 --hashes "$(printf 'h\033')" --dump-state "./$(printf 'h\033')")x", "",
         "the file h\\x1B is given to both"},
        {R"x(--compare "$(printf 'gone\033')" bad.txt)x", "", "gone\\x1B: cannot read it"},
        {"--null --updates 1 --hashes no/such/" + std::string(60, 'd') + "/h.txt", "",
         "cannot write no/such/" + std::string(60, 'd') + "/h.txt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        write_file("bad.txt", c.script);
        RunResult r = pratfall(c.args);
        EXPECT_EQ(r.status, 2);
        const std::string shown = !c.shown.empty() ? c.shown : "'" + sevens + "...'";
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        EXPECT_LE(count_lines(r.err), 2) << r.err;
        EXPECT_LT(r.err.size(), 1000u);
        for (char ch : r.err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
    }
}

// Every section of the catalogue plays, its world and stage set: the back
// entrances of the castle too. START leaves a screen that waits for it.
TEST(CommandLine, EverySectionOfTheCatalogueIsAccepted) {
    // One scan with nothing held, then one with START.
    write_file("start.txt", "1\n1 start\n");
    ASSERT_EQ(pratfall("--help").status, 0);
    // The help text has to be read now, because the runs in the loop overwrite stdout.txt.
    const std::string help = slurp(scratch_dir() / "stdout.txt");
    for (const char* section : {"1-1-0", "1-2-0", "1-2-1", "1-2-2", "1-3-0", "1-3-1", "1-3-5", "1-3-6", "1-4-0",
                                "2-1-0", "2-2-0", "2-2-1", "2-2-2", "2-3-0", "2-4-0", "2-4-1", "2-4-2", "2-4-10",
                                "2-4-12", "3-1-0"}) {
        SCOPED_TRACE(section);
        const std::string s = section;
        ASSERT_EQ(pratfall("--null --updates 5 --input start.txt --dump-state s.jsonl --stage=" + s).status, 0);
        const std::string dump = slurp(scratch_dir() / "s.jsonl");
        // Characters 0 and 2 of the name are the world and the stage: 2-4-10 must give sta 2 and
        // stb 4. The match may be in any of the five updates' lines.
        EXPECT_NE(dump.find("\"sta\":" + s.substr(0, 1) + ",\"stb\":" + s.substr(2, 1) + ","), std::string::npos);
        EXPECT_NE(help.find(" " + s), std::string::npos) << "--help lists it";
    }
}

TEST(CommandLine, EveryValueMayFollowAnEqualsSign) {
    write_file("walk.txt", "3\n20 right\n");
    const std::string rest = "--stage 1-1-0 --input walk.txt --updates 12 --dump-tables --shot 4:a.png";
    // The two runs differ in how values are attached and in their output names, and the second
    // also writes sound. Equal dumps thus show too that writing sound leaves the state alone.
    ASSERT_EQ(pratfall("--headless " + rest + " --record r1.txt --dump-state one.jsonl").status, 0);
    ASSERT_EQ(pratfall("--headless --stage=1-1-0 --input=walk.txt --updates=12 --dump-tables --shot=4:b.png "
                       "--record=r2.txt --dump-state=two.jsonl --audio-out=two.wav").status, 0);
    EXPECT_EQ(count_lines(slurp(scratch_dir() / "two.jsonl")), 12);
    EXPECT_EQ(slurp(scratch_dir() / "one.jsonl"), slurp(scratch_dir() / "two.jsonl"));
    EXPECT_EQ(slurp(scratch_dir() / "r1.txt"), slurp(scratch_dir() / "r2.txt"));
    EXPECT_EQ(slurp(scratch_dir() / "a.png"), slurp(scratch_dir() / "b.png"));
    // A plain WAV header takes 44 bytes, so a larger file holds samples as well.
    EXPECT_GT(fs::file_size(scratch_dir() / "two.wav"), 44u);
}

// On a 1280x1024 screen a 640x480 frame fits once: 16 is capped to 1.
TEST(CommandLine, AScaleTooBigForTheScreenIsCappedWithANote) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // A display number of its own for each run: a server just ended may
    // still hold its number for a moment.
    auto screen = [](int run) {
        // The two runs draw from ranges that do not overlap, 5300 to 10299 and 10300 to 15299.
        // Process 12345, for example, gets 7645 and then 12645.
        return "xvfb-run -n " + std::to_string(5300 + run * 5000 + ::getpid() % 5000) +
               " -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    };
    RunResult r = pratfall("--mute --updates 2 --stage 1-1-0 --scale 16", screen(0));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("pratfall: --scale 16 does not fit the screen; using 1\n"), std::string::npos) << r.err;
    // A scale that fits must bring no note, which shows that the note above came from the capping
    // and not from the option as such.
    r = pratfall("--mute --updates 2 --stage 1-1-0 --scale 1", screen(1));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("--scale"), std::string::npos) << r.err;
}

// The options here are valid and the surroundings are at fault, hence status 1 and not the 2 of a
// bad command line. The message must also point to --headless as the way to run without a window.
TEST(CommandLine, NoWindowIsOneLineAndStatus1) {
    struct Case {
        const char* environment;
        const char* mentions;
    };
    const Case cases[] = {
        {kWithoutDisplay, "no display to open a window on"},
        // A display named but not there: the message says which, and why SDL could not.
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59999", "on the display :59999 (SDL: x11 "},
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=nonesuch", "'nonesuch' (SDL: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        RunResult r = pratfall("--mute --updates 1", c.environment);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos);
    }
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_EQ(pratfall("--help").status, 0);
    EXPECT_NE(slurp(scratch_dir() / "stdout.txt").find("--dump-state"), std::string::npos);
    EXPECT_EQ(pratfall("--version").status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(slurp(scratch_dir() / "stdout.txt").rfind("pratfall ", 0), 0u);
}

TEST(CommandLine, HeadlessRunDumpsStateAfterEveryUpdate) {
    // Shots are numbered by frame, not by update: 181 is far beyond the 10 updates asked for. In
    // this run update 1 ends at frame 182 and each update adds two, so update 10 is at 182 + 9 * 2
    // = 200, and both shots fall before the first dump line.
    ASSERT_EQ(pratfall("--headless --updates 10 --shot 1:a.png --shot 181:b.png --dump-state s.jsonl").status, 0);
    std::string dump = slurp(scratch_dir() / "s.jsonl");
    ASSERT_EQ(count_lines(dump), 10);
    std::string first = dump.substr(0, dump.find('\n'));
    // Start-up values, but for what the title's first update sets.
    for (const char* field : {"{\"update\":1,\"frame\":182,", "\"main_\":100", "\"maintm\":11", "\"ls\":1",
                              "\"sta\":1", "\"stb\":1", "\"nokori\":2", "\"blacktm\":1", "\"mascrollmax\":21000",
                              "\"fxmax\":48000", "\"fymax\":42000", "\"tco\":0", "\"actaon\":[0,0,0,0,0,0,0]"})
        EXPECT_NE(first.find(field), std::string::npos) << field;
    EXPECT_NE(dump.find("{\"update\":10,\"frame\":200,"), std::string::npos);
    EXPECT_TRUE(fs::file_size(scratch_dir() / "a.png") > 0);
    EXPECT_TRUE(fs::file_size(scratch_dir() / "b.png") > 0);
}

TEST(CommandLine, HeadlessRunsAreIdenticalByteForByte) {
    write_file("walk.txt", "20\n40 right\n10 right a w2\n30 left\n");
    const std::string args =
        "--headless --stage 1-1-0 --updates 120 --input walk.txt --dump-tables --shot 50:f.png --shot 240:g.png";
    ASSERT_EQ(pratfall(args + " --dump-state one.jsonl").status, 0);
    // The second run writes its shots under the same names, so the first run's pictures must be in
    // memory before it starts. The dumps have names of their own and can wait.
    std::string frame50 = slurp(scratch_dir() / "f.png"), frame240 = slurp(scratch_dir() / "g.png");
    ASSERT_EQ(pratfall(args + " --dump-state two.jsonl").status, 0);
    EXPECT_EQ(slurp(scratch_dir() / "one.jsonl"), slurp(scratch_dir() / "two.jsonl"));
    EXPECT_EQ(slurp(scratch_dir() / "f.png"), frame50);
    EXPECT_EQ(slurp(scratch_dir() / "g.png"), frame240);
}

// The update that asks to quit is the last: the run ends with status 0
// before it is dumped or presented.
TEST(CommandLine, TheQuitButtonEndsTheRunAtItsUpdate) {
    write_file("quit.txt", "30 right\n1 right whome\n60 right\n");
    ASSERT_EQ(pratfall("--headless --stage 1-1-0 --updates 90 --input quit.txt --dump-state q.jsonl").status, 0);
    const std::string dump = slurp(scratch_dir() / "q.jsonl");
    EXPECT_EQ(count_lines(dump), 30);
    EXPECT_NE(dump.find("{\"update\":30,"), std::string::npos);
}

TEST(CommandLine, RecordingReplaysToTheSameState) {
    // These runs add up to 87 scans, fewer than the 90 updates played. The state dumps are
    // compared rather than the two scripts, so the recording is free to spell the same input in
    // another way.
    write_file("play.txt", "15\n25 right\n5 right w2\n12 a\n30\n");
    ASSERT_EQ(pratfall("--headless --stage 1-1-0 --updates 90 --input play.txt --record rec.txt "
                       "--dump-state played.jsonl").status, 0);
    ASSERT_EQ(pratfall("--headless --stage 1-1-0 --updates 90 --input rec.txt --dump-state replayed.jsonl").status, 0);
    EXPECT_EQ(slurp(scratch_dir() / "played.jsonl"), slurp(scratch_dir() / "replayed.jsonl"));
}

// The null backend draws and mixes nothing, but the game cannot tell: every
// recorded stage run gives the headless run's state, tables and frame
// numbers included, byte for byte.
class NullBackend : public ::testing::TestWithParam<const char*> {};

// The test parses the recorded script itself to learn how long the run is, then plays it through
// both backends with the same arguments. The parameter is world and stage, such as 1-2, and the
// run starts in that stage's section 0.
TEST_P(NullBackend, GivesTheHeadlessStateOnTheStagesRecordedRun) {
    const std::string name = GetParam();
    const fs::path run = fs::path(PRATFALL_SOURCE_DIR "/tests/playthrough") / (name + ".txt");
    std::vector<PadRun> script;
    ScriptError error;
    ASSERT_TRUE(parse_input_script(slurp(run), script, error)) << run << ":" << error.line;
    // As many updates as the run has scans: a few waits aside, the whole run.
    long scans = 0;
    // A script line's count is the number of scans it lasts: lines of 10 and 30 make 40.
    for (const PadRun& r : script) scans += r.count;
    const std::string args = "--stage " + name + "-0 --input '" + run.string() + "' --updates " +
                             std::to_string(scans) + " --dump-tables --dump-state ";
    ASSERT_EQ(pratfall("--headless " + args + name + "-headless.jsonl").status, 0);
    ASSERT_EQ(pratfall("--null " + args + name + "-null.jsonl").status, 0);
    const std::string headless = slurp(scratch_dir() / (name + "-headless.jsonl"));
    // Guards the comparison below, which two empty dumps would pass.
    EXPECT_GT(count_lines(headless), 100);
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both dumps, tables
    // and all.
    EXPECT_TRUE(headless == slurp(scratch_dir() / (name + "-null.jsonl")));
}

// GoogleTest allows only letters, digits and underscores in these names, so the dash is dropped:
// 1-2 becomes stage_1_2.
INSTANTIATE_TEST_SUITE_P(EveryStage, NullBackend,
                         ::testing::Values("1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4", "3-1"),
                         [](const auto& info) { return std::string("stage_") + info.param[0] + "_" + info.param[2]; });

// Sixteen fire spawners in view at the start fill every effect voice for a
// second and a half; the hero is already in the castle's return pipe, which
// builds this section again 30 updates on. Its music has no sound, so the
// missing-sound screen shows wherever a voice is free: at the very start
// (twice: START, let go, START leaves it), not at the rebuild while the
// voices still sound, and again at the second rebuild, where the script has
// run out (status 3). The null backend has to agree at every step.
TEST(NullBackendWithEveryVoiceBusy, ShowsTheMissingSoundScreenWhereHeadlessDoes) {
    std::string stage = "section 2-4-0\nscroll 10000\nstart 21500 24300\nmusic 2\n"
                        "counters tco=0 vek=1 bco=16 nco=0\nrow 13 0-30:5\nrow 14 0-30:6\n"
                        "trap 0 sa=20000 sb=27800 sc=6000 sd=8900 stype=50 sxtype=6 sgtype=0\n";
    for (int i = 0; i < 16; ++i)
        stage += "spawner " + std::to_string(i) + " ba=" + std::to_string(30000 + 1500 * i) + " bb=5000 btype=10 bxtype=0\n";
    write_file("busy.txt", stage);
    write_file("busy-input.txt", "1 start\n1\n1 start\n60 down\n40\n");
    for (const auto& [updates, status] : {std::pair{"60", 0}, std::pair{"120", 3}}) {
        SCOPED_TRACE(updates);
        const std::string args = std::string("--stage 2-4-0 --stage-file busy.txt --input busy-input.txt --updates ") +
                                 updates + " --hashes ";
        EXPECT_EQ(pratfall("--headless " + args + "headless.txt").status, status);
        EXPECT_EQ(pratfall("--null " + args + "null.txt").status, status);
        const std::string headless = slurp(scratch_dir() / "headless.txt");
        EXPECT_GE(count_lines(headless), 50);
        EXPECT_EQ(headless, slurp(scratch_dir() / "null.txt"));
    }
}

// The hash list is the dump's hashes, update by update, and a run repeated
// gives it again byte for byte; the actions' names play as their buttons.
TEST(CommandLine, HashesAreTheDumpsHashesAndRepeat) {
    write_file("buttons.txt", "10\n30 right\n8 right a\n20 left\n");
    write_file("actions.txt", "10\n30 run-right\n8 run-right jump\n20 run-left\n");
    const std::string args = "--null --stage 1-1-0 --updates 80 ";
    // Three runs of the same play: the first gives a dump and its hash list, the second a list
    // from the script with action names, the third a dump with tables. Equal hashes in the first
    // and third show that the hash does not depend on whether tables are written out.
    ASSERT_EQ(pratfall(args + "--input buttons.txt --dump-state d.jsonl --hashes one.txt").status, 0);
    ASSERT_EQ(pratfall(args + "--input actions.txt --hashes two.txt").status, 0);
    ASSERT_EQ(pratfall(args + "--input buttons.txt --dump-state t.jsonl --dump-tables").status, 0);
    const std::string hashes = slurp(scratch_dir() / "one.txt");
    EXPECT_EQ(hashes, slurp(scratch_dir() / "two.txt"));
    std::istringstream dump(slurp(scratch_dir() / "d.jsonl")), tables(slurp(scratch_dir() / "t.jsonl")),
        list(hashes);
    std::string line, full, entry, previous;
    int n = 0;
    while (std::getline(dump, line)) {
        ++n;
        ASSERT_TRUE(std::getline(tables, full));
        ASSERT_TRUE(std::getline(list, entry));
        // The 8 skips the key with its quotes, colon and opening quote; the 16 hex digits after it
        // are the 64-bit hash.
        const std::string hash = line.substr(line.find("\"hash\":\"") + 8, 16);
        std::uint64_t value = 0;
        ASSERT_TRUE(read_hash_text(hash, value)) << hash;
        char listed[kListHashSize + 1];
        // The list spells a hash differently from the dump, so the digits are read into a number
        // and written again in the list's form before the lines are compared.
        list_hash_text(value, listed);
        EXPECT_EQ(entry, std::to_string(n) + " " + listed);
        EXPECT_NE(full.find("\"hash\":\"" + hash + "\""), std::string::npos) << "update " << n;
        EXPECT_NE(hash, previous) << "timers move the world every update here";
        previous = hash;
    }
    EXPECT_EQ(n, 80);
    // The list must end together with the dump; a further entry would mean a hash without an
    // update.
    EXPECT_FALSE(std::getline(list, entry));
}

// Two 10 000-update runs that part in one input at update 5000: the dying
// hero turns round, which every pairing of dumps and hash lists finds there.
// The dumps hold the scalars only: with every table they would take half a
// gigabyte each.
TEST(CommandLine, CompareFindsTheFirstDifferingUpdateAndNamesTheFields) {
    write_file("still.txt", "10000\n");
    // 4999 idle scans, one to the left and 5000 idle ones again make 10000, so the only difference
    // lies in scan 5000.
    write_file("turn.txt", "4999\n1 run-left\n5000\n");
    const std::string args = "--null --stage 1-1-0 --updates 10000 --input ";
    ASSERT_EQ(pratfall(args + "still.txt --dump-state a.jsonl --hashes a.txt").status, 0);
    ASSERT_EQ(pratfall(args + "turn.txt --dump-state b.jsonl --hashes b.txt").status, 0);
    // A third run, not a copy of b.txt, so the rows that expect "identical" compare two separate
    // plays.
    ASSERT_EQ(pratfall(args + "turn.txt --hashes c.txt").status, 0);
    // The first 4000 lines of a real list stand for a run that ended early but agrees as far as it
    // goes.
    std::istringstream whole(slurp(scratch_dir() / "a.txt"));
    std::string line, first_4000;
    for (int n = 0; n < 4000 && std::getline(whole, line); ++n) first_4000 += line + "\n";
    write_file("short.txt", first_4000);
    struct Case {
        const char* files;
        int status;
        const char* says;
    };
    // Values are shown in the order of the files: mmuki is 1 in a.jsonl and 0 in b.jsonl. With a
    // hash list on either side there are no fields to name, so only the hash is reported. The last
    // two rows swap the files, and the shorter one must be named both times.
    const Case cases[] = {
        {"a.jsonl b.jsonl", 1, "update 5000 differs: mmuki 1 / 0\n"},
        {"a.txt b.jsonl", 1, "update 5000 differs: hash "},
        {"a.jsonl b.txt", 1, "update 5000 differs: hash "},
        {"b.txt c.txt", 0, "identical: 10000 updates\n"},
        {"b.jsonl c.txt", 0, "identical: 10000 updates\n"},
        {"short.txt a.txt", 1, "short.txt ends first, after 4000 updates; a.txt goes on\n"},
        {"a.txt short.txt", 1, "short.txt ends first, after 4000 updates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        EXPECT_EQ(pratfall(std::string("--compare ") + c.files).status, c.status);
        const std::string out = slurp(scratch_dir() / "stdout.txt");
        EXPECT_EQ(out.rfind(c.says, 0), 0u) << out;
        EXPECT_EQ(count_lines(out), 1) << out;
    }
}

// A headless run that ends on a screen waiting for a button says why: the
// script it was given ran out, or it was given none.
TEST(CommandLine, AHeadlessRunEndingOnAWaitingScreenSaysWhy) {
    // Music without a sound: the missing-sound screen waits at the start.
    write_file("silent.txt", "section 1-2-1\nscroll 0\nmusic 2\ncounters tco=0 vek=0 bco=0 nco=0\n");
    write_file("short.txt", "3\n");
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --updates 100", "a headless run without --input presses none"},
        {"--null --updates 100", "a headless run without --input presses none"},
        {"--null --updates 100 --input short.txt", "the input script ended while the game waits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = pratfall(std::string(c.args) + " --stage 1-2-1 --stage-file silent.txt");
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
    }
}

// Fields are paired by name, wherever each line has them.
TEST(CommandLine, CompareNamesTheFieldsThatDifferInLinesOfAnotherOrder) {
    write_file("a.jsonl", "{\"update\":1,\"hash\":\"0123456789abcdef\",\"ma\":1,\"ta\":[1,2],\"mb\":3}\n");
    write_file("b.jsonl", "{\"update\":1,\"mb\":4,\"ta\":[1,5,6],\"hash\":\"0123456789abcdee\",\"ma\":1}\n");
    EXPECT_EQ(pratfall("--compare a.jsonl b.jsonl").status, 1);
    EXPECT_EQ(slurp(scratch_dir() / "stdout.txt"), "update 1 differs: ta[1] 2 / 5, ta slots 2 / 3, mb 3 / 4\n");
}

TEST(CommandLine, CompareRefusesAMalformedFileNamingItsLine) {
    write_file("good.txt", "1 0123456789abcdef\n2 0123456789abcdef\n");
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"1 0123456789abcdef\n2 0123456789abcde\n", "bad.txt:2: a hash line"},
        {"1 0123456789ABCDEF\n", "bad.txt:1: a hash line"},
        {"1 Q__________\n", "bad.txt:1: a hash line"},
        {"1 0123456789abcdef\n3 0123456789abcdef\n", "bad.txt:2: update 3 follows update 1"},
        {"1 0123456789abcdef\n999999999999 0123456789abcdef\n", "bad.txt:2: update 999999999999 follows update 1"},
        {"\n{\"update\":1,\"hash\":\"0123456789abcdef\",\"ma\":x}\n", "bad.txt:2: a value is a whole number"},
        {"{\"update\":1,\"hash\":\"0123456789abcdef\",\"ta\":[1,2}\n", "bad.txt:1: a table ends with ]"},
        {"{\"update\":1,\"hash\":12}\n", "bad.txt:1: \"hash\" is a string"},
        {"{\"ma\":1,\"update\":1}\n", "bad.txt:1: a dump line starts with \"update\""},
        {"{\"update\":1,\"ma\":1}\n", "bad.txt:1: a dump without \"hash\""},
        {"{\"update\":1,\"hash\":\"0123456789abcdef\"}\n2 0123456789abcdef\n", "bad.txt:2: dump lines and hash"},
        {"{\"update\":[]}\n", "bad.txt:1: \"update\" is a number from 0"},
        {"{\"update\":[1]}\n", "bad.txt:1: \"update\" is a number from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_file("bad.txt", c.text);
        RunResult r = pratfall("--compare good.txt bad.txt");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
    }
    // A file without line ends is read no further than the longest line.
    RunResult endless = pratfall("--compare good.txt /dev/zero");
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find("/dev/zero:1: a line longer than"), std::string::npos) << endless.err;
    RunResult missing = pratfall("--compare good.txt missing.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.txt: cannot read it"), std::string::npos) << missing.err;
}
