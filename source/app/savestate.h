// Savestates: a run as it stands between two updates, kept in memory or in a
// file, put back so that it plays on exactly as it did. Beyond the run state
// (the world, the generator, the pads, the update count) a state holds the
// presented frames, the sounds the game has playing (a sound finds no voice
// while every one is busy, so they decide the next update too), the input
// of the run so far, where the run started and how it was made.
//
// The file: every number little-endian, the world in the order main.h lists
// it, after a layout stamp (a hash of every list's names, types and sizes):
// a build whose world differs refuses the file whole, never half-loads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DxLib-wii.h"
#include "pads_script.h"
#include "run_state.h"

// Where a run began: power-on (the logo), or a --stage section.
struct RunStart {
    bool stage = false;
    int world = 0, stage_number = 0, section = 0;
    bool operator==(const RunStart&) const = default;
};

struct SaveState {
    RunState run;
    long long frames = 0;          // presented so far
    SoundTable sound;
    std::vector<PadRun> history;   // every scan of the run so far
    RunStart start;
    long rerecords = 0;            // states loaded and rewinds made on the way here
    bool tools_used = false;       // a state was loaded or time rewound
};

// From the running game; start, rerecords and tools_used are the caller's.
void savestate_capture(SaveState& state);
// Back into the running game: the run state, the frames, the sounds and the
// recorded history. The pads' places in a script are the state's own.
void savestate_apply(const SaveState& state);

// The layout stamp of this build.
std::uint64_t savestate_layout_stamp();
std::string savestate_encode(const SaveState& state);
// The whole state or nothing: false with the reason for bytes that are no
// state, one of another layout, or a damaged one.
bool savestate_decode(const std::string& bytes, SaveState& state, std::string& reason);

// The state written through a temporary file beside it and renamed into
// place; false with "cannot write PATH: reason".
bool savestate_write_file(const std::string& path, const SaveState& state, std::string& error);
// False with a message naming the file and what is wrong with it.
bool savestate_read_file(const std::string& path, SaveState& state, std::string& error);

// $XDG_DATA_HOME/pratfall/states/ (else ~/.local/share/pratfall/states/),
// slot-N.state; empty when neither is known.
std::string savestate_slot_path(int slot);

// "# recorded by ..." and the lines that say how a recording was made.
std::string savestate_recording_header(const RunStart& start, long rerecords, bool tools_used);
// The start such a header names ("# start: power-on" or "--stage W-S-C");
// false when the text has no such line.
bool savestate_recording_start(const std::string& text, RunStart& start);
