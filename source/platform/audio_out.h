// Writes everything the mixer produces to a 48 kHz 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <string>

// Called by the driver for --audio-out before the game starts; on failure
// error says "cannot write PATH: reason". The file appears, whole, when the
// program ends (platform_exit).
bool audio_out_open(const std::string& path, std::string& error);
// By whoever pulls the mixer: appends interleaved stereo frames, if a file is open.
// A failed write fails the file, and the run with it.
void audio_out_write(const std::int16_t* frames, int count);
// Whether a file is open to take the mixer's output.
bool audio_out_writing();
// Writes the header's sizes (also on exit).
void audio_out_finish();
