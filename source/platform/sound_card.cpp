// SDL's audio device as the sound card.
#include "sound_card.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <cstdio>

#include "audio_device.h"
#include "audio_mixer.h"
#include "system.h"

namespace {
SDL_AudioDeviceID device = 0;

void device_callback(void*, Uint8* stream, int bytes) {
    audio_device_fill(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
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
}  // namespace

bool sound_card_open() {
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "pratfall: no audio device (%s); running silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixerRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kSoundCardBufferFrames;
    want.callback = device_callback;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "pratfall: no audio device (%s); running silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    platform_on_exit(close_device);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sound_card_pause(bool paused) {
    if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}
