// Scripted and recorded controller input: runs of scans with the buttons
// held on each pad. Used by the driver (--input, --record) and by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PadRun {
    long count = 0;          // consecutive scans
    std::uint16_t gc = 0;    // GameCube buttons held
    std::uint32_t wii = 0;   // Wii Remote buttons held
    bool operator==(const PadRun&) const = default;
};

// From now on both pads read these runs instead of the devices; after the
// last run nothing is held. An empty script holds nothing at all.
void pads_use_script(std::vector<PadRun> runs);
bool pads_script_exhausted();

// After the game was held (a pause, a menu): what the devices pressed
// meanwhile is dropped, and a button that went down meanwhile reaches the
// game only once it has been let go and pressed again.
void pads_after_hold();

// Every scan from now on is kept, to be written back as a script.
void pads_start_recording();
std::vector<PadRun> pads_recording(); // run-length encoded
bool pads_recording_on();
// The recording becomes these runs, every scan after them forgotten: the
// history of a run put back to a savestate or rewound, which goes on from
// there. Starts recording if it was not.
void pads_set_recording(const std::vector<PadRun>& runs);

// While on, each scan takes the recording's scan of its number (nothing
// past its end), the script and the devices left where they are: a rewind
// plays the run again from a keyframe to the update it goes back to.
void pads_play_recording(bool on);
// The recording cut to its first `scans` scans (a rewound run goes on from
// there).
void pads_cut_recording(long scans);

// Back to start-up: devices, no script, no recording, nothing held (tests).
void pads_reset();

// Scans from a function instead of a script: called with each pad's scan
// number (0-based, both pads ask for the same number), it gives the masks
// held in that scan. The route solver steers the game through it.
using PadSource = PadRun (*)(long scan);
void pads_use_source(PadSource source);

// What the next scans depend on: the masks held at the last scan (which
// decide what counts as newly pressed), the scan numbers and each pad's
// place in the script (its run, and the scans already taken from that run).
struct PadsState {
    std::uint32_t gc_held, gc_down, wii_held, wii_down;
    long gc_scans, wii_scans;
    std::size_t gc_run, wii_run;
    long gc_used, wii_used;
};
PadsState pads_state();
void pads_set_state(const PadsState& state);
// Each pad's place in the script as if it had taken its scans so far from
// the script's start (a run loaded from a savestate reads its script on).
void pads_place_in_script();
