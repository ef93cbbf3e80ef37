// The mixer's output in the browser: mixed on the present clock exactly as a
// headless run mixes it (800 frames per presented frame, the music decoded
// by the mixer's own pull, as the page has one thread), and handed to the
// page, which plays it through Web Audio.
#ifdef __EMSCRIPTEN__
#include "audio_device.h"

#include <emscripten.h>

#include "audio_mixer.h"
#include "audio_out.h"
#include "oggplayer.h"
#include "platform.h"

EM_JS(void, page_play_audio, (const std::int16_t* frames, int count), {
    Module.page.playAudio(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count));
});
EM_JS(void, page_set_gain, (double level, bool muted), {
    Module.page.setGain(level, !!muted);
});

namespace {
int master_level = 100, music_level = 100, effect_level = 100;
bool muted = false;
bool paused = false;

void advance_with_present(const std::uint32_t*, long) {
    static std::int16_t out[2 * kFramesPerPresent];
    mixer_render_in_lockstep(out, kFramesPerPresent);
    audio_out_write(out, kFramesPerPresent);
    if (!paused && !platform_config().mute) {
        page_play_audio(out, kFramesPerPresent);
    }
}

void tell_page_the_gain() { page_set_gain(master_level / 100.0, muted); }
}  // namespace

void audio_device_start() {
    static bool started = false;
    if (started) return;
    started = true;
    oggplayer_decode_on_thread(false);
    if (platform_config().null) return;
    platform_add_present_hook(advance_with_present);
    tell_page_the_gain();
}

void audio_set_levels(int master, int music, int effects) {
    master_level = master;
    music_level = music;
    effect_level = effects;
    tell_page_the_gain();
}

int audio_master_level() { return master_level; }

void audio_set_muted(bool mute) {
    muted = mute;
    tell_page_the_gain();
}

bool audio_muted() { return muted; }

void audio_device_pause(bool pause) { paused = pause; }
#endif
