// The program's output files through the real binary: they appear whole or
// not at all, a failed write is reported and fails the run, and a signal
// ends a headless run with every output complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "input_script.h"
#include "slurp.h"
#include "system.h"

namespace fs = std::filesystem;

namespace {
// A folder of its own for each test, so what is left in it is the test's.
fs::path scratch_dir() {
    return fs::temp_directory_path() / ("pratfall_outputs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void write_file(const std::string& name, const std::string& text) {
    std::ofstream(scratch_dir() / name, std::ios::binary) << text;
}

std::vector<std::string> words(const std::string& args) {
    std::istringstream in(args);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Starts the game in the scratch folder without a display, its messages
// going to stderr.txt there.
pid_t start(const std::string& args) {
    const fs::path dir = scratch_dir();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_RDWR);
        if (err < 0 || null < 0) ::_exit(121);
        ::dup2(err, 2);
        ::dup2(null, 1);
        ::dup2(null, 0);
        std::vector<std::string> argv_words = words(args);
        std::vector<char*> argv;
        std::string binary = PRATFALL_BINARY_DIR "/pratfall";
        argv.push_back(binary.data());
        for (std::string& w : argv_words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(122);
    }
    return pid;
}

int exit_status(pid_t pid) {
    int raw = 0;
    if (::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct RunResult {
    int status = -1;
    std::string err;
};

RunResult pratfall(const std::string& args) {
    RunResult r;
    r.status = exit_status(start(args));
    r.err = slurp(scratch_dir() / "stderr.txt");
    return r;
}

// What the folder holds besides the run's messages: no temporary file may
// be left behind.
std::set<std::string> files_left() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_dir()))
        if (entry.path().filename() != "stderr.txt") names.insert(entry.path().filename().string());
    return names;
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8 | std::uint8_t(b[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// A WAV file whose header's sizes are those of the file itself.
void expect_whole_wav(const std::string& wav) {
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    EXPECT_EQ((wav.size() - 44) % 4, 0u);
}

// Whole lines of state, one per update from 1 on, the last one ended.
void expect_whole_dump(const std::string& dump, long& lines) {
    lines = 0;
    ASSERT_FALSE(dump.empty());
    ASSERT_EQ(dump.back(), '\n');
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        ++lines;
        ASSERT_EQ(line.rfind("{\"update\":" + std::to_string(lines) + ",", 0), 0u) << line.substr(0, 40);
        ASSERT_EQ(line.back(), '}') << lines;
    }
}

long scans_in(const std::string& script_text) {
    std::vector<PadRun> runs;
    ScriptError error;
    EXPECT_TRUE(parse_input_script(script_text, runs, error)) << error.line << ": " << error.token;
    long scans = 0;
    for (const PadRun& run : runs) scans += run.count;
    return scans;
}

constexpr const char* kKept = "bytes that were here before\n";

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(scratch_dir());
        fs::create_directories(scratch_dir());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(scratch_dir());
    }
};
}  // namespace

// A device that is always full: a node of its own in the test's folder where
// the system allows, so that a program which removed what it failed to write
// could not take the machine's /dev/full with it; else /dev/full itself.
std::string full_device() {
    const std::string own = (scratch_dir() / "full").string();
    if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
        int fd = ::open(own.c_str(), O_WRONLY);
        bool full = fd >= 0 && ::write(fd, "x", 1) < 0 && errno == ENOSPC;
        if (fd >= 0) ::close(fd);
        if (full) return own;
        fs::remove(own);
    }
    return fs::exists("/dev/full") ? "/dev/full" : "";
}

TEST_F(Outputs, AFullDeviceFailsTheRunWithOneLineAndLeavesTheOtherOutputsAlone) {
    const std::string full = full_device();
    if (full.empty()) GTEST_SKIP() << "no full device here";
    struct Case {
        const char* failing; // the option, given the full device
        const char* other;   // an output to a file that exists already
    };
    const Case cases[] = {
        {"--dump-state ", "--record keep"},
        {"--audio-out ", "--dump-state keep"},
        {"--video-out ", "--dump-state keep"},
        {"--record ", "--dump-state keep"},
        {"--shot 1:", "--audio-out keep"},
    };
    const std::string expected = "pratfall: cannot write " + full + ": " + std::strerror(ENOSPC) + "\n";
    std::set<std::string> left = {"keep"};
    if (full != "/dev/full") left.insert("full");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        write_file("keep", kKept);
        RunResult r = pratfall("--headless --updates 10 " + std::string(c.failing) + full + " " + c.other);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(slurp(scratch_dir() / "keep"), kKept);
        EXPECT_EQ(files_left(), left);
    }
}

