// The audio device, or the present clock standing in for it.
#include "audio_device.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "audio_levels.h"
#include "audio_mixer.h"
#include "audio_out.h"
#include "platform.h"
#include "settings.h"
#include "system.h"

namespace {
constexpr int kDeviceBufferFrames = 512;
SDL_AudioDeviceID device = 0;
// Set by the game's thread, read by the device's.
std::atomic<int> master_level{kFullLevel}, music_level{kFullLevel}, effect_level{kFullLevel};
std::atomic<bool> muted{false};

void device_callback(void*, Uint8* stream, int bytes) {
    audio_device_fill(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

// Headless runs must give the same audio on every run: in lockstep, the
// music voice waits for a buffer the decoder has not finished yet.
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

#if defined(__linux__)
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}
#endif

// libasound tells stderr every step of an open that fails (nine lines on a
// machine without a sound card); the one line below says it all. The library
// stays loaded, so the handler holds when SDL loads it again.
void quiet_alsa() {
#if defined(__linux__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignore_alsa_message);
#endif
}

bool open_device() {
    quiet_alsa();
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
    const Settings& settings = platform_settings();
    audio_set_levels(settings.master_volume, settings.music_volume, settings.effect_volume);
    audio_set_muted(settings.muted);
    const PlatformConfig& config = platform_config();
    if (!config.headless && !config.mute && open_device()) {
        platform_on_exit(close_device);
        return;
    }
    if (!config.null) platform_add_present_hook(advance_with_present);
}

void audio_set_levels(int master, int music, int effects) {
    master_level = audio_level_percent(master);
    music_level = audio_level_percent(music);
    effect_level = audio_level_percent(effects);
}

int audio_master_level() { return master_level; }

void audio_set_muted(bool mute) { muted = mute; }

bool audio_muted() { return muted; }

void audio_device_fill(std::int16_t* device_stream, int frames) {
    // The mixer's own output goes to --audio-out, the levels only to the card.
    static std::int16_t out[2 * kDeviceBufferFrames];
    const MixerLevels levels = audio_mixer_levels(master_level, music_level, effect_level, muted);
    for (int done = 0; done < frames; done += kDeviceBufferFrames) {
        const int n = std::min(kDeviceBufferFrames, frames - done);
        mixer_render_with_levels(out, device_stream + 2 * done, n, levels);
        audio_out_write(out, n);
    }
}

void audio_device_pause(bool paused) {
    if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}
