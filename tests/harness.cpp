#include "harness.h"

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asnd.h"
#include "game.h"
#include "grrlib.h"
#include "input_script.h"
#include "loadg.h"
#include "main.h"
#include "pads.h"
#include "pads_script.h"
#include "slurp.h"
#include "platform.h"
#include "system.h"

namespace harness {
namespace {
bool booted = false;
std::vector<std::uint32_t> last_frame(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H);

void keep_frame(const std::uint32_t* pixels, long long) {
    if (!pixels) return; // the null backend draws nothing
    last_frame.assign(pixels, pixels + last_frame.size());
}
}  // namespace

void boot(bool null_backend) {
    // The first call fixes the backend: after boot(false), boot(true) returns here and changes
    // nothing.
    if (booted) return;
    booted = true;
    PlatformConfig config;
    config.headless = true;
    config.null = null_backend;
    std::string error;
    if (!platform_open(config, error)) {
        std::fprintf(stderr, "harness: %s\n", error.c_str());
        std::abort();
    }
    platform_add_present_hook(keep_frame);
    pads_use_script({});
    game_boot(false);
}

void reset() {
    boot();
    world_reset_to_start();
    pads_reset();
    pads_use_script({});
    platform_rand_reset();
}

void empty_section() {
    reset();
    stagecls();
    main_ = 1;
    // Marks the stage as built, so the next update does not build one over the cleared field.
    zxon = 1;
}

void play_section(int world, int stage, int section) { start_section(world, stage, section); }

void feed(const std::string& script) {
    std::vector<PadRun> runs;
    ScriptError e;
    if (!parse_input_script(script, runs, e)) {
        std::fprintf(stderr, "harness: bad script line %d token '%s': %s\n", e.line, e.token.c_str(),
                     e.reason.c_str());
        std::abort();
    }
    pads_use_script(runs);
}

std::string read_playthrough(const std::string& name) {
    return slurp(PRATFALL_SOURCE_DIR "/tests/playthrough/" + name);
}

void updates(int n) {
    for (int i = 0; i < n; ++i) Mainprogram();
}

const std::uint32_t* frame() { return last_frame.data(); }

// Rows are stored one after another: with 640 columns, (79, 2) is index 2 * 640 + 79 = 1359.
std::uint32_t pixel(int x, int y) { return last_frame[std::size_t(y) * GRRLIB_FRAME_W + x]; }

}  // namespace harness
