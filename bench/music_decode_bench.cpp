// What decoding music costs the player thread: CPU time per second of music,
// decoded through the player's own memory streams in its 4 096-byte calls;
// and one update's audio (two presents) in lockstep with the player, as a
// headless run mixes it, with process CPU (the player's thread included)
// beside wall time.
#include <benchmark/benchmark.h>

#include <tremor/ivorbisfile.h>

#include <ctime>

#include "assets.h"
#include "audio_mixer.h"
#include "oggplayer.h"

namespace {
struct Track {
    const unsigned char* data;
    const unsigned int* size;
};
const Track kTracks[] = {{field_ogg, &field_ogg_size}, {dungeon_ogg, &dungeon_ogg_size},
                         {castle_ogg, &castle_ogg_size}, {coin_intro_ogg, &coin_intro_ogg_size}};

// Decodes the whole track; returns its length in seconds.
double decode_all(const Track& t) {
    int fd = mem_open(t.data, int(*t.size));
    OggVorbis_File vf;
    if (ov_open_callbacks(&fd, &vf, nullptr, 0, ov_callbacks{f_read, f_seek, f_close, f_tell}) < 0) {
        f_close(&fd);
        return 0;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    const double frames_per_second = double(vi->rate), channels = vi->channels;
    static short pcm[2048];
    long bytes = 0;
    int section = 0;
    for (long got; (got = ov_read(&vf, reinterpret_cast<char*>(pcm), sizeof pcm, &section)) != 0;)
        if (got > 0) bytes += got;
    ov_clear(&vf);
    return double(bytes) / 2 / channels / frames_per_second;
}

void BM_DecodeMusic(benchmark::State& state) {
    const Track& track = kTracks[state.range(0)];
    double music_seconds = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) music_seconds += decode_all(track);
    const double cpu_seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_music_second"] = music_seconds > 0 ? 1000 * cpu_seconds / music_seconds : 0;
    state.counters["music_seconds"] = music_seconds / double(state.iterations());
}
// field (stereo 44.1 kHz), dungeon (stereo), castle (mono 48 kHz), the logo jingle.
BENCHMARK(BM_DecodeMusic)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_UpdateOfMusicInLockstep(benchmark::State& state) {
    const Track& track = kTracks[state.range(0)];
    PlayOgg(track.data, int(*track.size), 0, 1);
    static std::int16_t out[2 * kFramesPerPresent];
    for (auto _ : state) {
        mixer_render_in_lockstep(out, kFramesPerPresent);
        mixer_render_in_lockstep(out, kFramesPerPresent);
        benchmark::DoNotOptimize(out);
    }
    StopOgg();
    state.counters["updates_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// field, dungeon, castle, looped.
BENCHMARK(BM_UpdateOfMusicInLockstep)->DenseRange(0, 2)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
}  // namespace
