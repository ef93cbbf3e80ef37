// A route search over the game itself, run in this process on the null
// backend: from the world as it stands, find the controller input that
// clears the current stage without losing a life.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pads_script.h"
#include "run_state.h"

// What counts as the stage cleared, and which sections lie on its way.
struct StageGoal {
    int world = 0, stage = 0;
    std::vector<int> route; // sections in the order the stage passes them
    bool to_ending = false; // the goal item and the ending, not the next stage (always so in 2-4)
    // With one section as the goal (an edited section file): the file it is
    // built from, and the first way out of it counts as the clear: on to a
    // later section of the stage's way, out of a room off that way into
    // another file, or the stage's own clear.
    std::string section_file;
    int from_rank = 0;        // the section's place on the route
    bool off_the_way = false; // a room the stage's way does not pass: the route is the room alone
};

// The stage goal of "W-S" (one of the nine stages); false if there is none.
// to_ending asks for the goal item where a stage has a way on as well (1-4).
bool stage_goal_for(const std::string& name, bool to_ending, StageGoal& goal);
// Opens the null backend and boots the game on an empty script, as every
// search starts (with the logo when the search starts from power-on);
// false, with a message under the program's name, when it cannot.
bool boot_for_search(const char* program, bool from_power_on);

// The stages the catalogue has, by name ("1-1" ... "3-1"), in its order.
std::vector<std::string> solvable_stages();

// The goal of the section the next update builds (after start_section): from
// its start to its way out. Plays that update to see which section the
// catalogue leaves selected, then puts the world back as it found it. False
// when the stage is none of the nine.
bool section_goal_for_next_build(bool to_ending, StageGoal& goal);

struct SearchParams {
    int chunk = 4;          // updates each choice of buttons is held for
    int beam = 600;         // states kept at each depth
    double spread = 0.5;    // share of the beam spread over every place reached
    int max_updates = 24000;
    int patience = 1200;    // updates without getting further before the setting has run dry
    int stall = 600;        // updates a line of states may go without getting further
    double seconds = 300;
    // Processes that share each depth's work. The route found is the same
    // for every count: only the wall time changes.
    int jobs = 1;
    std::string label;      // names the search in its progress lines
};

struct SearchResult {
    bool cleared = false;
    bool dry = false;          // stopped by patience or max_updates, not by time or a fault
    std::vector<PadRun> scans; // one entry per pad scan, count 1 each
    long updates = 0;
    long nodes = 0;     // chunks played from a saved state
    long simulated = 0; // updates run in all
    double seconds = 0;
    std::string reason; // why it stopped without a clear
    std::string setting; // the label of the setting that cleared (search_schedule)
};

// Searches from the current world, pads and generator; leaves them as it
// found them. Prints a progress line to stderr about every two seconds.
SearchResult search_route(const StageGoal& goal, const SearchParams& params);

// The settings a solve tries in turn: a fine grain first, coarser grains and
// wider beams after it, each with its own way of spreading the beam.
std::vector<SearchParams> search_schedule();

// Runs the settings in turn from the current world, each from the start on
// `jobs` processes, moving on to the next when one runs dry (round again
// after the last), until one clears or `seconds` have passed in all. The
// same world gives the same route for every count of jobs.
SearchResult search_with_schedule(const StageGoal& goal, const std::vector<SearchParams>& schedule, int jobs,
                                  double seconds, const std::string& label);

// Plays scans as an input script from the current state, one update at a
// time, until done() says so after an update, or the scans and `patience`
// further updates run out; returns the number of updates run.
long play_scans(const std::vector<PadRun>& scans, long patience, const std::function<bool()>& done);

bool stage_cleared(const StageGoal& goal);
// The reason the run can no longer clear the stage, or empty.
std::string stage_lost(const StageGoal& goal, int lives);
