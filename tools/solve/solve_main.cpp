// pratfall-solve: finds an input script that clears a stage, or plays the
// whole game from power-on to the staff roll, by searching over the game
// itself (linked in, on the null backend). It tries a schedule of search
// settings in turn; the jobs share the work of each, so more of them only
// make it faster, and the script is the same for any count.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game.h"
#include "game/stage_catalogue.h"
#include "input_script.h"
#include "main.h"
#include "pads.h"
#include "pads_script.h"
#include "platform.h"
#include "route_search.h"
#include "stage_file.h"

namespace {
constexpr const char* kUsage =
    "usage: pratfall-solve STAGE [--out FILE] [--seconds N] [--jobs N] [--ending]\n"
    "       pratfall-solve --stage-file FILE [--stage W-S-C] [--out FILE] ...\n"
    "  STAGE         1-1 1-2 1-3 1-4 2-1 2-2 2-3 2-4 3-1 (or 1-1-0 and so on, as pratfall's\n"
    "                --stage names a stage's start): from --stage STAGE-0 to the stage's clear;\n"
    "                game: from power-on through worlds 1 and 2 to the staff roll and the title\n"
    "  --stage-file FILE  the section in FILE, from its start to its way out (on along the\n"
    "                stage, out of a room, or the stage's clear), as pratfall plays it with\n"
    "                --stage-file FILE (and --stage W-S-C where the file has no section line)\n"
    "  --out FILE    write the input script there (default: standard output)\n"
    "  --seconds N   give up after N seconds per stage (default 300)\n"
    "  --jobs N      processes sharing the search, 1-8 (default 4); the script is the same for any N\n"
    "  --ending      1-4: end at the goal item and the ending, not on the way to world 2\n";

struct Options {
    std::string stage, out;
    std::string stage_file, file_stage; // --stage-file, and --stage with it
    double seconds = 300;
    int jobs = 4;
    bool to_ending = false;
};

int usage_error(const std::string& message) {
    std::fprintf(stderr, "pratfall-solve: %s\nTry 'pratfall-solve --help'.\n", message.c_str());
    return 2;
}

// A search can take minutes: a script that could not be written is found
// out before it starts.
bool folder_is_writable(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    return access(folder.c_str(), W_OK) == 0 && !std::filesystem::is_directory(path);
}

bool whole_number(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    if (!*text) return false;
    long v = std::strtol(text, &end, 10);
    if (*end || v < min || v > max) return false;
    value = v;
    return true;
}

// Returns 0, or the exit status of a bad command line (-1 for --help).
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (arg == "--help" || arg == "-h") return -1;
        if (arg == "--ending") {
            o.to_ending = true;
        } else if (arg == "--out" || arg == "--seconds" || arg == "--jobs" || arg == "--stage-file" ||
                   arg == "--stage") {
            if (!value) return usage_error("option " + arg + " needs a value");
            ++i;
            if (arg == "--out") o.out = value;
            else if (arg == "--stage-file") o.stage_file = value;
            else if (arg == "--stage") o.file_stage = value;
            else if (arg == "--seconds") {
                if (!whole_number(value, 1, 86400, n)) return usage_error(std::string("bad value '") + value + "' for --seconds: 1 to 86400");
                o.seconds = double(n);
            } else {
                if (!whole_number(value, 1, 8, n)) return usage_error(std::string("bad value '") + value + "' for --jobs: 1 to 8");
                o.jobs = int(n);
            }
        } else if (arg.rfind("--", 0) == 0) {
            return usage_error("unknown option '" + arg + "'");
        } else if (o.stage.empty()) {
            o.stage = arg;
            // W-S-0, as pratfall's --stage names a stage's start, is the stage W-S.
            if (std::count(arg.begin(), arg.end(), '-') == 2 && arg.size() > 2 && arg.substr(arg.size() - 2) == "-0")
                o.stage.resize(arg.size() - 2);
        } else {
            return usage_error("one stage at a time, not '" + arg + "' too");
        }
    }
    if (!o.stage_file.empty() && !o.stage.empty())
        return usage_error("--stage-file solves the file's own section, not stage " + o.stage + " too");
    if (!o.file_stage.empty() && o.stage_file.empty()) return usage_error("--stage goes with --stage-file FILE");
    if (!o.stage_file.empty()) {
        if (!o.out.empty() && !folder_is_writable(o.out)) return usage_error("cannot write the script " + o.out);
        return 0;
    }
    if (o.stage.empty()) return usage_error("which stage? (1-1 ... 3-1, or game)");
    StageGoal goal;
    if (o.stage != "game" && !stage_goal_for(o.stage, false, goal))
    {
        std::string known;
        for (const std::string& name : solvable_stages()) known += name + " ";
        return usage_error("no stage '" + o.stage + "' (" + known + "or game)");
    }
    if (o.to_ending && o.stage != "1-4") return usage_error("--ending belongs to stage 1-4");
    if (!o.out.empty() && !folder_is_writable(o.out)) return usage_error("cannot write the script " + o.out);
    return 0;
}

