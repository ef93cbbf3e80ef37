#include "driver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio_out.h"
#include "grrlib.h"
#include "input_script.h"
#include "main.h"
#include "options.h"
#include "pads_script.h"
#include "platform.h"
#include "state_dump.h"
#include "system.h"

namespace {
Options options;
long updates_done = 0;
std::FILE* state_file = nullptr;
std::vector<bool> shot_taken;

int usage_error(const std::string& message) {
    std::fprintf(stderr, "pratfall: %s\nTry 'pratfall --help'.\n", message.c_str());
    return 2;
}

bool read_file(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool can_write(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void take_shots(const std::uint32_t* frame, long number) {
    for (std::size_t i = 0; i < options.shots.size(); ++i) {
        const Shot& shot = options.shots[i];
        if (shot.frame != number) continue;
        if (!platform_write_png(shot.path, frame, GRRLIB_FRAME_W, GRRLIB_FRAME_H))
            std::fprintf(stderr, "pratfall: cannot write the shot %s\n", shot.path.c_str());
        shot_taken[i] = true;
    }
}

void report_missing_shots() {
    for (std::size_t i = 0; i < options.shots.size(); ++i)
        if (!shot_taken[i])
            std::fprintf(stderr, "pratfall: frame %ld was never presented; %s not written\n",
                         options.shots[i].frame, options.shots[i].path.c_str());
}

void write_recording() {
    std::ofstream out(options.record, std::ios::binary);
    out << "# recorded by pratfall " PRATFALL_VERSION "\n" << format_input_script(pads_recording());
    if (!out) std::fprintf(stderr, "pratfall: cannot write the recording %s\n", options.record.c_str());
}

void close_state_file() {
    if (state_file) std::fclose(state_file);
    state_file = nullptr;
}

void after_update() {
    ++updates_done;
    if (state_file) {
        std::string line = state_json(updates_done, platform_frames_presented(), options.dump_tables);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), state_file);
    }
    if (options.updates >= 0 && updates_done >= options.updates) platform_exit(0);
}

// Reads --input; returns 0 or the exit status of a bad script.
int load_input_script(std::vector<PadRun>& runs) {
    if (options.input.empty()) return 0;
    std::string text;
    if (!read_file(options.input, text)) return usage_error("cannot read the input script " + options.input);
    ScriptError e;
    if (!parse_input_script(text, runs, e)) {
        std::fprintf(stderr, "pratfall: %s:%d: bad token '%s': %s\n", options.input.c_str(), e.line,
                     e.token.c_str(), e.reason.c_str());
        return 2;
    }
    return 0;
}

// Checks every output file up front, so that a bad path stops the run before it starts.
int check_outputs() {
    for (const std::string* path : {&options.record, &options.dump_state, &options.audio_out})
        if (!path->empty() && !can_write(*path)) return usage_error("cannot write the file " + *path);
    for (const Shot& shot : options.shots)
        if (!can_write(shot.path)) return usage_error("cannot write the shot " + shot.path);
    return 0;
}

void start_section_directly() {
    sta = options.world;
    stb = options.stage;
    stc = options.section;
    main_ = 1;
    zxon = 0;
    nokori = 2;
    tyuukan = 0;
}
}  // namespace

int run_pratfall(int argc, const char* const* argv) {
    std::string error;
    if (!parse_options(argc, argv, options, error)) return usage_error(error);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("pratfall " PRATFALL_VERSION);
        return 0;
    }
    std::vector<PadRun> script;
    if (int status = load_input_script(script)) return status;
    if (int status = check_outputs()) return status;

    PlatformConfig config;
    config.headless = options.headless;
    config.null = options.null;
    config.scale = options.scale;
    config.fullscreen = options.fullscreen;
    config.mute = options.mute;
    if (!platform_open(config, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 1;
    }
    if (options.headless || !options.input.empty()) pads_use_script(script);
    if (!options.record.empty()) {
        pads_start_recording();
        platform_on_exit(write_recording);
    }
    if (!options.dump_state.empty()) {
        state_file = std::fopen(options.dump_state.c_str(), "wb");
        platform_on_exit(close_state_file);
    }
    shot_taken.assign(options.shots.size(), false);
    platform_add_present_hook(take_shots);
    platform_on_exit(report_missing_shots);
    if (!options.audio_out.empty() && !audio_out_open(options.audio_out, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 2;
    }
    if (options.has_stage) start_section_directly();
    game_main(!options.has_stage, after_update);
}
