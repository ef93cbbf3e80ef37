#include "rewind.h"

#include <algorithm>

#include "main.h"
#include "oggplayer.h"
#include "pads_script.h"
#include "platform.h"

Rewind::Rewind(long kept, int every) : every_(every < 1 ? 1 : every) {
    // One more than the span needs: the oldest update reachable is one past a keyframe.
    ring_.resize(std::size_t((kept + every_ - 1) / every_ + 2));
}

Rewind::~Rewind() = default;

void Rewind::clear() { first_ = count_ = 0; }

void Rewind::after_update() {
    const long now = run_updates();
    if (count_ > 0 && (now % every_ != 0 || at(count_ - 1).run.updates >= now)) return;
    if (count_ == ring_.size()) {
        first_ = (first_ + 1) % ring_.size();
        --count_;
    }
    std::unique_ptr<Keyframe>& slot = ring_[(first_ + count_) % ring_.size()];
    if (!slot) slot = std::make_unique<Keyframe>();
    run_state_save(slot->run);
    slot->frames = platform_frames_presented();
    slot->sound = sound_table_save();
    ++count_;
}

long Rewind::oldest() const { return count_ == 0 ? -1 : at(0).run.updates + 1; }

std::size_t Rewind::bytes() const {
    std::size_t allocated = 0;
    for (const auto& k : ring_)
        if (k) allocated += sizeof(Keyframe);
    return allocated + ring_.size() * sizeof(ring_[0]);
}

bool Rewind::step_back() {
    const long target = run_updates() - 1;
    // The latest keyframe before the target: the target's own update is
    // played from there, so that its frame is drawn as it was.
    std::size_t k = count_;
    while (k > 0 && at(k - 1).run.updates >= target) --k;
    if (k == 0 || target < 1) return false;
    const Keyframe& from = at(k - 1);
    run_state_restore(from.run);
    platform_set_frames_presented(from.frames);
    sound_table_restore(from.sound);
    StopOgg();
    pads_play_recording(true);
    platform_play_unseen(true, false);
    for (long u = from.run.updates; u < target - 1; ++u) {
        Mainprogram();
        run_count_update();
    }
    platform_play_unseen(true, true);
    Mainprogram();
    run_count_update();
    platform_play_unseen(false, false);
    pads_play_recording(false);
    const PadsState pads = pads_state();
    pads_cut_recording(std::max(pads.gc_scans, pads.wii_scans));
    pads_place_in_script();
    count_ = k;
    return true;
}
