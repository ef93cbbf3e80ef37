// The mixer's output as a WAV file: a header whose sizes are filled in when
// the file is finished, then little-endian stereo frames.
#include "audio_out.h"

#include <cstdio>
#include <mutex>

#include "audio_mixer.h"
#include "system.h"

namespace {
// The device's thread writes while the game thread may finish the file.
std::mutex wav_lock;
std::FILE* wav = nullptr;
std::uint32_t frames_written = 0;

void put32(std::uint32_t v) {
    unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, wav);
}
void put16(std::uint16_t v) {
    unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, wav);
}
void write_header() {
    constexpr int kBytesPerFrame = 4;
    std::fseek(wav, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, wav);
    put32(36 + frames_written * kBytesPerFrame);
    std::fwrite("WAVEfmt ", 1, 8, wav);
    put32(16);
    put16(1); // PCM
    put16(2);
    put32(kMixerRate);
    put32(kMixerRate * kBytesPerFrame);
    put16(kBytesPerFrame);
    put16(16);
    std::fwrite("data", 1, 4, wav);
    put32(frames_written * kBytesPerFrame);
}
}  // namespace

bool audio_out_open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> guard(wav_lock);
    wav = std::fopen(path.c_str(), "wb");
    if (!wav) {
        error = "cannot write the audio file " + path;
        return false;
    }
    frames_written = 0;
    write_header();
    platform_on_exit(audio_out_finish);
    return true;
}

void audio_out_write(const std::int16_t* frames, int count) {
    std::lock_guard<std::mutex> guard(wav_lock);
    if (!wav) return;
    static unsigned char bytes[4096];
    const std::size_t samples = std::size_t(count) * 2;
    for (std::size_t done = 0; done < samples;) {
        std::size_t n = 0;
        for (; n < sizeof bytes && done < samples; n += 2, ++done) {
            auto v = std::uint16_t(frames[done]);
            bytes[n] = std::uint8_t(v);
            bytes[n + 1] = std::uint8_t(v >> 8);
        }
        std::fwrite(bytes, 1, n, wav);
    }
    frames_written += std::uint32_t(count);
}

void audio_out_finish() {
    std::lock_guard<std::mutex> guard(wav_lock);
    if (!wav) return;
    write_header();
    std::fclose(wav);
    wav = nullptr;
}
