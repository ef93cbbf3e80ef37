// The software mixer: 16 voices (0 music, 1-15 effects), each playing queued
// 16-bit buffers at its own rate and volume.
#pragma once

#include <cstdint>

constexpr int ASND_VOICES = 16;
constexpr int VOICE_MONO_16BIT = 1;      // big-endian, as the effects are stored
constexpr int VOICE_STEREO_16BIT = 3;
constexpr int VOICE_MONO_16BIT_LE = 5;   // little-endian, as a decoder on this
constexpr int VOICE_STEREO_16BIT_LE = 7; // machine writes them

using ASNDVoiceCallback = void (*)(int voice);

void ASND_Init();
void ASND_Pause(int paused);
int ASND_GetFirstUnusedVoice();
int ASND_StatusVoice(int voice); // 0 when idle
// The callback runs in the mixer whenever the voice plays with nothing queued
// after the current buffer; it may call the mixer again.
int ASND_SetVoice(int voice, int format, int rate, int delay, const void* data, int bytes,
                  int volumeLeft, int volumeRight, ASNDVoiceCallback callback);
int ASND_AddVoice(int voice, const void* data, int bytes); // 0 when accepted
int ASND_TestPointer(int voice, const void* data);         // non-zero while playing data
int ASND_StopVoice(int voice);
