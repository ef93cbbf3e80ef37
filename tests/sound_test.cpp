// Sounds by id: effects on free voices in their format, music and jingles
// through the player, the voice check that comes first, and the screen for
// an id without a sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DxLib-wii.h"
#include "asnd.h"
#include "assets.h"
#include "audio_mixer.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "music_reference.h"
#include "oggplayer.h"
#include "pads.h"
#include "platform.h"

namespace {
using music_reference::Handovers;

// An embedded sound under the id that PlaySoundMem takes. The size counts bytes, so an effect of
// 16-bit samples holds half as many samples.
struct Asset {
    int id;
    const unsigned char* data;
    unsigned size;
};

// These are raw 16-bit samples, so a test can compare the mixer's output with them one by one. Id
// 2 has no entry in any table here and serves below as an id without a sound.
const Asset kEffects[] = {
    {1, jump_raw, jump_raw_size},           {3, brokbreak_raw, brokbreak_raw_size},
    {4, coin_raw, coin_raw_size},           {5, humi_raw, humi_raw_size},
    {6, koura_raw, koura_raw_size},         {7, dokan_raw, dokan_raw_size},
    {8, brockkinoko_raw, brockkinoko_raw_size}, {9, powerup_raw, powerup_raw_size},
    {10, kirra_raw, kirra_raw_size},        {13, Pswitch_raw, Pswitch_raw_size},
    {14, jumpBlock_raw, jumpBlock_raw_size}, {15, hintBlock_raw, hintBlock_raw_size},
    {18, tekifire_raw, tekifire_raw_size},
};
const Asset kJingles[] = {
    {11, goal_ogg, goal_ogg_size},
    {12, death_ogg, death_ogg_size},
    {16, four_clear_ogg, four_clear_ogg_size},
    {17, allclear_ogg, allclear_ogg_size},
};
const Asset kMusic[] = {
    {100, field_ogg, field_ogg_size}, {103, dungeon_ogg, dungeon_ogg_size}, {104, star4_ogg, star4_ogg_size},
    {105, castle_ogg, castle_ogg_size}, {106, puyo_ogg, puyo_ogg_size},
};

// Out of 255: a stored 1000 comes out as 1000 * 150 / 255 = 588, and -200 as -117, since integer
// division drops the fraction toward zero.
constexpr int kEffectVolume = 150;

// Moves the mixer on by this many frames and returns what it produced. A frame is a left and a
// right sample, so frame f sits at 2 * f and 2 * f + 1.
std::vector<std::int16_t> render(int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    mixer_render(out.data(), frames);
    return out;
}

// Keeps every effect voice busy for a long while.
void fill_effect_voices() {
    // One second of mono sound at the mixer's rate, two bytes a sample. Static storage keeps the
    // bytes alive after the function returns, while the voices are still playing.
    static const std::vector<unsigned char> long_sound(2 * kMixerRate, 1);
    // Starting at 1 leaves voice 0, the music's, as it was, so a test decides for itself whether
    // that one is busy too.
    for (int v = 1; v < ASND_VOICES; ++v)
        ASND_SetVoice(v, VOICE_MONO_16BIT, kMixerRate, 0, long_sound.data(), int(long_sound.size()), 255, 255,
                      nullptr);
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // The player stops before the mixer is cleared, so it is not still feeding voice 0 when
        // the voices are reset. TearDown keeps the same order for whatever test comes next.
        harness::reset();
        StopOgg();
        mixer_reset();
    }
    void TearDown() override {
        StopOgg();
        mixer_reset();
    }
};

TEST_F(Sound, EachEffectPlaysItsSamplesAt16kHzAndVolume150) {
    for (const Asset& e : kEffects) {
        mixer_reset();
        PlaySoundMem(e.id, 0);
        ASSERT_NE(ASND_StatusVoice(1), 0) << e.id;
        const int samples = int(e.size / 2);
        const auto out = render(3 * samples + kMixerDelayFrames);
        // At each of its own sample points (every third output frame, once the
        // limiter's look-ahead is through) the effect reads as stored, but for
        // what the resampler's band limit takes off near 8 kHz.
        double signal = 0, error = 0;
        for (int k = 0; k < samples; ++k) {
            const int stored = std::int16_t(e.data[2 * k] << 8 | e.data[2 * k + 1]);
            const int at = 2 * (3 * k + kMixerDelayFrames);
            const double expected = stored * kEffectVolume * kMixerEffectWeight / 255.0;
            ASSERT_EQ(out[std::size_t(at) + 1], out[std::size_t(at)]);
            signal += expected * expected;
            error += (out[std::size_t(at)] - expected) * (out[std::size_t(at)] - expected);
        }
        EXPECT_GT(signal, 0) << e.id;
        EXPECT_LT(error, signal / 50) << "id " << e.id << ": 17 dB under the effect (the sparkle's is 20.7)";
        EXPECT_EQ(ASND_StatusVoice(1), 0) << "played once, id " << e.id;
    }
}

