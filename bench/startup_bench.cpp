// From start to the first presented frame: in-process from the first start-up
// step to the logo's first frame, and the whole program from exec to the end
// of a run that stops after its first update.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "main.h"
#include "platform.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point boot_started;
int result_pipe = -1;

void report_first_frame(const std::uint32_t*, long long number) {
    if (number != 1) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - boot_started).count();
    (void)!write(result_pipe, &seconds, sizeof seconds);
    _exit(0);
}

// In a fresh child each time: the graphics kit, pads, mixer and tables are
// made once per process.
double boot_to_first_frame() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        result_pipe = fds[1];
        PlatformConfig config;
        config.headless = true;
        std::string error;
        boot_started = Clock::now();
        if (!platform_open(config, error)) _exit(1);
        platform_add_present_hook(report_first_frame);
        game_boot(true);
        _exit(2);
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return seconds;
}

void BM_BootToFirstFrame(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(boot_to_first_frame());
}
BENCHMARK(BM_BootToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The built program; args after the path.
double run_program(const char* const* args) {
    const std::string path = std::string(PRATFALL_BINARY_DIR) + "/pratfall";
    const char* argv[8] = {path.c_str()};
    for (int i = 0; args[i] && i < 6; ++i) argv[i + 1] = args[i];
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    waitpid(pid, nullptr, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Skips the three-second logo: start-up, the section built, two frames.
void BM_ProgramToFirstPlayFrame(benchmark::State& state) {
    const char* args[] = {"--headless", "--stage", "1-1-0", "--updates", "1", nullptr};
    for (auto _ : state) state.SetIterationTime(run_program(args));
}
BENCHMARK(BM_ProgramToFirstPlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// With the logo's 180 frames, as a player starts it.
void BM_ProgramThroughTheLogo(benchmark::State& state) {
    const char* args[] = {"--headless", "--updates", "1", nullptr};
    for (auto _ : state) state.SetIterationTime(run_program(args));
}
BENCHMARK(BM_ProgramThroughTheLogo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace
