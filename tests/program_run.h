// Runs the built game as a user does, in a scratch folder of this test
// process, without a display, and gives back its exit status and messages.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "slurp.h"
#include <system_error>
#include <vector>

namespace program_run {

struct Result {
    int status = -1;
    std::string err;
};

// The folder is this process's own and goes when the process ends, so a
// suite run after run leaves nothing behind in the temporary folder.
inline std::filesystem::path scratch_dir(const std::string& prefix) {
    struct Scratch {
        std::filesystem::path dir;
        ~Scratch() {
            std::error_code ignored;
            if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
        }
    };
    static std::vector<Scratch> made;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    bool known = false;
    for (const Scratch& s : made) known = known || s.dir == dir;
    if (!known) made.push_back({dir});
    std::filesystem::create_directories(dir);
    return dir;
}

using ::slurp;

// The arguments go through the shell.
inline Result pratfall(const std::filesystem::path& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                            PRATFALL_BINARY_DIR "/pratfall' " + args + " 2> stderr.txt > stdout.txt";
    const int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir / "stderr.txt");
    return r;
}

}  // namespace program_run