TEST_F(Sound, EffectsInTheSameUpdateTakeTheNextFreeVoices) {
    // Nothing is rendered between the three requests, so the earlier effects are still sounding
    // and each new one has to move on to the next voice.
    PlaySoundMem(1, 0);
    PlaySoundMem(4, 0);
    PlaySoundMem(5, 0);
    for (int v = 1; v <= 3; ++v) EXPECT_NE(ASND_StatusVoice(v), 0) << v;
    EXPECT_EQ(ASND_StatusVoice(4), 0);
    EXPECT_EQ(ASND_StatusVoice(0), 0) << "effects never use the music voice";
    // CheckSoundMem answers 0 even for 1, 4 and 5, which are playing at this moment, so its result
    // says nothing about what is heard.
    for (int id : {1, 4, 5, 100, 0, 107}) EXPECT_EQ(CheckSoundMem(id), 0) << id;
}

TEST_F(Sound, WithEveryEffectVoiceBusyEveryRequestIsDropped) {
    fill_effect_voices();
    // The missing-sound screen presents frames, so an unchanged count shows that the request for
    // id 2 was dropped before its id was looked at.
    const long presented = platform_frames_presented();
    PlaySoundMem(100, 0); // voice 0 is free, yet the music does not start
    PlaySoundMem(2, 0);   // and no missing-sound screen
    music_reference::play_presents(1);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    EXPECT_EQ(platform_frames_presented(), presented);

    // Now voice 0 is taken as well and no voice is free at all. The effect must be dropped here
    // too, and voice 0 must go on playing what it had.
    static const std::vector<unsigned char> music_voice_busy(2 * kMixerRate, 1);
    ASND_SetVoice(0, VOICE_MONO_16BIT, kMixerRate, 0, music_voice_busy.data(), int(music_voice_busy.size()), 255,
                  255, nullptr);
    EXPECT_EQ(ASND_GetFirstUnusedVoice(), -1);
    PlaySoundMem(1, 0);
    EXPECT_EQ(ASND_StatusVoice(0), 1);
}

TEST_F(Sound, MusicLoopsAndJinglesPlayOnce) {
    struct Case {
        const Asset& asset;
        bool loops;
    };
    std::vector<Case> cases;
    for (const Asset& a : kMusic) cases.push_back({a, true});
    for (const Asset& a : kJingles) cases.push_back({a, false});
    for (const Case& c : cases) {
        const auto ref = music_reference::decode(c.asset.data, c.asset.size);
        ASSERT_FALSE(ref.samples.empty()) << c.asset.id;
        // The recorder exists before the sound starts, so it catches the first samples handed
        // over.
        Handovers handed;
        PlaySoundMem(c.asset.id, 0);
        // Dividing by the channels turns interleaved samples into frames, the unit in which the
        // length of the piece is measured.
        const int presents = music_reference::presents_for(ref.samples.size() / ref.channels, ref.rate);
        music_reference::play_until_silent(presents);
        const auto played = handed.joined();
        ASSERT_FALSE(played.empty()) << c.asset.id;
        EXPECT_TRUE(std::equal(played.begin(), played.begin() + 4096, ref.samples.begin())) << c.asset.id;
        EXPECT_EQ(ASND_StatusVoice(0) != 0, c.loops) << c.asset.id;
        // A loop hands over more samples than one decode of the file holds, and a jingle never
        // does. Together with the voice's state this tells a restart from a voice that merely
        // stayed on.
        EXPECT_EQ(played.size() > ref.samples.size(), c.loops) << c.asset.id;
        StopSoundMem(0);
    }
}

TEST_F(Sound, AJingleReplacesTheMusicAndNothingResumesIt) {
    PlaySoundMem(100, 0);
    music_reference::play_presents(10);
    // Made only after the music has run for ten presents, so that what it records can be compared
    // with the jingle from its first sample.
    Handovers handed;
    PlaySoundMem(12, 0);
    const auto ref = music_reference::decode(death_ogg, death_ogg_size);
    const int presents = music_reference::presents_for(ref.samples.size() / ref.channels, ref.rate);
    music_reference::play_until_silent(presents);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    const auto played = handed.joined();
    ASSERT_LE(played.size(), ref.samples.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), ref.samples.begin()));
    // The jingle is over by now. Thirty more presents give the old music time to come back, if
    // anything were to restart it.
    music_reference::play_presents(30);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
}

