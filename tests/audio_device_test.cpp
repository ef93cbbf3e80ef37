// The sound card's stream: the player's levels and mute weigh only it, never
// the mixer's own output (--audio-out, the observers), and it never clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "asnd.h"
#include "audio_device.h"
#include "audio_mixer.h"

namespace {
// One play is 4096 stereo frames, so each recording holds 8192 interleaved samples.
constexpr int kFrames = 4096;
constexpr int kMusicVoice = 0, kFirstEffectVoice = 1;

// A tone as the effects are stored: big-endian 16-bit mono at the mixer's rate.
std::vector<unsigned char> tone(double hz, double amplitude) {
    std::vector<unsigned char> bytes;
    // The tone has twice as many samples as a play has frames. Started at the mixer's own rate, it
    // still has half its length left when the fill ends, so no comparison takes in the end of a
    // voice.
    for (int i = 0; i < 2 * kFrames; ++i) {
        // The signed value is made unsigned before it is split, so negative samples give the right
        // two bytes: -2 becomes 0xFFFE, stored as FF FE. Amplitudes must fit in 16 bits.
        auto s = std::uint16_t(std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / kMixerRate))));
        bytes.push_back(std::uint8_t(s >> 8));
        bytes.push_back(std::uint8_t(s));
    }
    return bytes;
}

void start(int voice, const std::vector<unsigned char>& bytes) {
    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // runs on.
    ASSERT_EQ(ASND_SetVoice(voice, VOICE_MONO_16BIT, kMixerRate, 0, bytes.data(), int(bytes.size()), 255, 255, nullptr), 0);
}

std::vector<std::int16_t> observed;
// Appends rather than overwrites, so output reported in several pieces ends up as one recording. A
// frame is two samples, hence 2 * frames.
void observe(const std::int16_t* out, int frames) { observed.insert(observed.end(), out, out + 2 * frames); }

struct Streams {
    std::vector<std::int16_t> mixer, device;
};

// Plays the music tone and `effects` effect tones through the device's fill.
Streams play(const std::vector<unsigned char>* music, const std::vector<std::vector<unsigned char>>& effects) {
    // Each play starts from a reset mixer. The tests compare separate plays sample by sample,
    // which works only if nothing carries over from the play before.
    mixer_reset();
    if (music) start(kMusicVoice, *music);
    for (std::size_t n = 0; n < effects.size(); ++n) start(kFirstEffectVoice + int(n), effects[n]);
    observed.clear();
    mixer_observe_output(observe);
    Streams s;
    s.device.resize(2 * kFrames);
    audio_device_fill(s.device.data(), kFrames);
    // The observer comes off before the recording is copied, so later fills, such as those on the
    // device thread below, don't append to the shared vector.
    mixer_observe_output(nullptr);
    s.mixer = observed;
    return s;
}

// Levels are percentages from 0 to 100; the master level multiplies each of the other two.
struct Levels {
    int master, music, effects;
    bool muted;
};

void set(const Levels& l) {
    audio_set_levels(l.master, l.music, l.effects);
    audio_set_muted(l.muted);
}

class AudioDevice : public ::testing::Test {
protected:
    // Levels outlive a test and play() doesn't reset them, so full, unmuted levels are put back
    // here for whichever test runs next.
    void TearDown() override { set({100, 100, 100, false}); }
};

