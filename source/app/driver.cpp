#include "driver.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "audio_out.h"
#include "compare.h"
#include "game.h"
#include "ghost.h"
#include "grrlib.h"
#include "shell/ghost_overlay.h"
#include "input_script.h"
#include "main.h"
#include "options.h"
#include "pads_script.h"
#include "render_map.h"
#include "rewind.h"
#include "run_state.h"
#include "platform.h"
#include "savestate.h"
#include "settings.h"
#include "shell/shell.h"
#include "speedrun.h"
#include "splits.h"
#include "stage_file.h"
#include "stage_lint.h"
#include "state_dump.h"
#include "system.h"
#include "video_out.h"

namespace {
Options options;
OutputFile state_out;
OutputFile hashes_out;
OutputFile record_out;
OutputFile map_out;
OutputFile splits_out;
std::vector<std::unique_ptr<OutputFile>> shot_outs;
std::vector<bool> shot_taken;
std::vector<std::unique_ptr<OutputFile>> state_outs;
std::vector<bool> state_saved;
// How this run began and how it was made, for its savestates and recording.
RunStart run_start;
long rerecords = 0;
bool tools_used = false;
void place_ghost(long updates_done);

int usage_error(const std::string& message) {
    std::fprintf(stderr, "pratfall: %s\nTry 'pratfall --help'.\n", message.c_str());
    return 2;
}

// A regular file's bytes; false with the reason (the system's words) if none.
bool read_file(const std::string& path, std::string& text, std::string* reason = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (reason) *reason = S_ISDIR(st.st_mode) ? "it is a folder" : "it is no regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// The PNG goes through a stream of its own on the shot's file, a device too.
void write_shot(OutputFile& out, const std::uint32_t* frame, int width = GRRLIB_FRAME_W,
                int height = GRRLIB_FRAME_H) {
    const int fd = ::dup(out.descriptor());
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        const int reason = errno;
        if (fd >= 0) ::close(fd);
        return out.fail(reason);
    }
    errno = 0;
    const bool written = platform_write_png_file(file, frame, width, height);
    const int reason = errno;
    if (std::fclose(file) != 0 || !written) out.fail(written ? errno : reason);
}

void take_shots(const std::uint32_t* frame, long long number) {
    for (std::size_t i = 0; i < options.shots.size(); ++i) {
        if (options.shots[i].frame != number || shot_taken[i]) continue;
        write_shot(*shot_outs[i], frame);
        shot_taken[i] = true;
    }
}

void report_missing_shots() {
    if (platform_output_failed()) return;
    for (std::size_t i = 0; i < options.shots.size(); ++i) {
        if (shot_taken[i]) continue;
        std::fprintf(stderr, "pratfall: frame %ld was never presented; %s not written\n",
                     options.shots[i].frame, printable_path(options.shots[i].path).c_str());
        shot_outs[i]->drop();
    }
}

// The run as it has gone so far, with its start and how it was made.
std::string recording_text() {
    return savestate_recording_header(run_start, rerecords, tools_used) + format_input_script(pads_recording());
}

void write_recording() {
    const std::string text = recording_text();
    record_out.write(text.data(), text.size());
}

void write_splits() {
    const std::string text = splits_json(splits_run());
    splits_out.write(text.data(), text.size());
}

void save_states(long updates_done) {
    for (std::size_t i = 0; i < options.save_states.size(); ++i) {
        if (options.save_states[i].update != updates_done || state_saved[i]) continue;
        auto state = std::make_unique<SaveState>();
        savestate_capture(*state);
        state->start = run_start;
        state->rerecords = rerecords;
        state->tools_used = tools_used;
        const std::string bytes = savestate_encode(*state);
        state_outs[i]->write(bytes.data(), bytes.size());
        state_saved[i] = true;
    }
}

void report_missing_states() {
    if (platform_output_failed()) return;
    for (std::size_t i = 0; i < options.save_states.size(); ++i) {
        if (state_saved[i]) continue;
        std::fprintf(stderr, "pratfall: the run ended before update %ld; %s not written\n",
                     options.save_states[i].update, options.save_states[i].path.c_str());
        state_outs[i]->drop();
    }
}

// --- the practice keys in the window (the shell takes them)

std::unique_ptr<SaveState> slots[10];
// R goes back up to 30 s of play; a keyframe every kKeyframeEvery updates
// (bench/rewind_bench: the memory and the time of a step back).
constexpr long kRewindUpdates = 30 * 30;
constexpr int kKeyframeEvery = 10;
Rewind rewind_ring(kRewindUpdates, kKeyframeEvery);
// Where the hash and dump files stood after each update, so a load or a
// rewind takes them back to the run as it now goes.
std::vector<std::pair<std::uint64_t, std::uint64_t>> output_ends;

std::uint64_t output_end(const OutputFile& out) {
    if (!out.is_open() || out.straight_through()) return 0;
    const off_t at = ::lseek(out.descriptor(), 0, SEEK_CUR);
    return at < 0 ? 0 : std::uint64_t(at);
}

void cut_output(OutputFile& out, std::uint64_t end) {
    if (!out.is_open() || out.straight_through()) return;
    if (::ftruncate(out.descriptor(), off_t(end)) != 0 || ::lseek(out.descriptor(), off_t(end), SEEK_SET) < 0)
        out.fail(errno);
}

void note_output_ends(long updates_done) {
    if (!state_out.is_open() && !hashes_out.is_open()) return;
    output_ends.resize(std::size_t(updates_done) + 1);
    output_ends[std::size_t(updates_done)] = {output_end(state_out), output_end(hashes_out)};
}

// The outputs as they were after the update a run went back to.
void cut_outputs_to(long updates) {
    if (output_ends.size() <= std::size_t(updates)) return;
    cut_output(state_out, output_ends[std::size_t(updates)].first);
    cut_output(hashes_out, output_ends[std::size_t(updates)].second);
    output_ends.resize(std::size_t(updates) + 1);
}

void save_slot(int slot) {
    auto state = std::make_unique<SaveState>();
    savestate_capture(*state);
    state->start = run_start;
    state->rerecords = rerecords;
    state->tools_used = tools_used;
    const std::string path = savestate_slot_path(slot);
    std::string error;
    std::error_code ec;
    if (!path.empty()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (path.empty() || !savestate_write_file(path, *state, error)) {
        std::fprintf(stderr, "pratfall: state %d kept until the game ends only: %s\n", slot,
                     path.empty() ? "no folder for it (neither XDG_DATA_HOME nor HOME is set)" : error.c_str());
        shell_notice("Saved state " + std::to_string(slot) + " (not on disk: see the terminal)");
    } else {
        shell_notice("Saved state " + std::to_string(slot));
    }
    slots[slot] = std::move(state);
}

void load_slot(int slot) {
    if (!slots[slot]) {
        const std::string path = savestate_slot_path(slot);
        std::error_code ec;
        if (path.empty() || !std::filesystem::exists(path, ec)) {
            shell_notice("No state in slot " + std::to_string(slot));
            return;
        }
        auto state = std::make_unique<SaveState>();
        std::string error;
        if (!savestate_read_file(path, *state, error)) {
            std::fprintf(stderr, "pratfall: %s\n", error.c_str());
            shell_notice("State " + std::to_string(slot) + " not loaded: see the terminal");
            return;
        }
        slots[slot] = std::move(state);
    }
    const SaveState& state = *slots[slot];
    savestate_apply(state);
    pads_place_in_script();
    sound_music_recue(state.sound, state.frames);
    cut_outputs_to(state.run.updates);
    rewind_ring.clear();
    rewind_ring.after_update();
    // A state from another run brings that run's start and rerecords along.
    run_start = state.start;
    rerecords = std::max(rerecords, state.rerecords) + 1;
    tools_used = true;
    speedrun_went_back(state.run.updates);
    shell_notice("Loaded state " + std::to_string(slot));
}

// While R is held: one update back every update's time, its picture
// shown, the sound silent; the run goes on from where it is let go. The
// whole hold counts as one rerecord.
void rewind_while_held() {
    platform_silence_for_rewind(true);
    long steps = 0;
    bool said = false;
    while (shell_rewind_held()) {
        if (rewind_ring.step_back()) {
            ++steps;
            place_ghost(run_updates() - 1);
            speedrun_went_back(run_updates());
        } else if (!said) {
            shell_notice(rewind_ring.oldest() < 0 ? "Nothing to rewind yet" : "As far back as a rewind goes");
            said = true;
        }
        platform_show_still();
        platform_show_still();
    }
    if (steps > 0) {
        cut_outputs_to(run_updates());
        ++rerecords;
        tools_used = true;
        speedrun_went_back(run_updates());
        place_ghost(run_updates());
        sound_music_recue(sound_table_save(), platform_frames_presented());
    }
    platform_silence_for_rewind(false);
}

void practice_between_updates() {
    rewind_ring.after_update();
    shell_reach_update_end();
    do {
        const PracticeRequest request = shell_take_practice_request();
        if (request.save) save_slot(request.slot);
        if (request.load) load_slot(request.slot);
        if (shell_rewind_held()) rewind_while_held();
    } while (platform_hold_between_updates());
}

void after_update() {
    const long updates_done = run_count_update();
    speedrun_after_update(updates_done);
    if (!options.save_states.empty()) save_states(updates_done);
    place_ghost(updates_done);
    const std::uint64_t hash = state_out.is_open() || hashes_out.is_open() ? state_hash() : 0;
    if (state_out.is_open()) {
        std::string line = state_json(updates_done, platform_frames_presented(), options.dump_tables, hash);
        line += '\n';
        state_out.write(line.data(), line.size());
    }
    if (hashes_out.is_open()) {
        // Formatted in place: a long run writes one of these every update.
        char text[kListHashSize + 1];
        list_hash_text(hash, text);
        char line[48];
        int size = std::snprintf(line, sizeof line, "%ld %s\n", updates_done, text);
        hashes_out.write(line, std::size_t(size));
    }
    note_output_ends(updates_done);
    if (platform_output_failed()) platform_exit(1);
    if (int signal = platform_signal_caught()) platform_exit(128 + signal);
    if (!options.headless) practice_between_updates();
    if (options.updates >= 0 && updates_done >= options.updates) platform_exit(0);
}

// Reads an input script (--input, --ghost); returns 0 or the exit status of a bad script.
int read_input_script(const std::string& path, std::vector<PadRun>& runs, std::string* whole = nullptr) {
    if (path.empty()) return 0;
    std::string text;
    if (std::string reason; !read_file(path, text, &reason))
        return usage_error("cannot read the input script " + printable_path(path) + ": " + reason);
    ScriptError e;
    if (!parse_input_script(text, runs, e)) {
        std::fprintf(stderr, "pratfall: %s:%d: bad token '%s': %s\n", printable_path(path).c_str(), e.line,
                     e.token.c_str(), e.reason.c_str());
        return 2;
    }
    if (whole) *whole = std::move(text);
    return 0;
}

// A ghost: --ghost's recording (for any category), or the best run kept
// for one category, shown when the run turns out to be of it.
struct Ghost {
    std::string category; // "" for --ghost
    RunStart start;
    std::vector<GhostPoint> trace;
    long play_start = -1; // the update at whose end its timer started
};
std::vector<Ghost> ghosts;

bool add_ghost(const std::string& category, const RunStart& start, const std::vector<PadRun>& script) {
    Ghost g{category, start, {}, -1};
    std::string error;
    if (!ghost_trace(script, start.stage, start.world, start.stage_number, start.section, g.trace, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return false;
    }
    g.play_start = ghost_play_start(g.trace, !start.stage);
    ghosts.push_back(std::move(g));
    return true;
}

// The ghosts traced before anything of the run starts: --ghost's, from the
// start its header names (else the run's), and in the window the best runs
// kept of the categories a run from this start can be. Returns 0 or the
// exit status; a kept best run that cannot be read only says so.
int trace_ghosts(const RunStart& run_at) {
    if (!options.ghost.empty()) {
        std::vector<PadRun> runs;
        std::string text;
        if (int status = read_input_script(options.ghost, runs, &text)) return status;
        RunStart start = run_at;
        savestate_recording_start(text, start);
        return add_ghost("", start, runs) ? 0 : 1;
    }
    if (options.headless) return 0;
    const std::string stage = "stage " + std::to_string(run_at.world) + "-" + std::to_string(run_at.stage_number) +
                              (run_at.section ? "-" + std::to_string(run_at.section) : "");
    for (const std::string& category : speedrun_best_categories()) {
        if (run_at.stage ? category != stage : category.rfind("stage ", 0) == 0) continue;
        std::vector<PadRun> script;
        RunStart start;
        std::string note;
        if (speedrun_best_run(category, script, start, note)) add_ghost(category, start, script);
        else if (!note.empty()) std::fprintf(stderr, "pratfall: %s\n", note.c_str());
    }
    return 0;
}

// The ghost's hero for the frames of the next update, in the window. The
// ghost keeps the player's game time: its timer started when the player's did.
void place_ghost(long updates_done) {
    if (ghosts.empty() || !platform_backend().window) return;
    static bool pictured = false;
    if (!pictured && grap[0][0] && grap[0][0]->pixels) {
        ghost_overlay_picture(grap[0][0]->pixels, int(grap[0][0]->w), int(grap[0][0]->h));
        pictured = true;
    }
    const SplitRun& run = splits_run();
    const Ghost* ghost = nullptr;
    for (const Ghost& g : ghosts)
        if (g.category.empty() || (platform_settings().best_ghost && run.started && g.category == run.category)) {
            ghost = &g;
            break;
        }
    int x = 0, y = 0;
    bool left = false;
    long update = updates_done + 1;
    if (ghost && run.started && ghost->play_start >= 0) update += ghost->play_start - run.start;
    const bool shown = ghost && ghost_place(ghost->trace, update, x, y, left);
    ghost_overlay_place(shown, x, y, left);
}

// The game booted on the null backend, for runs that play nothing of their own.
bool open_null_game() {
    PlatformConfig config;
    config.headless = true;
    config.null = true;
    config.mute = true;
    std::string error;
    if (!platform_open(config, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return false;
    }
    game_boot(false);
    return true;
}

// The lint's findings on the file --stage-file loaded, said as warnings; the
// file is played all the same. The lint plays the game, so it runs in a
// child process and nothing of it can reach this run.
void warn_of_lint_findings() {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return; // no lint, then; the run itself needs none
    if (child == 0) {
        if (open_null_game())
            for (const std::string& line : stage_lint::lint_loaded_stage_file(options.stage_file))
                std::fprintf(stderr, "pratfall: warning: %s\n", line.c_str());
        std::fflush(stderr);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// --lint FILE...: every file read and linted; the worst status of them all.
int lint_files() {
    if (!open_null_game()) return 2;
    int worst = 0;
    for (const std::string& path : options.lint) {
        std::vector<std::string> lines, errors;
        const int status = stage_lint::lint_stage_file(path, lines, errors);
        for (const std::string& line : errors) std::fprintf(stderr, "pratfall: %s\n", line.c_str());
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        worst = std::max(worst, status);
    }
    std::fflush(stdout);
    return worst;
}

// Reads --stage-file before anything runs; returns 0 or the exit status of
// a bad file, whose every mistake has been said on its own line.
int load_section_file() {
    if (options.stage_file.empty()) return 0;
    const SectionChoice stage{options.world, options.stage, options.section};
    SectionChoice start;
    std::vector<std::string> errors;
    if (!load_stage_file(options.stage_file, options.has_stage ? &stage : nullptr, start, errors)) {
        for (const std::string& line : errors) std::fprintf(stderr, "pratfall: %s\n", line.c_str());
        return 2;
    }
    warn_of_lint_findings();
    options.has_stage = true;
    options.world = start.world;
    options.stage = start.stage;
    options.section = start.section;
    return 0;
}

// One file, whatever path leads to it ("x", "./x", a link to x). Devices are
// left out: two outputs to /dev/null are no clash.
bool same_file_key(const std::string& path, std::string& key) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) return false;
    // Made absolute first: a relative name of nothing that exists comes back as it is.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    key = (ec ? absolute : resolved).string();
    return true;
}

// No two outputs go to one file, and none overwrites the input script.
int check_distinct_outputs() {
    std::vector<std::pair<std::string, std::string>> seen; // key, option
    std::string key;
    if (!options.input.empty() && same_file_key(options.input, key)) seen.emplace_back(key, "--input");
    if (!options.ghost.empty() && same_file_key(options.ghost, key)) seen.emplace_back(key, "--ghost");
    if (!options.stage_file.empty() && same_file_key(options.stage_file, key)) seen.emplace_back(key, "--stage-file");
    if (!options.load_state.empty() && same_file_key(options.load_state, key)) seen.emplace_back(key, "--load-state");
    std::vector<std::pair<std::string, std::string>> wanted = {
        {options.record, "--record"}, {options.dump_state, "--dump-state"}, {options.hashes, "--hashes"},
        {options.audio_out, "--audio-out"}, {options.video_out, "--video-out"},
        {options.splits, "--splits"}};
    for (const Shot& shot : options.shots) wanted.emplace_back(shot.path, "--shot");
    for (const SaveAt& at : options.save_states) wanted.emplace_back(at.path, "--save-state");
    wanted.emplace_back(options.render_map, "--render-map");
    for (const auto& [path, option] : wanted) {
        if (path.empty() || !same_file_key(path, key)) continue;
        for (const auto& [other, other_option] : seen)
            if (other == key)
                return usage_error("the file " + printable_path(path) + " is given to both " + other_option + " and " + option);
        seen.emplace_back(key, option);
    }
    return 0;
}

// Every output is created before the run starts, so that a bad path stops
// it before anything is written; the files appear when the run ends.
int open_outputs() {
    std::string error;
    bool ok = (options.record.empty() || record_out.open(options.record, error)) &&
              (options.dump_state.empty() || state_out.open(options.dump_state, error)) &&
              (options.hashes.empty() || hashes_out.open(options.hashes, error)) &&
              (options.audio_out.empty() || audio_out_open(options.audio_out, error)) &&
              (options.video_out.empty() || video_out_open(options.video_out, error)) &&
              (options.splits.empty() || splits_out.open(options.splits, error));
    for (std::size_t i = 0; ok && i < options.shots.size(); ++i) {
        shot_outs.push_back(std::make_unique<OutputFile>());
        ok = shot_outs.back()->open(options.shots[i].path, error);
    }
    for (std::size_t i = 0; ok && i < options.save_states.size(); ++i) {
        state_outs.push_back(std::make_unique<OutputFile>());
        ok = state_outs.back()->open(options.save_states[i].path, error);
    }
    if (ok) return 0;
    platform_discard_outputs();
    return usage_error(error);
}

// A window reads the player's settings file unless told otherwise; a
// headless run (replays, tests, CI) or a map drawn reads one only when it is
// named, so no player's file can change it. The command line wins over the file.
// Returns an exit status, or -1 to go on.
int settings_from_file() {
    std::string error;
    const bool window = !options.headless && options.render_map.empty();
    const bool read = !options.write_config && !options.no_config && (window || !options.config.empty());
    if (read && !platform_read_settings(options.config, error)) return usage_error(error);
    Settings settings = platform_settings();
    if (options.scale >= 0) settings.scale = options.scale;
    if (options.fullscreen) settings.fullscreen = true;
    platform_use_settings(settings);
    platform_settings_started();
    if (!options.write_config) return -1;
    std::string written;
    if (!platform_write_settings(options.config, written, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "pratfall: wrote the settings to %s\n", printable_path(written).c_str());
    return 0;
}

// A picture's file says what it holds: name.png (in any case), or a device
// such as /dev/stdout, which has no name to mislead anyone.
bool names_png(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) return true;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() <= 4) return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

// --render-map: one picture drawn on the headless backend, nothing played;
// written through an output file, so a failed write leaves no half picture.
int draw_section_map() {
    std::string error;
    if (!names_png(options.render_map))
        return usage_error("--render-map writes a PNG picture, so its file name ends in .png, not '" +
                           printable_token(std::filesystem::path(options.render_map).filename().string()) + "'");
    if (!map_out.open(options.render_map, error)) return usage_error(error);
    PlatformConfig config;
    config.headless = true;
    config.mute = true;
    if (!platform_open(config, error)) {
        platform_discard_outputs();
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 1;
    }
    game_boot(false);
    const bool from_file = !options.stage_file.empty();
    const SectionMap map = render_section_map(from_file ? options.world : options.map_world,
                                              from_file ? options.stage : options.map_stage,
                                              from_file ? options.section : options.map_section, options.map_markers);
    write_shot(map_out, map.pixels.data(), map.width, map.height);
    platform_exit(0);
}

// A scan as the script would write it: "right a", or "nothing".
std::string scan_words(const PadRun& scan) {
    std::string line = format_input_script({PadRun{1, scan.gc, scan.wii}});
    line = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line.empty() || line == "1" ? "nothing" : line;
}

// The scans a loaded state has played must be the script's first ones: the
// script then goes on where the state stands. Returns 0 or the exit status.
int check_script_against(const SaveState& state, const std::vector<PadRun>& script) {
    std::size_t run = 0;
    long used = 0, scan = 0;
    for (const PadRun& played : state.history)
        for (long k = 0; k < played.count; ++k, ++scan) {
            while (run < script.size() && used >= script[run].count) ++run, used = 0;
            PadRun wanted{1, 0, 0};
            if (run < script.size()) {
                wanted = PadRun{1, script[run].gc, script[run].wii};
                ++used;
            }
            if (wanted.gc == played.gc && wanted.wii == played.wii) continue;
            std::fprintf(stderr,
                         "pratfall: the input script %s differs from the savestate %s at scan %ld of the run: "
                         "the script holds %s, the state played %s\n",
                         options.input.c_str(), options.load_state.c_str(), scan + 1, scan_words(wanted).c_str(),
                         scan_words(played).c_str());
            return 2;
        }
    return 0;
}

// --load-state: the state read whole before anything runs.
int read_loaded_state(std::unique_ptr<SaveState>& state, const std::vector<PadRun>& script) {
    if (options.load_state.empty()) return 0;
    state = std::make_unique<SaveState>();
    std::string error;
    if (!savestate_read_file(options.load_state, *state, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 2;
    }
    if (!options.input.empty()) return check_script_against(*state, script);
    return 0;
}

// The world as the splits saw it after each update of the state's history,
// played on the null backend in a child process. Before the platform opens.
bool trace_history(const SaveState& state, std::vector<SplitView>& history) {
    std::vector<GhostPoint> trace;
    std::string error;
    const RunStart& s = state.start;
    if (!ghost_trace(state.history, s.stage, s.world, s.stage_number, s.section, trace, error)) {
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return false;
    }
    trace.resize(std::min(trace.size(), std::size_t(std::max(0L, state.run.updates))));
    for (const GhostPoint& p : trace) history.push_back({p.screen, p.world, p.stage, p.section});
    return true;
}

// The game booted and put where the state stands, the music cued to it.
void start_from_state(const SaveState& state) {
    game_boot(false);
    savestate_apply(state);
    pads_place_in_script();
    sound_music_recue(state.sound, state.frames);
    run_start = state.start;
    rerecords = state.rerecords + 1;
    tools_used = true;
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
    if (!options.compare.empty()) return compare_runs(options.compare[0], options.compare[1], std::cout, std::cerr);
    if (!options.lint.empty()) return lint_files();
    if (int status = settings_from_file(); status >= 0) return status;
    std::vector<PadRun> script;
    if (int status = read_input_script(options.input, script)) return status;
    if (int status = load_section_file()) return status;
    if (int status = check_distinct_outputs()) return status;
    std::unique_ptr<SaveState> loaded;
    if (int status = read_loaded_state(loaded, script)) return status;
    if (!options.render_map.empty()) return draw_section_map();
    const RunStart run_at = loaded ? loaded->start : RunStart{options.has_stage, options.world, options.stage, options.section};
    if (!options.headless) speedrun_read_bests();
    if (int status = trace_ghosts(run_at)) return status;
    std::vector<SplitView> history;
    if (loaded && !trace_history(*loaded, history)) return 1;
    // A reader that goes away is a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    if (int status = open_outputs()) return status;
    // The window turns these into a quit of its own.
    if (options.headless) platform_catch_signals();

    shell_install();
    PlatformConfig config;
    config.headless = options.headless;
    config.null = options.null;
    config.scale = platform_settings().scale;
    config.fullscreen = platform_settings().fullscreen;
    config.mute = options.mute;
    config.unscripted = options.input.empty();
    if (!platform_open(config, error)) {
        platform_discard_outputs();
        std::fprintf(stderr, "pratfall: %s\n", error.c_str());
        return 1;
    }
    if (options.headless || !options.input.empty()) pads_use_script(script);
    // A savestate holds the run's input so far, so every run that may save
    // one keeps it.
    if (!options.record.empty() || !options.save_states.empty() || loaded || !options.headless) pads_start_recording();
    shell_show_inputs(platform_settings().show_inputs);
    if (!options.record.empty()) platform_on_exit(write_recording);
    shot_taken.assign(options.shots.size(), false);
    platform_add_present_hook(take_shots);
    platform_on_exit(report_missing_shots);
    if (!options.splits.empty()) platform_on_exit(write_splits);
    state_saved.assign(options.save_states.size(), false);
    platform_on_exit(report_missing_states);
    if (options.updates == 0) platform_exit(0);
    run_start = RunStart{options.has_stage, options.world, options.stage, options.section};
    if (!loaded) {
        if (options.has_stage) start_section(options.world, options.stage, options.section);
        speedrun_start(!options.has_stage, platform_backend().window, recording_text);
        game_main(!options.has_stage, after_update);
        platform_exit(0); // the player asked to quit
    }
    start_from_state(*loaded);
    const SplitView before = run_start.stage ? SplitView{1, run_start.world, run_start.stage_number, run_start.section}
                                             : SplitView{100, 0, 0, 0};
    speedrun_resume(!run_start.stage, platform_backend().window, before, history);
    if (options.updates >= 0 && loaded->run.updates >= options.updates) platform_exit(0);
    for (;;) {
        Mainprogram();
        if (quit_requested()) platform_exit(0);
        after_update();
    }
}
