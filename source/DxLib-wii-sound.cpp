// Sounds by id: effects straight onto a free mixer voice, music and jingles
// through the music player, and a screen for an id with nothing behind it.
#include <algorithm>
#include <cstdio>

#include "audio_mixer.h"

#include "DxLib-wii.h"
#include "asnd.h"
#include "assets.h"
#include "grrlib.h"
#include "main.h"
#include "oggplayer.h"
#include "pads.h"
#include "platform.h"

namespace {
enum class SoundKind { effect, jingle, music };

struct Sound {
    int id;
    SoundKind kind;
    const unsigned char* data;
    const unsigned int* size;
};

constexpr Sound kSounds[] = {
    {1, SoundKind::effect, jump_raw, &jump_raw_size},
    {3, SoundKind::effect, brokbreak_raw, &brokbreak_raw_size},
    {4, SoundKind::effect, coin_raw, &coin_raw_size},
    {5, SoundKind::effect, humi_raw, &humi_raw_size},
    {6, SoundKind::effect, koura_raw, &koura_raw_size},
    {7, SoundKind::effect, dokan_raw, &dokan_raw_size},
    {8, SoundKind::effect, brockkinoko_raw, &brockkinoko_raw_size},
    {9, SoundKind::effect, powerup_raw, &powerup_raw_size},
    {10, SoundKind::effect, kirra_raw, &kirra_raw_size},
    {11, SoundKind::jingle, goal_ogg, &goal_ogg_size},
    {12, SoundKind::jingle, death_ogg, &death_ogg_size},
    {13, SoundKind::effect, Pswitch_raw, &Pswitch_raw_size},
    {14, SoundKind::effect, jumpBlock_raw, &jumpBlock_raw_size},
    {15, SoundKind::effect, hintBlock_raw, &hintBlock_raw_size},
    {16, SoundKind::jingle, four_clear_ogg, &four_clear_ogg_size},
    {17, SoundKind::jingle, allclear_ogg, &allclear_ogg_size},
    {18, SoundKind::effect, tekifire_raw, &tekifire_raw_size},
    {100, SoundKind::music, field_ogg, &field_ogg_size},
    {103, SoundKind::music, dungeon_ogg, &dungeon_ogg_size},
    {104, SoundKind::music, star4_ogg, &star4_ogg_size},
    {105, SoundKind::music, castle_ogg, &castle_ogg_size},
    {106, SoundKind::music, puyo_ogg, &puyo_ogg_size},
};

constexpr int kEffectRate = 16000;
constexpr int kFramesPerSecond = 60;
constexpr int kMusicVoice = 0;

// The music or jingle last started, for savestates.
int music_playing = 0;
long long music_started = 0;
constexpr int kEffectVolume = 150;
constexpr float kMessageX = 160, kMessageY = 250;
constexpr u32 kOpaqueWhite = 0xFFFFFFFF;

const Sound* find_sound(int id) {
    for (const Sound& s : kSounds)
        if (s.id == id) return &s;
    return nullptr;
}

// Waits on a black frame until START on the GameCube controller or A on the
// Wii Remote is newly pressed: an id without a sound is a mistake in the game
// data, and this is where it shows.
void show_missing_sound(const char* text) {
    for (;;) {
        PAD_ScanPads();
        WPAD_ScanPads();
        if (PAD_ButtonsDown(0) & PAD_BUTTON_START) return;
        if (WPAD_ButtonsDown(0) & WPAD_BUTTON_A) return;
        platform_wait_for_button_tick();
        GRRLIB_Printf(kMessageX, kMessageY, tex_font, kOpaqueWhite, 1, "TEXT: %s", text);
        GRRLIB_Render();
    }
}
}  // namespace

int PlaySoundMem(int SoundHandle, int) {
    char text[32];
    std::snprintf(text, sizeof text, "Audio not found: %d!", SoundHandle);
    // Every request needs a free effect voice, music and jingles too, though
    // they play on voice 0: with all effect voices busy nothing happens.
    int voice = ASND_GetFirstUnusedVoice();
    if (voice <= 0) return 0;
    if (ASND_StatusVoice(voice) != 0) return 0;
    const Sound* sound = find_sound(SoundHandle);
    if (!sound) {
        show_missing_sound(text);
        return 0;
    }
    int size = int(*sound->size);
    switch (sound->kind) {
    case SoundKind::effect:
        ASND_SetVoice(voice, VOICE_MONO_16BIT, kEffectRate, 0, sound->data, size, kEffectVolume,
                      kEffectVolume, nullptr);
        break;
    case SoundKind::jingle:
    case SoundKind::music:
        PlayOgg(sound->data, size, 0, sound->kind == SoundKind::music ? 1 : 0);
        music_playing = sound->id;
        music_started = platform_frames_presented();
        break;
    }
    return 0;
}

int StopSoundMem(int) {
    StopOgg();
    music_playing = 0;
    return 0;
}

SoundTable sound_table_save() {
    SoundTable table;
    for (int n = 1; n < kSoundVoices; ++n) {
        const MixerVoicePlace place = mixer_voice_place(n);
        if (!place.active) continue;
        for (const Sound& s : kSounds)
            if (s.kind == SoundKind::effect && s.data == place.data)
                table.voices[n] = {s.id, place.frame, place.phase, place.delay_frames};
    }
    table.music = music_playing;
    table.music_since = music_started;
    return table;
}

bool sound_table_valid(const SoundTable& table) {
    for (int n = 0; n < kSoundVoices; ++n) {
        const SoundVoiceState& v = table.voices[n];
        if (v.sound == 0) continue;
        const Sound* s = find_sound(v.sound);
        if (n == kMusicVoice || !s || s->kind != SoundKind::effect) return false;
        const int frames = int(*s->size) / 2;
        if (v.frame < 0 || v.frame >= frames || v.phase < 0 || v.phase >= kMixerRate || v.delay < 0) return false;
    }
    const Sound* music = table.music ? find_sound(table.music) : nullptr;
    return table.music == 0 || (music && music->kind != SoundKind::effect);
}

void sound_table_restore(const SoundTable& table) {
    for (int n = 1; n < kSoundVoices; ++n) {
        const SoundVoiceState& v = table.voices[n];
        MixerVoicePlace place;
        if (const Sound* s = v.sound ? find_sound(v.sound) : nullptr) {
            place = {true, s->data, int(*s->size), VOICE_MONO_16BIT, kEffectRate, kEffectVolume, kEffectVolume,
                     v.frame, v.phase, v.delay};
        }
        mixer_set_voice_place(n, place);
    }
    music_playing = table.music;
    music_started = table.music_since;
}

void sound_music_recue(const SoundTable& table, long long now) {
    StopOgg();
    const Sound* sound = table.music ? find_sound(table.music) : nullptr;
    if (!sound || sound->kind == SoundKind::effect) return;
    const long long ms = std::max(0LL, now - table.music_since) * 1000 / kFramesPerSecond;
    // A jingle over by now stays over; music loops, so only where it stands in its loop matters to the ear.
    PlayOgg(sound->data, int(*sound->size), int(std::min<long long>(ms, 1 << 30)),
            sound->kind == SoundKind::music ? 1 : 0);
}

void sound_prepare_music() {
    for (const Sound& s : kSounds)
        if (s.kind != SoundKind::effect) oggplayer_prepare(s.data, int(*s.size));
}

int CheckSoundMem(int) { return 0; }

int ChangeVolumeSoundMem(int, int) { return 0; }

void bgmchange(int x) {
    StopSoundMem(0);
    oto[0] = x;
}