TEST_F(Outputs, ARefusedRunLeavesExistingFilesAsTheyWere) {
    struct Case {
        const char* args;
        int status;
        const char* mentions;
    };
    const Case cases[] = {
        {"--headless --updates 5 --dump-state keep --audio-out no/such/dir/a.wav", 2, "no/such/dir/a.wav"},
        {"--headless --updates 5 --record keep2 --dump-state keep --audio-out ./keep", 2, "./keep"},
        {"--headless --updates 5 --dump-state keep --shot 1:keep2 --shot 2:sub/../keep2", 2, "sub/../keep2"},
        {"--headless --updates 5 --input keep --record keep2 --dump-state ./keep", 2, "./keep"},
        {"--headless --updates 5 --dump-state keep --record keep2 --audio-out sub/", 2, "sub/"},
        {"--headless --updates 5 --dump-state keep --record keep2 --bogus", 2, "--bogus"},
        {"--updates 5 --dump-state keep --record keep2", 1, "--headless"}, // no display
    };
    fs::create_directories(scratch_dir() / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        write_file("keep", "10\n");
        write_file("keep2", kKept);
        RunResult r = pratfall(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(slurp(scratch_dir() / "keep"), "10\n");
        EXPECT_EQ(slurp(scratch_dir() / "keep2"), kKept);
        EXPECT_EQ(files_left(), (std::set<std::string>{"keep", "keep2", "sub"}));
    }
}

TEST_F(Outputs, TwoDevicesOfOneKindAreNoClash) {
    RunResult r = pratfall("--headless --updates 3 --dump-state /dev/null --record /dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Outputs, NoUpdatesGivesEmptyButWholeOutputsAndNoShot) {
    write_file("never.png", kKept);
    RunResult r = pratfall("--headless --updates 0 --dump-state s.jsonl --audio-out a.wav --record r.txt "
                           "--shot 1:never.png --shot 2:fresh.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(scratch_dir() / "s.jsonl"), "");
    const std::string wav = slurp(scratch_dir() / "a.wav");
    expect_whole_wav(wav);
    EXPECT_EQ(wav.size(), 44u);
    EXPECT_EQ(scans_in(slurp(scratch_dir() / "r.txt")), 0);
    // A frame never presented is no shot: the old file stays, no new one appears.
    EXPECT_EQ(slurp(scratch_dir() / "never.png"), kKept);
    EXPECT_EQ(files_left(), (std::set<std::string>{"s.jsonl", "a.wav", "r.txt", "never.png"}));
}

// The size of the run's state dump while the run lasts: the file it holds
// open in the scratch folder whose text starts as a dump does (under a
// temporary name, or none at all until the run ends); -1 if none yet.
long long dump_size_while_running(pid_t pid) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        std::error_code link_ec;
        if (fs::read_symlink(entry.path(), link_ec).string().rfind(scratch_dir().string() + "/", 0) != 0) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0) continue;
        char first = 0;
        struct stat st {};
        const bool dump = ::pread(fd, &first, 1, 0) == 1 && first == '{' && ::fstat(fd, &st) == 0;
        ::close(fd);
        if (dump) return st.st_size;
    }
    return -1;
}

// Waits until the run's state dump holds this many bytes; false, with the
// run ended, if the run ended first or the dump never grew within a minute.
bool wait_for_dump(pid_t pid, long long bytes) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
        if (dump_size_while_running(pid) >= bytes) return true;
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// A run killed outright cannot clean up: its temporary files either never
// had a name, or the next run writing the same outputs removes them.
TEST_F(Outputs, ARunKilledOutrightLeavesNothingThatTheNextRunKeeps) {
    const std::string outputs = " --dump-state s.jsonl --audio-out a.wav --hashes h.txt";
    pid_t pid = start("--headless --updates 2000000000" + outputs);
    ASSERT_TRUE(wait_for_dump(pid, 20000)) << slurp(scratch_dir() / "stderr.txt");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    RunResult r = pratfall("--headless --updates 3" + outputs);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_left(), (std::set<std::string>{"s.jsonl", "a.wav", "h.txt"}));
}

// Files of the temporary pattern that no run holds are removed; one that a
// live run holds (its lock), and any other name, are left alone.
TEST_F(Outputs, StaleTemporaryFilesOfTheOutputAreRemovedOnlyWhenNoRunHoldsThem) {
    for (const char* name : {".h.txt.Stale1", ".h.txt.Held22", ".h.txt.longer1", ".h.txt.ab-de", "x.h.txt.Other1",
                             ".g.txt.Other2"})
        write_file(name, "left by a run\n");
    const int held = ::open((scratch_dir() / ".h.txt.Held22").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RunResult r = pratfall("--null --updates 3 --hashes h.txt");
    ::close(held);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_left(), (std::set<std::string>{"h.txt", ".h.txt.Held22", ".h.txt.longer1", ".h.txt.ab-de",
                                                   "x.h.txt.Other1", ".g.txt.Other2"}));
}

