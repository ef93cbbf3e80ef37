// Decodes a whole Ogg Vorbis asset straight through Tremor, with a memory
// reader of its own, and records what the mixer is handed on voice 0: the
// music tests compare the two.
#pragma once

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "asnd.h"
#include "audio_mixer.h"

namespace music_reference {

struct Bytes {
    const unsigned char* data;
    long size;
    long pos;
};

inline std::size_t read(void* to, std::size_t size, std::size_t count, void* source) {
    auto* b = static_cast<Bytes*>(source);
    std::size_t n = std::min<std::size_t>(size * count, std::size_t(b->size - b->pos)) / size;
    std::memcpy(to, b->data + b->pos, n * size);
    b->pos += long(n * size);
    return n;
}
inline int seek(void* source, ogg_int64_t offset, int whence) {
    auto* b = static_cast<Bytes*>(source);
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b->pos : b->size;
    if (base + offset < 0 || base + offset > b->size) return -1;
    b->pos = long(base + offset);
    return 0;
}
inline long tell(void* source) { return static_cast<Bytes*>(source)->pos; }

struct Decoded {
    std::vector<short> samples; // interleaved
    int channels = 0;
    long rate = 0;
};

inline Decoded decode(const unsigned char* data, unsigned size) {
    Bytes bytes{data, long(size), 0};
    OggVorbis_File vf;
    Decoded out;
    if (ov_open_callbacks(&bytes, &vf, nullptr, 0, ov_callbacks{read, seek, nullptr, tell}) < 0) return out;
    vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.rate = vi->rate;
    short chunk[2048];
    int section = 0;
    for (;;) {
        long got = ov_read(&vf, reinterpret_cast<char*>(chunk), sizeof chunk, &section);
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        out.samples.insert(out.samples.end(), chunk, chunk + got / 2);
    }
    ov_clear(&vf);
    return out;
}

// Every buffer voice 0 accepts, copied as it is accepted.
class Handovers {
public:
    Handovers() {
        {
            std::lock_guard<std::mutex> guard(lock());
            current() = this;
        }
        mixer_observe_buffers(observe); // never under our lock: the observer takes it under the mixer's
    }
    ~Handovers() {
        mixer_observe_buffers(nullptr);
        std::lock_guard<std::mutex> guard(lock());
        current() = nullptr;
    }
    std::vector<std::vector<short>> buffers() const {
        std::lock_guard<std::mutex> guard(lock());
        return buffers_;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> guard(lock());
        return buffers_.size();
    }
    std::vector<short> joined() const {
        std::vector<short> all;
        for (const auto& b : buffers()) all.insert(all.end(), b.begin(), b.end());
        return all;
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static Handovers*& current() {
        static Handovers* h = nullptr;
        return h;
    }
    static void observe(int voice, const void* data, int bytes) {
        if (voice != 0) return;
        std::lock_guard<std::mutex> guard(lock());
        if (!current()) return;
        const short* s = static_cast<const short*>(data);
        current()->buffers_.emplace_back(s, s + bytes / 2);
    }
    std::vector<std::vector<short>> buffers_;
};

// Advances the mixer in lockstep with the music thread, one present at a time.
inline void play_presents(int presents) {
    static std::int16_t out[2 * kFramesPerPresent];
    for (int i = 0; i < presents; ++i) mixer_render_in_lockstep(out, kFramesPerPresent);
}

// Plays at least one present, then until voice 0 falls silent or the presents run out.
inline void play_until_silent(int presents) {
    for (int i = 0; i < presents && (i == 0 || ASND_StatusVoice(0) != 0); ++i) play_presents(1);
}

// Presents needed to play `frames` source frames at `rate`, with room to spare.
inline int presents_for(std::size_t frames, long rate) {
    return int(frames * kMixerRate / std::size_t(rate) / kFramesPerPresent) + 4;
}

}  // namespace music_reference