std::vector<PadRun> run_length(const std::vector<PadRun>& scans) {
    std::vector<PadRun> runs;
    for (const PadRun& s : scans) {
        if (!runs.empty() && runs.back().gc == s.gc && runs.back().wii == s.wii) runs.back().count += s.count;
        else runs.push_back(s);
    }
    return runs;
}

// Runs the schedule of settings from the current state, every setting on
// all the jobs. Returns the route found as runs, or false with the reasons said.
bool solve_stage(const StageGoal& goal, const Options& o, const std::string& name,
                 std::vector<PadRun>& runs, std::string& how) {
    const SearchResult r = search_with_schedule(goal, search_schedule(), o.jobs, o.seconds, name);
    if (!r.cleared) return false;
    runs = run_length(r.scans);
    how = name + ": cleared in " + std::to_string(r.updates) + " updates by " + r.setting;
    return true;
}

// Plays the found script from the current state and checks that it clears
// the stage with every life kept, as a replay will.
bool advance_through(const StageGoal& goal, const std::vector<PadRun>& runs) {
    const int lives = nokori;
    play_scans(runs, 0, [&] { return stage_cleared(goal) || !stage_lost(goal, lives).empty(); });
    return stage_cleared(goal) && nokori == lives;
}

// The title and the intro: a moment on the title, the start button (the
// remote's 2, which starts at 1-1), then whatever the intro takes.
std::vector<PadRun> start_a_game() {
    std::vector<PadRun> runs = {PadRun{30, 0, 0}, PadRun{1, 0, WPAD_BUTTON_2}};
    const long updates = play_scans(runs, 200, [] { return main_ == 1; });
    // The intro's updates past the start button read nothing held: say so,
    // or the first stage's buttons would come that much early.
    runs.push_back(PadRun{updates - 31, 0, 0});
    return runs;
}

bool solve_game(const Options& o, std::vector<PadRun>& script, std::vector<std::string>& notes) {
    script = start_a_game();
    // 1-4 goes on to world 2; the last castle ends the game, so the stages
    // after it are not played.
    for (const std::string& name : solvable_stages()) {
        const char* stage = name.c_str();
        StageGoal goal;
        stage_goal_for(name, false, goal);
        std::vector<PadRun> runs;
        std::string how;
        if (!solve_stage(goal, o, stage, runs, how) || !advance_through(goal, runs)) {
            std::fprintf(stderr, "pratfall-solve: no way through %s found\n", stage);
            return false;
        }
        std::fprintf(stderr, "%s\n", how.c_str());
        notes.push_back(how);
        script.insert(script.end(), runs.begin(), runs.end());
        if (goal.to_ending) break;
    }
    // The staff roll plays by itself and returns to the title.
    const long roll = play_scans({}, 5000, [] { return main_ == 100; });
    if (main_ != 100) return false;
    script.push_back(PadRun{roll, 0, 0});
    return true;
}

// The whole script played again from power-on, as a replay will: through
// the staff roll back to the title with no life lost.
bool replays_whole_game(const RunStateHandle& power_on, const std::vector<PadRun>& script) {
    power_on.restore();
    bool rolled = false, lost = false;
    play_scans(script, 0, [&] {
        rolled = rolled || main_ == 2;
        lost = lost || (!rolled && nokori < 2);
        return lost || (rolled && main_ == 100);
    });
    return rolled && !lost && main_ == 100;
}

