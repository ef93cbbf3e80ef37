// Turning rendered float samples into the files the game embeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// Scales every channel by one factor so that the loudest sample sits at
// `peakDb` dBFS (for example -1.0). Silence is left alone.
void normalize(std::vector<std::vector<float>>& channels, double peakDb);

// Takes out the DC and the inaudible rumble below about 20 Hz that the
// synthesiser's narrow pulse waves carry (a one-pole high-pass). On a piece
// that `wraps` the filter runs round the loop, so the start continues from
// the end without a step.
void blockDc(std::vector<std::vector<float>>& channels, double rate, bool wraps);

// Scales every channel by one factor so that the sound, played on a voice at
// `volume` of 255, has an integrated loudness of `lufs` as the player hears
// it. Throws std::runtime_error naming the peak it would need when that peak
// would pass `ceilingDb` dBFS, and for silence.
void levelLoudness(std::vector<std::vector<float>>& channels, double rate, int volume, double lufs, double ceilingDb);

// Rounds to signed 16-bit with saturation.
std::vector<std::int16_t> toPcm16(const std::vector<float>& samples);

// Headerless big-endian 16-bit samples, as the game's effect voices take them.
void writeRawBigEndian(const std::string& path, const std::vector<std::int16_t>& samples);

// Ogg Vorbis at `quality` (-0.1 .. 1.0). The stream serial is fixed so the
// same samples always give the same bytes.
void writeOggVorbis(const std::string& path, const std::vector<std::vector<float>>& channels,
    int rate, float quality);

}  // namespace audio
