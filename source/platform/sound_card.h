// The sound card behind the audio device: SDL's with the window backend;
// none in a build without it. Internal to the platform.
#pragma once

// The card's buffers, in frames: the device fills them in steps of this.
constexpr int kSoundCardBufferFrames = 512;

// Starts the card playing what audio_device_fill gives it (48 kHz stereo),
// closed again at the program's end; false, said once on stderr, when
// there is none.
bool sound_card_open();
// A paused card plays silence and asks for nothing.
void sound_card_pause(bool paused);