TEST_F(Sound, BgmchangeStopsTheMusicAndOnlyChoosesTheNext) {
    PlaySoundMem(103, 0);
    music_reference::play_presents(2);
    ASSERT_NE(ASND_StatusVoice(0), 0);
    // Only oto[0] changes to the new id. Voice 0 stays silent until PlaySoundMem is called with
    // it, so a caller that wants music has to make both calls.
    bgmchange(104);
    EXPECT_EQ(oto[0], 104);
    music_reference::play_presents(2);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    PlaySoundMem(oto[0], 0);
    music_reference::play_presents(2);
    EXPECT_NE(ASND_StatusVoice(0), 0);
    // No sound has this id, yet the music stops: StopSoundMem does not match the id against what
    // is playing.
    StopSoundMem(12345);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
}

// The text on the missing-sound screen, glyph by glyph from the font: white
// over the black frame, as bright as the glyph is opaque.
void expect_text_on_frame(const std::string& text, int x, int y) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The font holds its glyphs in one row, 8 pixels wide each, starting with the space, which
        // is 32. So 'T', 84, is tile 52 and begins at column 416.
        const int tile = text[i] - 32;
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                const int alpha = int(tex_font->pixels[gy * tex_font->w + tile * 8 + gx] & 0xFF);
                const std::uint32_t got = harness::pixel(x + int(i) * 8 + gx, y + gy);
                ASSERT_NEAR(int(got >> 24), alpha, 1) << "'" << text[i] << "' at " << gx << "," << gy;
            }
    }
}

TEST_F(Sound, MissingSoundScreenShowsTheIdUntilStartOrWiiA) {
    struct Case {
        const char* script;
        long presents; // frames shown before the press
    };
    // A scan without the right press shows one frame, and the scan that brings the press shows
    // none, so a press on the first scan gives 0. Other buttons do not leave the screen, but they
    // do not block Start either.
    const Case cases[] = {
        {"1 start\n", 0},
        {"1 wa\n", 0},
        {"3\n1 start\n", 3},
        {"1 a\n1 wplusraw\n1 y wminus\n1 wa\n", 3},
        {"1 start z\n", 0},
    };
    for (const Case& c : cases) {
        harness::reset();
        std::string script = c.script;
        // PLUS has no token: the raw Wii Remote mask stands in.
        if (auto at = script.find("wplusraw"); at != std::string::npos) script.replace(at, 8, "wii=0x1000");
        harness::feed(script);
        const long before = platform_frames_presented();
        PlaySoundMem(107, 0);
        EXPECT_EQ(platform_frames_presented() - before, c.presents) << c.script;
        EXPECT_EQ(ASND_StatusVoice(1), 0) << "no sound";
    }
    harness::reset();
    harness::feed("2\n1 wa\n");
    PlaySoundMem(2, 0);
    expect_text_on_frame("TEXT: Audio not found: 2!", 160, 250);
    int lit = 0;
    // The shift drops the lowest byte, so a pixel counts as lit by its colour alone. With the text
    // already checked in place, a count no higher than the glyphs' own leaves no room for other
    // drawing.
    for (int i = 0; i < GRRLIB_FRAME_W * GRRLIB_FRAME_H; ++i) lit += (harness::frame()[i] >> 8) != 0;
    int glyph_pixels = 0;
    for (char ch : std::string("TEXT: Audio not found: 2!"))
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                glyph_pixels += (tex_font->pixels[gy * tex_font->w + (ch - 32) * 8 + gx] & 0xFF) > 1;
    EXPECT_LE(lit, glyph_pixels) << "nothing but the text is drawn";
}

TEST_F(Sound, AButtonHeldBeforeTheScreenDoesNotLeaveIt) {
    harness::feed("1 start\n2 start\n1\n1 start\n");
    // These scans use up the script's first line, so Start is already down when the screen opens.
    // The screen then sees two held scans and one released, three frames, before the new press.
    PAD_ScanPads();
    WPAD_ScanPads();
    const long before = platform_frames_presented();
    PlaySoundMem(2, 0);
    // Held through two scans, released, pressed again.
    EXPECT_EQ(platform_frames_presented() - before, 3);
}

TEST_F(Sound, MissingSoundScreenWithTheInputScriptUsedUpEndsTheRun) {
    harness::feed("2\n");
    // The screen ends the process, so the call runs in a child. After two scans without a press
    // the script has nothing left, and the run ends with status 3 instead of waiting forever.
    EXPECT_EXIT(PlaySoundMem(107, 0), ::testing::ExitedWithCode(3), "input script ended");
}
}  // namespace