TEST_F(AudioDevice, LevelsWeighMusicAndEffectsForTheCardOnly) {
    // The peaks add up to at most 16000, well inside 16 bits, so the expected output can be a
    // plain weighted sum with no limiting in it.
    const auto music = tone(220, 9000);
    const std::vector<std::vector<unsigned char>> effects = {tone(1250, 7000)};
    set({100, 100, 100, false});
    const auto music_alone = play(&music, {}).mixer;
    const auto effects_alone = play(nullptr, effects).mixer;
    const auto reference = play(&music, effects).mixer;
    ASSERT_EQ(reference.size(), std::size_t(2 * kFrames));

    const Levels cases[] = {{100, 100, 100, false}, {100, 50, 100, false}, {100, 100, 0, false},
                            {70, 40, 90, false},    {0, 100, 100, false},  {100, 100, 100, true}};
    for (const Levels& l : cases) {
        SCOPED_TRACE(testing::Message() << l.master << "% of " << l.music << "% music, " << l.effects << "% effects"
                                        << (l.muted ? ", muted" : ""));
        set(l);
        EXPECT_EQ(audio_master_level(), l.master);
        EXPECT_EQ(audio_muted(), l.muted);
        const Streams s = play(&music, effects);
        EXPECT_EQ(s.mixer, reference) << "the mixer's own output moved with the levels";
        // Dividing by 10000 undoes two percentages. At 70% master, 40% music and 90% effects, the
        // gains are 28% and 63% of unity, each cut to a whole number before use.
        const long long unity = kMixerLevelUnity, music_gain = l.muted ? 0 : unity * l.master * l.music / 10000,
                        effect_gain = l.muted ? 0 : unity * l.master * l.effects / 10000;
        int wrong = 0;
        for (std::size_t i = 0; i < s.device.size(); ++i) {
            // The weighted parts are added first and divided once. Dividing each part on its own
            // could differ by one from the exact match wanted here.
            const long long expected = (music_alone[i] * music_gain + effects_alone[i] * effect_gain) / unity;
            // Mismatches are counted, so a wrong gain gives one failure instead of up to 8192.
            wrong += s.device[i] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// At unity levels the card's stream is the mixer's own output; when the
// levels then move, the card's limiter goes on from where the mixer's own
// stands (music alone, overdriven, so both limiters work throughout, and a
// change of the effects' level alone leaves the two streams the same).
TEST_F(AudioDevice, TheCardsStreamAtUnityIsTheMixersAndGoesOnFromItWhenTheLevelsMove) {
    const auto loud = tone(220, 32000);
    for (const int effects : {100, 50}) {
        SCOPED_TRACE(testing::Message() << "then the effects at " << effects << "%");
        set({100, 100, 100, false});
        mixer_reset();
        start(kMusicVoice, loud);
        observed.clear();
        mixer_observe_output(observe);
        std::vector<std::int16_t> device(2 * kFrames);
        audio_device_fill(device.data(), kFrames / 2);
        set({100, 100, effects, false});
        audio_device_fill(device.data() + kFrames, kFrames / 2);
        mixer_observe_output(nullptr);
        EXPECT_GT(mixer_limiter_activity().frames_limited, 0);
        EXPECT_TRUE(observed == device);
    }
}

// Muted with nothing reading the mix, the card gets silence and nothing is
// mixed (the limiter of the mixer's own output, which these tones would
// drive, never acts), yet the voices end where they would.
TEST_F(AudioDevice, MutedAndUnreadTheVoicesOnlyMoveOn) {
    const auto loud = tone(440, 30000), short_one = tone(660, 30000);
    const std::vector<unsigned char> quarter(short_one.begin(), short_one.begin() + short_one.size() / 4);
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "heard");
        set({100, 100, 100, muted});
        mixer_reset();
        start(kMusicVoice, loud);
        start(kFirstEffectVoice, loud);
        start(kFirstEffectVoice + 1, quarter);
        std::vector<std::int16_t> stream(2 * kFrames, 1);
        audio_device_fill(stream.data(), kFrames);
        EXPECT_EQ(ASND_StatusVoice(kFirstEffectVoice + 1), 0) << "the shorter sound ended";
        EXPECT_NE(ASND_StatusVoice(kMusicVoice), 0);
        EXPECT_EQ(mixer_limiter_activity().frames_limited > 0, !muted);
        EXPECT_EQ(std::count(stream.begin(), stream.end(), 0) == long(stream.size()), muted);
    }
}

// The tones sum far past full scale: each stream has its own limiter, and
// neither reaches the rails at any level.
TEST_F(AudioDevice, TheCardsStreamNeverClipsWhateverTheLevels) {
    // Peaks add up to 113000, over three times full scale.
    const auto music = tone(110, 30000);
    const std::vector<std::vector<unsigned char>> effects = {tone(440, 30000), tone(660, 28000), tone(990, 25000)};
    set({100, 100, 100, false});
    const auto reference = play(&music, effects).mixer;
    // Even the lowest weighting, 50% master, leaves peaks adding up to 56500, so each case still
    // needs limiting.
    const Levels cases[] = {{100, 100, 100, false}, {100, 100, 60, false}, {80, 30, 100, false}, {50, 100, 100, false}};
    for (const Levels& l : cases) {
        SCOPED_TRACE(testing::Message() << l.master << "% of " << l.music << "% music, " << l.effects << "% effects");
        set(l);
        const Streams s = play(&music, effects);
        EXPECT_EQ(s.mixer, reference);
        for (std::int16_t v : s.device) {
            ASSERT_LT(v, 32767);
            ASSERT_GT(v, -32767);
        }
    }
}

// The player turns the volume on the game's thread while the device's thread
// fills its buffers (ThreadSanitizer watches this one).
TEST_F(AudioDevice, LevelsChangeWhileTheDeviceThreadFills) {
    const auto music = tone(110, 30000);
    mixer_reset();
    start(kMusicVoice, music);
    std::atomic<bool> filling{true};
    // The device thread adds to this and the test reads it after the join, when the count is
    // final.
    std::atomic<int> clipped{0};
    std::thread device([&] {
        std::vector<std::int16_t> stream(2 * 256);
        while (filling) {
            // The tone lasts 8192 samples, or 32 fills of 256 frames, so it must be started again
            // whenever its status drops to 0 or the thread would soon be filling silence.
            if (ASND_StatusVoice(kMusicVoice) == 0) start(kMusicVoice, music);
            audio_device_fill(stream.data(), 256);
            for (std::int16_t v : stream) clipped += v == 32767 || v <= -32767;
        }
    });
    // The cycles of 11, 7 and 5 steps share no factor, so 400 steps go through all 385
    // combinations of master level, music level and mute.
    for (int step = 0; step < 400; ++step) {
        set({100 - step % 11 * 10, 100 - step % 7 * 10, 50, step % 5 == 0});
        std::this_thread::yield();
    }
    // Must come before the join, since the thread loops until it sees this.
    filling = false;
    device.join();
    EXPECT_EQ(clipped, 0);
}

// This machine has no sound card: the game says so once, in its own words.
TEST(NoSoundCard, OneLineOfOursOnStderr) {
    // The order of the redirections matters: stderr is pointed at the pipe first, then stdout
    // alone goes to /dev/null, so only stderr is read below.
    const std::string cmd = "env SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=/nonexistent '" PRATFALL_BINARY_DIR
                            "/pratfall' --updates 3 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) lines.emplace_back(line);
    // The exit status must be 0 too: having no sound card may not make the game fail.
    ASSERT_EQ(pclose(p), 0);
    int about_audio = 0;
    for (const std::string& l : lines) {
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test.
        EXPECT_NE(l.rfind("ALSA lib", 0), 0u) << l;
        about_audio += l.find("audio") != std::string::npos;
    }
    // No line about audio is accepted as well, as on a machine that does have a device.
    EXPECT_LE(about_audio, 1);
    if (about_audio == 1) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("pratfall: no audio device", 0) == 0; }));
    }
}
}  // namespace

