// Input scripts: the controller input of a run as text, one line per run of
// scans: a count, then the buttons held during that many scans.
//
//   # a comment; blank lines are ignored
//   30                 30 scans with nothing held
//   10 right w2        GameCube right and Wii Remote 2 held for 10 scans
//   1 gc=0x0101 wii=0x0400
//   5 run-right jump   actions by name: the GameCube button each one reads
#pragma once

#include <string>
#include <vector>

#include "pads_script.h"

struct ScriptError {
    int line = 0;       // 1-based
    std::string token;  // the offending token, as a message shows it (printable_token)
    std::string reason;
};

// Parses a whole script. On error returns false and fills the error.
bool parse_input_script(const std::string& text, std::vector<PadRun>& runs, ScriptError& error);

// The runs as script text; parsing it gives the same runs back.
std::string format_input_script(const std::vector<PadRun>& runs);