// "W-S-C" as --stage takes it, "W-S" its section 0; false for anything else.
bool parse_selection(const std::string& text, SectionChoice& choice) {
    const std::string name = std::count(text.begin(), text.end(), '-') == 1 ? text + "-0" : text;
    char tail = 0;
    return std::sscanf(name.c_str(), "%d-%d-%d%c", &choice.world, &choice.stage, &choice.section, &tail) == 3 &&
           choice.name() == name;
}

// Loads --stage-file and starts its section (or --stage's) as pratfall does;
// returns 0 or the exit status of a bad file or command line.
int start_section_file(const Options& o, StageGoal& goal, std::string& name, std::string& replay) {
    SectionChoice stage, start;
    if (!o.file_stage.empty() && (!parse_selection(o.file_stage, stage) ||
                                  !section_file_for(stage.world, stage.stage, stage.section)))
        return usage_error("bad value '" + o.file_stage + "' for --stage: not a section of the game");
    std::vector<std::string> errors;
    if (!load_stage_file(o.stage_file, o.file_stage.empty() ? nullptr : &stage, start, errors)) {
        for (const std::string& line : errors) std::fprintf(stderr, "pratfall-solve: %s\n", line.c_str());
        return 2;
    }
    if (o.to_ending && !(start.world == 1 && start.stage == 4))
        return usage_error("--ending belongs to stage 1-4, not " + start.name());
    start_section(start.world, start.stage, start.section);
    if (!section_goal_for_next_build(o.to_ending, goal))
        return usage_error("section " + start.name() + " belongs to no stage the solver knows");
    name = start.name() + " from " + o.stage_file;
    replay = "--stage-file " + o.stage_file + (o.file_stage.empty() ? "" : " --stage " + o.file_stage);
    return 0;
}

bool write_script(const Options& o, const std::vector<std::string>& notes, const std::vector<PadRun>& script) {
    std::string text;
    for (const std::string& n : notes) text += "# " + n + "\n";
    text += format_input_script(run_length(script));
    if (o.out.empty()) return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Written whole beside the old script, then put in its place: a failed
    // write never leaves half a script behind.
    const std::string partial = o.out + ".partial";
    std::ofstream out(partial, std::ios::binary);
    out << text;
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(partial, o.out, ec);
    if (!out || ec) std::filesystem::remove(partial, ec);
    return out && !ec;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int status = parse(argc, argv, o)) {
        if (status < 0) std::fputs(kUsage, stdout);
        return status < 0 ? 0 : status;
    }
    const bool whole_game = o.stage == "game";
    if (!boot_for_search("pratfall-solve", whole_game)) return 1;

    std::vector<PadRun> script;
    std::vector<std::string> notes;
    if (whole_game) {
        notes.push_back("The whole game from power-on: title, worlds 1 and 2, the staff roll, the title.");
        RunStateHandle power_on;
        power_on.save();
        if (!solve_game(o, script, notes)) return 1;
        if (!replays_whole_game(power_on, script)) {
            std::fprintf(stderr, "pratfall-solve: the script found for the game does not replay to the end\n");
            return 1;
        }
    } else {
        StageGoal goal;
        std::string name = o.stage, replay = "--stage " + o.stage + "-0";
        if (!o.stage_file.empty()) {
            if (int status = start_section_file(o, goal, name, replay)) return status;
        } else {
            stage_goal_for(o.stage, o.to_ending, goal);
            start_section(goal.world, goal.stage, 0);
        }
        std::string how;
        RunStateHandle start;
        start.save();
        if (!solve_stage(goal, o, name, script, how)) {
            std::fprintf(stderr, "pratfall-solve: no way through %s found\n", name.c_str());
            return 1;
        }
        start.restore();
        if (!advance_through(goal, script)) {
            std::fprintf(stderr, "pratfall-solve: the script found for %s does not replay to the clear\n",
                         name.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s\n", how.c_str());
        notes.push_back(how + "; replay with " + replay);
    }
    if (!write_script(o, notes, script)) {
        std::fprintf(stderr, "pratfall-solve: cannot write %s\n", o.out.empty() ? "the script" : o.out.c_str());
        return 1;
    }
    return 0;
}
