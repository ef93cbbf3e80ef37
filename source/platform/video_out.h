// Writes the presented frames as a YUV4MPEG2 stream: 640x480, 30 frames a
// second, 4:2:0 (chroma from each 2x2 block), BT.601 studio range.
#pragma once

#include <cstdint>
#include <string>

// Called by the driver for --video-out before the game starts; on failure
// error says "cannot write PATH: reason". Every second present becomes a
// frame (the last of its update; the start-up logo's presents pair up the
// same way), so the video keeps time with the 48 kHz audio of --audio-out:
// frame k covers samples 1600k to 1600k + 1599. Frames are streamed as they
// come; the file appears, whole, when the program ends (platform_exit).
bool video_out_open(const std::string& path, std::string& error);

// One 640x480 RGBA picture as a stream frame ("FRAME\n", then the Y, U and V
// planes): the conversion the writer uses, for tests and the benchmark.
constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 480;
constexpr std::size_t kVideoFrameBytes = 6 + kVideoWidth * kVideoHeight * 3 / 2;
void video_frame_of(const std::uint32_t* pixels, std::uint8_t* out);
// The stream's header line.
extern const char* const kVideoHeader;
