// The program as a user runs it: exit statuses, messages, dumps, shots,
// and byte-for-byte determinism of headless runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_script.h"

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int status = -1;
    std::string err;
};

fs::path scratch_dir() {
    fs::path dir = fs::temp_directory_path() / ("pratfall_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs the game with these arguments in the scratch folder, without a display.
RunResult pratfall(const std::string& args) {
    fs::path dir = scratch_dir();
    std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                      PRATFALL_BINARY_DIR "/pratfall' " + args + " 2> stderr.txt > stdout.txt";
    int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir / "stderr.txt");
    return r;
}

void write_file(const std::string& name, const std::string& text) {
    std::ofstream(scratch_dir() / name, std::ios::binary) << text;
}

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
        {"--stage 1-1", "1-1"},
        {"--shot frame.png --headless --updates 1", "frame.png"},
        {"--scale 0", "0"},
        {"--dump-tables --headless --updates 1", "--dump-state"},
        {"--input", "--input"},
        {"--input missing.txt --headless --updates 1", "missing.txt"},
        {"--input . --headless --updates 1", "input script ."},
        {"--record /nonexistent/dir/rec.txt --headless --updates 1", "/nonexistent/dir/rec.txt"},
        {"--null", "--null needs --updates"},
        {"--null --updates 1 --shot 1:a.png", "--shot"},
        {"--null --updates 1 --audio-out a.wav", "--audio-out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = pratfall(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST(CommandLine, BadScriptLineNamesFileLineAndTokenAndNothingRuns) {
    write_file("bad.txt", "10\n3 right\n2 jump\n");
    RunResult r = pratfall("--headless --updates 5 --input bad.txt --dump-state never.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad.txt:3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'jump'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch_dir() / "never.jsonl"));
}

TEST(CommandLine, NoDisplayWithoutHeadlessIsOneLineAndStatus1) {
    RunResult r = pratfall("--updates 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(count_lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos);
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_EQ(pratfall("--help").status, 0);
    EXPECT_NE(slurp(scratch_dir() / "stdout.txt").find("--dump-state"), std::string::npos);
    EXPECT_EQ(pratfall("--version").status, 0);
    EXPECT_EQ(slurp(scratch_dir() / "stdout.txt").rfind("pratfall ", 0), 0u);
}

TEST(CommandLine, HeadlessRunDumpsStateAfterEveryUpdate) {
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
    std::string frame50 = slurp(scratch_dir() / "f.png"), frame240 = slurp(scratch_dir() / "g.png");
    ASSERT_EQ(pratfall(args + " --dump-state two.jsonl").status, 0);
    EXPECT_EQ(slurp(scratch_dir() / "one.jsonl"), slurp(scratch_dir() / "two.jsonl"));
    EXPECT_EQ(slurp(scratch_dir() / "f.png"), frame50);
    EXPECT_EQ(slurp(scratch_dir() / "g.png"), frame240);
}

TEST(CommandLine, RecordingReplaysToTheSameState) {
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

TEST_P(NullBackend, GivesTheHeadlessStateOnTheStagesRecordedRun) {
    const std::string name = GetParam();
    const fs::path run = fs::path(PRATFALL_SOURCE_DIR "/tests/playthrough") / (name + ".txt");
    std::vector<PadRun> script;
    ScriptError error;
    ASSERT_TRUE(parse_input_script(slurp(run), script, error)) << run << ":" << error.line;
    // As many updates as the run has scans: a few waits aside, the whole run.
    long scans = 0;
    for (const PadRun& r : script) scans += r.count;
    const std::string args = "--stage " + name + "-0 --input '" + run.string() + "' --updates " +
                             std::to_string(scans) + " --dump-tables --dump-state ";
    ASSERT_EQ(pratfall("--headless " + args + name + "-headless.jsonl").status, 0);
    ASSERT_EQ(pratfall("--null " + args + name + "-null.jsonl").status, 0);
    const std::string headless = slurp(scratch_dir() / (name + "-headless.jsonl"));
    EXPECT_GT(count_lines(headless), 100);
    EXPECT_TRUE(headless == slurp(scratch_dir() / (name + "-null.jsonl")));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, NullBackend,
                         ::testing::Values("1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4", "3-1"),
                         [](const auto& info) { return std::string("stage_") + info.param[0] + "_" + info.param[2]; });