// The shell's cue is heard from the card only, over the game's sound or,
// while the game is held, over silence; the mixer gives the same output with
// or without it, and gives nothing at all while held.
TEST_F(AudioDevice, ACueReachesTheCardOnlyAndAHeldGameTakesNothingFromTheMixer) {
    const auto music = tone(220, 9000);
    set({50, 100, 100, false});
    const Streams plain = play(&music, {});
    AudioCue cue;
    cue.frames.assign(2 * 100, 8000);
    audio_device_cue(cue);
    const Streams cued = play(&music, {});
    EXPECT_EQ(cued.mixer, plain.mixer);
    for (int i = 0; i < 2 * kFrames; ++i)
        ASSERT_EQ(cued.device[i], plain.device[i] + (i < 200 ? 4000 : 0)) << "sample " << i;

    audio_device_pause(true);
    audio_device_cue(cue);
    const Streams held = play(&music, {});
    audio_device_pause(false);
    EXPECT_TRUE(held.mixer.empty());
    for (int i = 0; i < 2 * kFrames; ++i) ASSERT_EQ(held.device[i], i < 200 ? 4000 : 0) << "sample " << i;
    // Muted, the cue is not heard either.
    set({100, 100, 100, true});
    audio_device_cue(cue);
    audio_device_pause(true);
    const Streams silent = play(&music, {});
    audio_device_pause(false);
    EXPECT_EQ(silent.device, std::vector<std::int16_t>(2 * kFrames, 0));
}
