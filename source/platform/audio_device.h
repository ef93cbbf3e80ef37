// Where the mixer's output goes. Internal to the platform.
#pragma once

#include <cstdint>
#include <vector>

// By ASND_Init, once: the window backend plays through the audio device
// (48 kHz stereo, 512-frame buffers); headless, muted or without a device,
// the present clock advances the mixer 800 frames per presented frame.
void audio_device_start();
// Whether the music player may decode on a thread of its own: the desktop
// has threads; the page has one, so there the mixer's own pull decodes.
bool audio_device_has_threads();

// Levels as heard from the audio device, in percent (0-100): the master
// level the volume keys step, and the music and effect levels of the
// settings. They scale only what goes to the sound card: the mixer's own
// output (--audio-out, the tests) stays the same whatever they are.
void audio_set_levels(int master, int music, int effects);
int audio_master_level();
void audio_set_muted(bool muted);
bool audio_muted();
// What the device's callback does with each buffer it is asked for: the
// mixer's output to --audio-out, and into device_stream the same weighed by
// the levels (silence when muted) and limited anew so it never clips.
void audio_device_fill(std::int16_t* device_stream, int frames);
// While the game is paused the device plays silence and takes nothing from
// the mixer, so the music stops where it was and goes on from there.
void audio_device_pause(bool paused);

// A short sound of the shell's (moving and choosing in a menu): 48 kHz
// stereo frames, kept by the caller for good, heard from the sound card
// only, over whatever it plays, at the master level (nothing while muted).
// It never goes through the mixer, so the game's sound and --audio-out stay
// as they are; without a card it is not heard at all.
struct AudioCue {
    std::vector<std::int16_t> frames; // left, right, left, ...
};
void audio_device_cue(const AudioCue& cue);