// A symbolic link as an output, live or dangling, is written through to the
// file it leads to and stays a link; a link into a missing folder is refused.
TEST_F(Outputs, ALinkIsWrittenThroughToItsTargetLiveOrDangling) {
    fs::create_directories(scratch_dir() / "sub");
    write_file("sub/live.txt", kKept);
    fs::create_symlink("sub/live.txt", scratch_dir() / "live");
    fs::create_symlink("sub/new.txt", scratch_dir() / "dangling");
    fs::create_symlink("dangling", scratch_dir() / "chain");
    fs::create_symlink("../sub/chained.txt", scratch_dir() / "sub/relative");
    fs::create_symlink("sub/relative", scratch_dir() / "to-relative");
    fs::create_symlink("no/such/folder.txt", scratch_dir() / "nowhere");
    fs::create_symlink("loop", scratch_dir() / "loop");
    struct Case {
        const char* link;
        const char* target; // where the bytes land; null: refused
    } cases[] = {
        {"live", "sub/live.txt"},   {"dangling", "sub/new.txt"}, {"chain", "sub/new.txt"},
        {"to-relative", "sub/chained.txt"}, {"nowhere", nullptr}, {"loop", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.target) fs::remove(scratch_dir() / c.target);
        RunResult r = pratfall(std::string("--null --updates 3 --hashes ") + c.link);
        EXPECT_EQ(r.status, c.target ? 0 : 2) << r.err;
        EXPECT_TRUE(fs::is_symlink(scratch_dir() / c.link));
        if (c.target) {
            const std::string hashes = slurp(scratch_dir() / c.target);
            EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 3) << hashes;
        } else {
            EXPECT_NE(r.err.find(std::string("cannot write ") + c.link + ": "), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(files_left(), (std::set<std::string>{"sub", "live", "dangling", "chain", "to-relative", "nowhere", "loop"}));
}

TEST_F(Outputs, ASignalEndsAHeadlessRunWithEveryOutputWhole) {
    write_file("walk.txt", "20\n40 right\n10 right a w2\n30 left\n");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        for (const char* name : {"s.jsonl", "a.wav", "r.txt"}) fs::remove(scratch_dir() / name);
        pid_t pid = start("--headless --stage 1-1-0 --input walk.txt --updates 2000000000 "
                          "--dump-state s.jsonl --audio-out a.wav --record r.txt");
        ASSERT_TRUE(wait_for_dump(pid, 20000)) << slurp(scratch_dir() / "stderr.txt");
        ::kill(pid, signal);
        EXPECT_EQ(exit_status(pid), 128 + signal) << slurp(scratch_dir() / "stderr.txt");
        long lines = 0;
        expect_whole_dump(slurp(scratch_dir() / "s.jsonl"), lines);
        EXPECT_GT(lines, 10);
        const std::string wav = slurp(scratch_dir() / "a.wav");
        expect_whole_wav(wav);
        EXPECT_GT(wav.size(), 44u);
        // Every update scans the pads at least once, and the recording holds them all.
        EXPECT_GE(scans_in(slurp(scratch_dir() / "r.txt")), lines);
        EXPECT_EQ(files_left(), (std::set<std::string>{"walk.txt", "s.jsonl", "a.wav", "r.txt"}));
    }
}

// A second signal does not wait for the update: the run ends at once, and
// what it had not finished is removed rather than left half-written.
TEST_F(Outputs, ASecondSignalEndsTheRunAtOnceLeavingNothingHalfWritten) {
    pid_t pid = start("--headless --updates 2000000000 --dump-state s.jsonl --audio-out a.wav --record r.txt");
    ASSERT_TRUE(wait_for_dump(pid, 20000)) << slurp(scratch_dir() / "stderr.txt");
    // Stopped, the run cannot reach an update between the two signals.
    ::kill(pid, SIGSTOP);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(raw));
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGINT);
    ::kill(pid, SIGCONT);
    const int status = exit_status(pid);
    EXPECT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status;
    EXPECT_EQ(files_left(), std::set<std::string>{});
}

// A player's small file (settings, bests, states) is read whole up to its
// limit, whatever its size says: a pipe says none, and a file may be
// longer than the first read's room.
TEST(SmallFile, ReadWholeUpToTheLimitAndRefusedPastIt) {
    const fs::path dir = fs::temp_directory_path() / ("pratfall_small_file_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    constexpr std::size_t kLimit = 10000;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4095), std::size_t(4096),
                             std::size_t(4097), kLimit, kLimit + 1, 3 * kLimit}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char('a' + i % 23);
        const std::string file = (dir / "f").string();
        std::ofstream(file, std::ios::binary) << bytes;
        // Through a pipe too, which says no size.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::thread feeder([&] {
            std::size_t at = 0;
            while (at < bytes.size()) {
                const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
                if (n <= 0) break;
                at += std::size_t(n);
            }
            ::close(fds[1]);
        });
        for (const std::string& path : {file, "/dev/fd/" + std::to_string(fds[0])}) {
            std::string text = "old";
            const int problem = platform_read_small_file(path, kLimit, text);
            EXPECT_EQ(problem, size > kLimit ? EFBIG : 0) << path;
            EXPECT_EQ(text, size > kLimit ? "" : bytes) << path;
        }
        ::close(fds[0]);
        feeder.join();
    }
    fs::remove_all(dir);
}
