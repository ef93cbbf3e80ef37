// The pad drivers. A scan is one PAD_ScanPads plus one WPAD_ScanPads; the
// n-th scan of each pad reads the n-th scan of the script, whichever of the
// two the caller scans first.
#include "pads.h"

#include <algorithm>
#include <utility>

#include "pad_devices.h"
#include "pads_script.h"
#include "platform.h"
#include "platform_shell.h"

namespace {
struct Pad {
    std::uint32_t held = 0, down = 0;
    std::uint32_t withheld = 0; // device buttons pressed while the game was held
    long scans = 0;
    std::size_t run = 0; // script position of the next scan
    long used = 0;       // scans already taken from that run
};
Pad gc_pad, wii_pad;

bool scripted = false;
std::vector<PadRun> script;
PadSource source = nullptr;

bool recording = false;
std::vector<PadRun> recorded; // one entry per scan while recording
bool replaying = false;       // the scans come from the recording itself

// Moves a script position past the runs whose scans are all taken.
void skip_spent_runs(std::size_t& run, long& used) {
    while (run < script.size() && used >= script[run].count) {
        ++run;
        used = 0;
    }
}

// The held masks of the pad's next scripted scan; nothing after the end.
const PadRun* next_script_scan(Pad& pad) {
    skip_spent_runs(pad.run, pad.used);
    if (pad.run >= script.size()) return nullptr;
    ++pad.used;
    return &script[pad.run];
}

PadRun& recorded_scan(long index) {
    if (recorded.size() <= std::size_t(index)) recorded.resize(index + 1, PadRun{1, 0, 0});
    return recorded[index];
}

void take_snapshot(Pad& pad, std::uint32_t held) {
    pad.down = held & ~pad.held;
    pad.held = held;
    ++pad.scans;
}

bool script_ended(const Pad& pad) {
    std::size_t run = pad.run;
    long used = pad.used;
    skip_spent_runs(run, used);
    return run >= script.size();
}

// One snapshot of one pad: from the script when there is one, else from
// the device; kept in the recording under the pad's own scan number.
// A device's buttons as the game gets them: without those pressed during
// a hold and not let go since, through the shell's filter.
template <typename Mask>
Mask from_device(Pad& pad, Mask (*device_held)(), bool wii_remote) {
    const Mask raw = device_held();
    pad.withheld &= raw;
    return Mask(platform_filter_pad(wii_remote, raw & ~pad.withheld));
}

// A replay in the window that runs out hands the pads to the devices.
bool replay_ends_here() {
    if (platform_config().headless) return false;
    scripted = false;
    platform_replay_over();
    return true;
}

template <typename Mask>
void scan(Pad& pad, Mask PadRun::*field, Mask (*device_held)(), bool wii_remote) {
    platform_pump_events();
    Mask held = 0;
    if (replaying) {
        if (std::size_t(pad.scans) < recorded.size()) held = recorded[std::size_t(pad.scans)].*field;
        take_snapshot(pad, held);
        return;
    }
    if (source) {
        held = source(pad.scans).*field;
    } else if (scripted) {
        if (const PadRun* r = next_script_scan(pad))
            held = r->*field;
        else if (replay_ends_here())
            held = from_device(pad, device_held, wii_remote);
    } else {
        held = from_device(pad, device_held, wii_remote);
    }
    if (recording) recorded_scan(pad.scans).*field = held;
    take_snapshot(pad, held);
}
}  // namespace

void WPAD_Init() {}
void PAD_Init() {}

void PAD_ScanPads() { scan(gc_pad, &PadRun::gc, pad_devices_gc_held, false); }
void WPAD_ScanPads() { scan(wii_pad, &PadRun::wii, pad_devices_wii_held, true); }

std::uint32_t WPAD_ButtonsHeld(int chan) { return chan == 0 ? wii_pad.held : 0; }
std::uint32_t WPAD_ButtonsDown(int chan) { return chan == 0 ? wii_pad.down : 0; }
std::uint16_t PAD_ButtonsHeld(int chan) { return chan == 0 ? std::uint16_t(gc_pad.held) : 0; }
std::uint16_t PAD_ButtonsDown(int chan) { return chan == 0 ? std::uint16_t(gc_pad.down) : 0; }

void pads_use_script(std::vector<PadRun> runs) {
    script = std::move(runs);
    scripted = true;
    source = nullptr;
    gc_pad.run = wii_pad.run = 0;
    gc_pad.used = wii_pad.used = 0;
}

bool pads_script_exhausted() {
    return scripted && script_ended(gc_pad) && script_ended(wii_pad);
}

void pads_start_recording() {
    recording = true;
    recorded.clear();
    gc_pad.scans = wii_pad.scans = 0;
}

std::vector<PadRun> pads_recording() {
    std::vector<PadRun> runs;
    for (const PadRun& scan : recorded) {
        if (!runs.empty() && runs.back().gc == scan.gc && runs.back().wii == scan.wii)
            ++runs.back().count;
        else
            runs.push_back(PadRun{1, scan.gc, scan.wii});
    }
    return runs;
}

void pads_after_hold() {
    if (scripted || source) return;
    gc_pad.withheld = pad_devices_gc_held() & ~gc_pad.held;
    wii_pad.withheld = pad_devices_wii_held() & ~wii_pad.held;
}

bool pads_recording_on() { return recording; }

void pads_set_recording(const std::vector<PadRun>& runs) {
    recording = true;
    recorded.clear();
    for (const PadRun& run : runs) recorded.insert(recorded.end(), std::size_t(run.count), PadRun{1, run.gc, run.wii});
}

void pads_place_in_script() {
    for (Pad* pad : {&gc_pad, &wii_pad}) {
        pad->run = 0;
        pad->used = 0;
        long left = pad->scans;
        while (left > 0 && pad->run < script.size()) {
            const long take = std::min(left, script[pad->run].count);
            left -= take;
            pad->used = take;
            if (take == script[pad->run].count) {
                ++pad->run;
                pad->used = 0;
            }
        }
    }
}

void pads_play_recording(bool on) { replaying = on; }

void pads_cut_recording(long scans) {
    if (scans >= 0 && std::size_t(scans) < recorded.size()) recorded.resize(std::size_t(scans));
}

void pads_reset() {
    replaying = false;
    gc_pad = Pad{};
    wii_pad = Pad{};
    scripted = false;
    script.clear();
    source = nullptr;
    recording = false;
    recorded.clear();
}

void pads_use_source(PadSource next) {
    source = next;
    scripted = false;
}

PadsState pads_state() {
    return {gc_pad.held, gc_pad.down, wii_pad.held, wii_pad.down, gc_pad.scans, wii_pad.scans,
            gc_pad.run, wii_pad.run, gc_pad.used, wii_pad.used};
}

void pads_set_state(const PadsState& s) {
    gc_pad.held = s.gc_held;
    gc_pad.down = s.gc_down;
    gc_pad.scans = s.gc_scans;
    wii_pad.held = s.wii_held;
    wii_pad.down = s.wii_down;
    wii_pad.scans = s.wii_scans;
    gc_pad.run = s.gc_run;
    gc_pad.used = s.gc_used;
    wii_pad.run = s.wii_run;
    wii_pad.used = s.wii_used;
}
