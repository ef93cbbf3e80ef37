// The mix as a sound engineer meters it: the whole game's replay heard
// through the headless mixer (every music start and stop without a click,
// the true peak under -1 dBTP) and tones through the resampler (images and
// aliases far down).
//
// PRATFALL_METER_WAV=DIR writes what was metered there as WAV files, to
// look at (tools/audio's spectrograms draw them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "asnd.h"
#include "assets.h"
#include "audio_meter.h"
#include "audio_mixer.h"
#include "game_codes.h"
#include "DxLib-wii.h"
#include "harness.h"
#include "loudness.h"
#include "main.h"
#include "oggplayer.h"
#include "open_field.h"
#include "pads_script.h"

namespace {

using screen::kTitle, screen::kEnding;

std::vector<std::int16_t> heard;
void keep_output(const std::int16_t* out, int frames) { heard.insert(heard.end(), out, out + 2 * frames); }

struct MusicEvent {
    std::size_t frame; // of the mixer's output, before its delay
    bool starts;
};
std::vector<MusicEvent> music_events;
void keep_music_event(bool starts) { music_events.push_back({heard.size() / 2, starts}); }

void write_wav(const std::string& name, const std::vector<std::int16_t>& stereo, std::size_t from = 0,
               std::size_t to = ~0ull) {
    const char* dir = std::getenv("PRATFALL_METER_WAV");
    if (!dir) return;
    to = std::min(to, stereo.size() / 2);
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char(v >> (8 * i)));
    };
    const std::uint32_t data = std::uint32_t(to - from) * 4;
    out.write("RIFF", 4);
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(kMixerRate, 4);
    put(kMixerRate * 4, 4);
    put(4, 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    for (std::size_t i = 2 * from; i < 2 * to; ++i) put(std::uint16_t(stereo[i]), 2);
}

class MixMeter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override {
        mixer_reset();
        heard.clear();
        music_events.clear();
        mixer_observe_output(keep_output);
        mixer_observe_music(keep_music_event);
    }
    void TearDown() override {
        mixer_observe_output(nullptr);
        mixer_observe_music(nullptr);
        mixer_reset();
    }
};

// The whole game from power-on, as the playthrough test plays it.
TEST_F(MixMeter, TheGameReplayHasNoMusicClickAndStaysUnderTheCeiling) {
    harness::reset();
    mixer_reset();
    const std::string script = harness::read_playthrough("game.txt");
    ASSERT_FALSE(script.empty());
    harness::feed(script);
    bool rolled = false;
    for (long u = 0; u < 200000 && !(rolled && main_ == kTitle); ++u) {
        harness::updates(1);
        rolled = rolled || main_ == kEnding;
    }
    ASSERT_TRUE(rolled);
    write_wav("game.wav", heard);

    // At each start or stop, the step into the first sample after it (where
    // a cut would jump) against the music's own largest steps in the 10 ms
    // either side: no click stands out of the music.
    constexpr std::size_t kAround = kMixerRate / 100;
    const std::size_t delay = kMixerDelayFrames;
    int starts = 0, stops = 0, worst_over = -99999;
    for (std::size_t n = 0; n < music_events.size(); ++n) {
        const MusicEvent& e = music_events[n];
        // A stop and a start in the same update are one switch.
        if (n + 1 < music_events.size() && music_events[n + 1].frame == e.frame) continue;
        const std::size_t at = e.frame + delay;
        const int step = audio_meter::largest_step(heard, at, at + 1);
        const int own = std::max(audio_meter::largest_step(heard, at - std::min(at, kAround), at),
                                 audio_meter::largest_step(heard, at + 1, at + kAround));
        (e.starts ? starts : stops)++;
        std::printf("music %s at %.3f s: step %d LSB, the music's own %d LSB\n", e.starts ? "start" : "stop",
                    double(e.frame) / kMixerRate, step, own);
        worst_over = std::max(worst_over, step - own);
        EXPECT_LE(step, own) << (e.starts ? "start" : "stop") << " at " << double(e.frame) / kMixerRate << " s";
    }
    EXPECT_GT(starts, 10);
    EXPECT_GT(stops, 5);
    const double peak = audio_meter::true_peak(heard);
    const MixerLimiterActivity a = mixer_limiter_activity();
    std::printf("game replay: %d starts, %d stops, worst step over the music's own %d LSB, true peak %.2f dBTP, "
                "limiter on %ld of %zu frames (%d attacks, deepest %.2f dB)\n",
                starts, stops, worst_over, audio_meter::dbtp(peak), a.frames_limited, heard.size() / 2, a.attacks,
                audio_meter::db(double(a.deepest) / kMixerLevelUnity));
    EXPECT_LE(audio_meter::dbtp(peak), -1.0);
}

// A tone at the voice's rate, `frames` long, at half of full scale.
std::vector<unsigned char> tone(double hz, int rate, int frames) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < frames; ++i) {
        const auto s = std::uint16_t(std::int16_t(std::lround(16000 * std::sin(2 * M_PI * hz * i / rate))));
        bytes.push_back(std::uint8_t(s >> 8));
        bytes.push_back(std::uint8_t(s));
    }
    return bytes;
}

