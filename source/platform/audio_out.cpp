// The mixer's output as a WAV file: a header whose sizes are filled in when
// the file is finished, then little-endian stereo frames.
#include "audio_out.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "audio_mixer.h"
#include "system.h"

namespace {
constexpr std::uint32_t kBytesPerFrame = 4;
constexpr std::size_t kHeaderBytes = 44;
// The RIFF sizes are 32 bits: past this many frames the file could not say how long it is.
constexpr std::uint32_t kMaxFrames = (0xFFFFFFFFu - kHeaderBytes) / kBytesPerFrame;

// The device's thread writes while the game thread may finish the file.
std::mutex wav_lock;
OutputFile wav;
bool wav_open = false;
std::uint32_t frames_written = 0;

void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
}
void put16(unsigned char* at, std::uint16_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
}
struct Header {
    unsigned char bytes[kHeaderBytes];
};
Header header() {
    Header h;
    const std::uint32_t data = frames_written * kBytesPerFrame;
    std::copy_n("RIFF", 4, h.bytes);
    put32(h.bytes + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h.bytes + 8);
    put32(h.bytes + 16, 16);
    put16(h.bytes + 20, 1); // PCM
    put16(h.bytes + 22, 2);
    put32(h.bytes + 24, kMixerRate);
    put32(h.bytes + 28, kMixerRate * kBytesPerFrame);
    put16(h.bytes + 32, kBytesPerFrame);
    put16(h.bytes + 34, 16);
    std::copy_n("data", 4, h.bytes + 36);
    put32(h.bytes + 40, data);
    return h;
}
}  // namespace

bool audio_out_open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> guard(wav_lock);
    if (!wav.open(path, error)) return false;
    wav_open = true;
    frames_written = 0;
    const Header h = header();
    wav.write(h.bytes, sizeof h.bytes);
    platform_on_exit(audio_out_finish);
    return true;
}

void audio_out_write(const std::int16_t* frames, int count) {
    std::lock_guard<std::mutex> guard(wav_lock);
    if (!wav_open || wav.failed()) return;
    if (std::uint32_t(count) > kMaxFrames - frames_written) {
        wav.fail(EFBIG);
        return;
    }
    unsigned char bytes[4096];
    const std::size_t samples = std::size_t(count) * 2;
    for (std::size_t done = 0; done < samples;) {
        std::size_t n = 0;
        for (; n < sizeof bytes && done < samples; n += 2, ++done) {
            auto v = std::uint16_t(frames[done]);
            bytes[n] = std::uint8_t(v);
            bytes[n + 1] = std::uint8_t(v >> 8);
        }
        if (!wav.write(bytes, n)) return;
    }
    frames_written += std::uint32_t(count);
}

void audio_out_finish() {
    std::lock_guard<std::mutex> guard(wav_lock);
    if (!wav_open) return;
    wav_open = false;
    // A device or a pipe cannot be rewound: it keeps the header it began with.
    if (wav.straight_through() || wav.failed()) return;
    const Header h = header();
    wav.write_at(0, h.bytes, sizeof h.bytes);
}

bool audio_out_writing() {
    std::lock_guard<std::mutex> guard(wav_lock);
    return wav_open;
}
