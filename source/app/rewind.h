// Going back through the last seconds of a run, one update at a time, as R
// does in the window. A whole run state (a keyframe) is kept every few
// updates; an update between two is reached by putting the keyframe before
// it back and playing the run on from there, out of sight, with the input
// the run recorded. Going back ends exactly where the run stood after that
// update (state, generator, pads, frame count, sounds), its last frame drawn,
// and the recording cut there: the run goes on from that update as if the
// rest had never been played.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "DxLib-wii.h"
#include "run_state.h"

class Rewind {
public:
    // Keeps enough keyframes to go back `kept` updates, one every `every`.
    Rewind(long kept, int every);
    ~Rewind();

    // Forgets everything kept (a savestate loaded: another past).
    void clear();
    // After each update: the run as it stands is kept when a keyframe is due.
    void after_update();
    // The run back to the update before the one it stands after, that
    // update's last frame drawn (platform_last_frame), the recording cut to
    // its scans. False, with nothing changed, when that is older than what
    // is kept (or the run has nothing kept).
    bool step_back();
    // The oldest update step_back can reach, -1 for none.
    long oldest() const;
    // The bytes the keyframes take.
    std::size_t bytes() const;

private:
    struct Keyframe {
        RunState run;
        long long frames;
        SoundTable sound;
    };
    int every_;
    std::vector<std::unique_ptr<Keyframe>> ring_;  // allocated as needed, then reused
    std::size_t first_ = 0, count_ = 0;            // the oldest, and how many are kept
    Keyframe& at(std::size_t i) { return *ring_[(first_ + i) % ring_.size()]; }
    const Keyframe& at(std::size_t i) const { return *ring_[(first_ + i) % ring_.size()]; }
};
