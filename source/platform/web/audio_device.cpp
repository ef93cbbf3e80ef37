// The mixer's output in the browser: mixed on the present clock exactly as a
// headless run mixes it (800 frames per presented frame, the music decoded
// by the mixer's own pull, as the page has one thread), weighed by the
// levels as the desktop's sound card stream is, and handed to the page,
// which plays it through Web Audio.
#ifdef __EMSCRIPTEN__
#include "audio_device.h"

#include <emscripten.h>

#include "audio_levels.h"
#include "audio_mixer.h"
#include "audio_out.h"
#include "platform.h"
#include "settings.h"

EM_JS(void, page_play_audio, (const std::int16_t* frames, int count), {
    Module.page.playAudio(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count));
});
// For the page's Mute button, which says what a press would do.
EM_JS(void, page_show_muted, (bool muted), {
    Module.page.showMuted(!!muted);
});

namespace {
int master_level = kFullLevel, music_level = kFullLevel, effect_level = kFullLevel;
bool muted = false;
bool paused = false;

// The mixer's own output goes to --audio-out, the weighed stream to the page.
void advance_with_present(const std::uint32_t*, long long) {
    static std::int16_t out[2 * kFramesPerPresent], device[2 * kFramesPerPresent];
    mixer_render_with_levels(out, device, kFramesPerPresent,
                             audio_mixer_levels(master_level, music_level, effect_level, muted));
    audio_out_write(out, kFramesPerPresent);
    if (!paused && !platform_config().mute) page_play_audio(device, kFramesPerPresent);
}

// A page started muted never plays a sample: as in the desktop's window,
// the music is not decoded and the voices only fall idle as they would.
void advance_silently_with_present(const std::uint32_t*, long long) { mixer_advance_silently(kFramesPerPresent); }
}  // namespace

bool audio_device_has_threads() { return false; }

void audio_device_start() {
    static bool started = false;
    if (started) return;
    started = true;
    const Settings& settings = platform_settings();
    audio_set_levels(settings.master_volume, settings.music_volume, settings.effect_volume);
    muted = settings.muted;
    if (!platform_backend().sounds) return;
    if (platform_config().mute && !audio_out_writing()) {
        platform_sounds_unheard();
        platform_add_present_hook(advance_silently_with_present);
        return;
    }
    platform_add_present_hook(advance_with_present);
    page_show_muted(muted);
}

void audio_set_levels(int master, int music, int effects) {
    master_level = audio_level_percent(master);
    music_level = audio_level_percent(music);
    effect_level = audio_level_percent(effects);
}

int audio_master_level() { return master_level; }

void audio_set_muted(bool mute) {
    muted = mute;
    page_show_muted(muted);
}

bool audio_muted() { return muted; }

void audio_device_pause(bool pause) { paused = pause; }

// The page plays nothing while the game is held, so no cue is heard there.
void audio_device_cue(const AudioCue&) {}
#endif
