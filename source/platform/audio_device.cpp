// The audio device, or the present clock standing in for it.
#include "audio_device.h"

#include <SDL.h>

#include <cstdio>

#include "audio_mixer.h"
#include "audio_out.h"
#include "platform.h"
#include "system.h"

namespace {
constexpr int kDeviceBufferFrames = 512;
SDL_AudioDeviceID device = 0;
int master_level = 100, music_level = 100, effect_level = 100;
bool muted = false;

void device_callback(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    int frames = bytes / 4;
    mixer_render(out, frames);
    audio_out_write(out, frames);
}

// Headless runs must give the same audio on every run, so the mixer waits
// for the music thread before each slice.
void advance_with_present(const std::uint32_t*, long) {
    static std::int16_t out[2 * kFramesPerPresent];
    mixer_render_in_lockstep(out, kFramesPerPresent);
    audio_out_write(out, kFramesPerPresent);
}

void close_device() {
    SDL_CloseAudioDevice(device); // returns once no callback runs any more
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "pratfall: no audio device (%s); running silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixerRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = device_callback;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "pratfall: no audio device (%s); running silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}
}  // namespace

void audio_device_start() {
    static bool started = false;
    if (started) return;
    started = true;
    const PlatformConfig& config = platform_config();
    if (!config.headless && !config.mute && open_device()) {
        platform_on_exit(close_device);
        return;
    }
    if (!config.null) platform_add_present_hook(advance_with_present);
}

void audio_set_levels(int master, int music, int effects) {
    master_level = master;
    music_level = music;
    effect_level = effects;
}

int audio_master_level() { return master_level; }

void audio_set_muted(bool mute) { muted = mute; }

bool audio_muted() { return muted; }

void audio_device_pause(bool paused) {
    if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}