// Each tone on its own through the resampler: whatever else the output
// holds, images above the voice's half rate and aliases folded back below,
// lies at least 60 dB under the tone.
TEST_F(MixMeter, TheResamplersImagesAndAliasesAreSixtyDecibelsDown) {
    struct Case {
        int rate;
        std::vector<double> tones;
    };
    const Case cases[] = {{16000, {150, 440, 1000, 2500, 4000, 5500, 6500, 7000}},
                          {44100, {150, 440, 1000, 4000, 9000, 14000, 17000, 19000}},
                          {22050, {440, 3000, 9000}}};
    constexpr std::size_t kWindow = 8192, kSkip = 2048;
    for (const Case& c : cases) {
        double worst = -999;
        for (double hz : c.tones) {
            mixer_reset();
            heard.clear();
            const auto bytes = tone(hz, c.rate, int((kWindow + 2 * kSkip) * std::size_t(c.rate) / kMixerRate) + 64);
            // At volume 127 the tone stays under the limiter's ceiling.
            ASND_SetVoice(1, VOICE_MONO_16BIT, c.rate, 0, bytes.data(), int(bytes.size()), 127, 127, nullptr);
            std::vector<std::int16_t> out(2 * (kWindow + 2 * kSkip));
            mixer_render(out.data(), int(out.size() / 2));
            std::vector<double> mono;
            for (std::size_t i = 0; i < out.size(); i += 2) mono.push_back(out[i]);
            const double level = audio_meter::spurious_db(mono, kSkip, kWindow, kMixerRate, hz, 30);
            worst = std::max(worst, level);
            EXPECT_LE(level, -60.0) << hz << " Hz at " << c.rate << " Hz";
        }
        std::printf("resampling %d Hz: strongest image or alias %.1f dB under the tone\n", c.rate, -worst);
    }
    // A sweep, to look at.
    mixer_reset();
    heard.clear();
    std::vector<unsigned char> sweep;
    constexpr int kRate = 16000, kSeconds = 4;
    double phase = 0;
    for (int i = 0; i < kRate * kSeconds; ++i) {
        const double hz = 50 * std::pow(7900.0 / 50, double(i) / (kRate * kSeconds));
        phase += 2 * M_PI * hz / kRate;
        const auto s = std::uint16_t(std::int16_t(std::lround(16000 * std::sin(phase))));
        sweep.push_back(std::uint8_t(s >> 8));
        sweep.push_back(std::uint8_t(s));
    }
    ASND_SetVoice(1, VOICE_MONO_16BIT, kRate, 0, sweep.data(), int(sweep.size()), 127, 127, nullptr);
    std::vector<std::int16_t> out(2 * kMixerRate * (kSeconds + 1));
    mixer_render(out.data(), int(out.size() / 2));
    write_wav("sweep16k.wav", out);
}

// Loudness as the player hears it: the field music alone, and a jump alone.
double heard_loudness(const std::vector<std::int16_t>& stereo) {
    audio::loudness::Channels sides(2);
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        sides[0].push_back(float(stereo[i] / 32768.0));
        sides[1].push_back(float(stereo[i + 1] / 32768.0));
    }
    return audio::loudness::integrated(sides, kMixerRate);
}

// An isolated jump sits about 3 LU over the music it plays against.
TEST_F(MixMeter, AJumpSitsThreeLoudnessUnitsOverTheMusic) {
    constexpr int kFieldMusic = 100, kJump = 1;
    harness::reset();
    mixer_reset();
    PlaySoundMem(kFieldMusic, 0);
    std::vector<std::int16_t> out(2 * kMixerRate);
    for (int second = 0; second < 20; ++second) mixer_render_in_lockstep(out.data(), kMixerRate);
    StopOgg();
    const double music = heard_loudness(heard);
    mixer_reset();
    heard.clear();
    PlaySoundMem(kJump, 0);
    while (ASND_StatusVoice(1) != 0) mixer_render(out.data(), 800);
    mixer_render(out.data(), kMixerDelayFrames);
    const double jump = heard_loudness(heard);
    std::printf("field music %.1f LUFS, a jump %.1f LUFS: %+.1f LU\n", music, jump, jump - music);
    EXPECT_NEAR(jump - music, 3.0, 0.5);
}

// Twelve bricks broken in four updates, three at a time (the pile-up of
// the last castle): copies of one effect add up to less than their sum, so
// the limiter has (almost) nothing to do.
TEST_F(MixMeter, TwelveBricksInFourUpdatesStayOutOfTheLimiter) {
    open_field::open();
    mixer_reset();
    heard.clear();
    constexpr int kBrick = 1;
    mb -= 10000;
    mtype = 1; // a giant hero breaks whatever it overlaps
    for (int u = 0; u < 4; ++u) {
        for (int dx : {-1500, 0, 1500}) {
            tyobi(0, 0, kBrick);
            ta[tco - 1] = ma + dx;
            tb[tco - 1] = mb - 2000;
        }
        harness::updates(1);
    }
    mtype = 0;
    harness::updates(30);
    const MixerLimiterActivity a = mixer_limiter_activity();
    const double peak = audio_meter::true_peak(heard);
    std::printf("twelve bricks: limiter on %ld frames, %d attacks, deepest %.2f dB, true peak %.2f dBTP\n",
                a.frames_limited, a.attacks, audio_meter::db(double(a.deepest) / kMixerLevelUnity),
                audio_meter::dbtp(peak));
    write_wav("bricks.wav", heard);
    EXPECT_LE(a.attacks, 1);
    EXPECT_GE(audio_meter::db(double(a.deepest) / kMixerLevelUnity), -1.0);
    EXPECT_LE(audio_meter::dbtp(peak), -1.0);
}

}  // namespace
