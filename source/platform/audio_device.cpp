// The audio device, or the present clock standing in for it.
#include "audio_device.h"

#include <algorithm>
#include <atomic>

#include "audio_levels.h"
#include "audio_mixer.h"
#include "audio_out.h"
#include "platform.h"
#include "settings.h"
#include "sound_card.h"
#include "system.h"

namespace {
// Set by the game's thread, read by the device's.
std::atomic<int> master_level{kFullLevel}, music_level{kFullLevel}, effect_level{kFullLevel};
std::atomic<bool> muted{false};
// Whether --audio-out reads the mixer's own output (known before the card starts).
bool mix_is_read = false;

// Headless runs must give the same audio on every run: in lockstep, the
// music voice waits for a buffer the decoder has not finished yet.
void advance_with_present(const std::uint32_t*, long long) {
    static std::int16_t out[2 * kFramesPerPresent];
    mixer_render_in_lockstep(out, kFramesPerPresent);
    audio_out_write(out, kFramesPerPresent);
}

// The null backend mixes nothing, but its voices fall idle as they would.
void advance_silently_with_present(const std::uint32_t*, long long) { mixer_advance_silently(kFramesPerPresent); }
}  // namespace

bool audio_device_has_threads() { return true; }

void audio_device_start() {
    static bool started = false;
    if (started) return;
    started = true;
    const Settings& settings = platform_settings();
    audio_set_levels(settings.master_volume, settings.music_volume, settings.effect_volume);
    audio_set_muted(settings.muted);
    const PlatformBackend& backend = platform_backend();
    mix_is_read = audio_out_writing();
    if (backend.window && !platform_config().mute && sound_card_open()) return;
    // Nobody hears the mix nor reads it: the music is not decoded and the
    // voices only fall idle as they would, which is all the game's state needs.
    if (backend.window && !audio_out_writing()) platform_sounds_unheard();
    platform_add_present_hook(backend.sounds ? advance_with_present : advance_silently_with_present);
}

void audio_set_levels(int master, int music, int effects) {
    master_level = audio_level_percent(master);
    music_level = audio_level_percent(music);
    effect_level = audio_level_percent(effects);
}

int audio_master_level() { return master_level; }

void audio_set_muted(bool mute) { muted = mute; }

bool audio_muted() { return muted; }

namespace {
// While the game is held the card plays silence (and the shell's cues)
// and takes nothing from the mixer, so the music stops where it was.
std::atomic<bool> holding{false};

// The cue asked for by the game's thread: a new one (a new number) starts
// from its first frame on the card's thread. The cue is set before its
// number, so a new number always comes with its own cue.
std::atomic<const AudioCue*> cue_now{nullptr};
std::atomic<int> cue_number{0};

void add_cue(std::int16_t* stream, int frames) {
    static int playing = 0;
    static std::size_t at = 0;  // in samples
    if (const int asked = cue_number.load(); asked != playing) {
        playing = asked;
        at = 0;
    }
    const AudioCue* cue = cue_now.load();
    if (!cue || at >= cue->frames.size() || muted) return;
    const std::size_t n = std::min(std::size_t(2 * frames), cue->frames.size() - at);
    const int level = master_level;
    for (std::size_t i = 0; i < n; ++i) {
        const int mixed = stream[i] + cue->frames[at + i] * level / kFullLevel;
        stream[i] = std::int16_t(std::clamp(mixed, -32768, 32767));
    }
    at += n;
}
}  // namespace

void audio_device_fill(std::int16_t* device_stream, int frames) {
    if (holding) {
        std::fill(device_stream, device_stream + 2 * frames, std::int16_t(0));
    } else if (muted && !mix_is_read && !mixer_output_observed()) {
        // Muted with no file to write: nobody hears the mix nor reads it, so
        // the voices only move on as they would (the music still takes its
        // buffers, so it goes on from the right place when unmuted).
        std::fill(device_stream, device_stream + 2 * frames, std::int16_t(0));
        mixer_advance_silently(frames);
    } else {
        // The mixer's own output goes to --audio-out, the levels only to the card.
        static std::int16_t out[2 * kSoundCardBufferFrames];
        const MixerLevels levels = audio_mixer_levels(master_level, music_level, effect_level, muted);
        for (int done = 0; done < frames; done += kSoundCardBufferFrames) {
            const int n = std::min(kSoundCardBufferFrames, frames - done);
            mixer_render_with_levels(out, device_stream + 2 * done, n, levels);
            audio_out_write(out, n);
        }
    }
    add_cue(device_stream, frames);
}

void audio_device_pause(bool paused) { holding = paused; }

void audio_device_cue(const AudioCue& cue) {
    cue_now = &cue;
    ++cue_number;
}
