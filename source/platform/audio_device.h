// Where the mixer's output goes. Internal to the platform.
#pragma once

// By ASND_Init, once: the window backend plays through the audio device
// (48 kHz stereo, 512-frame buffers); headless, muted or without a device,
// the present clock advances the mixer 800 frames per presented frame.
void audio_device_start();
