// Writes everything the mixer produces to a 48 kHz 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <string>

// Called by the driver for --audio-out before the game starts; the file is
// finished when the program ends.
bool audio_out_open(const std::string& path, std::string& error);
// By whoever pulls the mixer: appends interleaved stereo frames, if a file is open.
void audio_out_write(const std::int16_t* frames, int count);
// Writes the header's sizes and closes the file (also on exit).
void audio_out_finish();
