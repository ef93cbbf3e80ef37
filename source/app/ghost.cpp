#include "ghost.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DxLib-wii.h"
#include "game.h"
#include "main.h"
#include "platform.h"
#include "system.h"

namespace {
constexpr int kPlay = 1, kIntro = 10;

bool write_all(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

// In the child: the recording played on the null backend, each update's
// point down the pipe. It ends when the script does (or the game waits for
// a button the script no longer presses, or quits).
[[noreturn]] void trace_in_child(int fd, const std::vector<PadRun>& script, bool has_stage, int w, int s, int c) {
    PlatformConfig config;
    config.headless = config.null = config.mute = true;
    std::string error;
    if (!platform_open(config, error)) ::_exit(1);
    pads_use_script(script);
    if (has_stage) start_section(w, s, c);
    game_boot(!has_stage);
    while (!pads_script_exhausted()) {
        Mainprogram();
        const GhostPoint p{main_, sta, stb, stc, fx, fy, ma, mb, mmuki};
        if (!write_all(fd, &p, sizeof p)) break;
    }
    ::_exit(0);
}
}  // namespace

bool ghost_trace(const std::vector<PadRun>& script, bool has_stage, int world, int stage, int section,
                 std::vector<GhostPoint>& trace, std::string& error) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        error = std::string("cannot play the ghost: ") + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("cannot play the ghost: ") + std::strerror(errno);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Its messages (a waiting screen) are no concern of the run's.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2);
        trace_in_child(pipe_fds[1], script, has_stage, world, stage, section);
    }
    ::close(pipe_fds[1]);
    trace.clear();
    GhostPoint p;
    std::size_t have = 0;
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], reinterpret_cast<char*>(&p) + have, sizeof p - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += std::size_t(n);
        if (have == sizeof p) trace.push_back(p), have = 0;
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

long ghost_play_start(const std::vector<GhostPoint>& trace, bool from_power_on) {
    if (!from_power_on) return 0;
    for (std::size_t i = 1; i < trace.size(); ++i)
        if (trace[i].screen == kPlay && trace[i - 1].screen == kIntro) return long(i) + 1;
    return -1;
}

bool ghost_place(const std::vector<GhostPoint>& trace, long update, int& x, int& y, bool& facing_left) {
    if (update < 1 || std::size_t(update) > trace.size()) return false;
    const GhostPoint& g = trace[std::size_t(update) - 1];
    if (g.screen != kPlay || main_ != kPlay || g.world != sta || g.stage != stb || g.section != stc) return false;
    x = (g.fx + g.ma - fx) / 100 + x_offset;
    y = (g.fy + g.mb - fy) / 100 + y_offset;
    facing_left = g.facing == 0;
    return true;
}
