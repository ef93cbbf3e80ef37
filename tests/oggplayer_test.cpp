// The music player: memory streams with the decoder's exact results, and
// the buffers it hands to voice 0 against a straight decode of the same asset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "asnd.h"
#include "assets.h"
#include "audio_mixer.h"
#include "music_reference.h"
#include "oggplayer.h"

namespace {
using music_reference::Handovers;

constexpr int kHandOverSamples = 4096;

const music_reference::Decoded& jingle() {
    static const auto decoded = music_reference::decode(coin_intro_ogg, coin_intro_ogg_size);
    return decoded;
}

int play_jingle(int mode) { return PlayOgg(coin_intro_ogg, int(coin_intro_ogg_size), 0, mode); }

std::vector<short> head(const std::vector<short>& v, std::size_t n) {
    return std::vector<short>(v.begin(), v.begin() + long(std::min(n, v.size())));
}

class OggPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        mixer_reset();
        ASSERT_GT(jingle().samples.size(), std::size_t(3 * kHandOverSamples));
    }
    void TearDown() override { StopOgg(); }
};

// ---- memory streams

struct Stream {
    unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int fd = mem_open(bytes, sizeof bytes);
    ~Stream() { f_close(&fd); }
};

TEST(MemoryStream, ReadCopiesWhatRemainsButCountsWholeItems) {
    Stream s;
    ASSERT_GE(s.fd, kFirstDescriptor);
    unsigned char got[16] = {};
    EXPECT_EQ(f_read(got, 1, 4, &s.fd), 4u);
    EXPECT_EQ(f_tell(&s.fd), 4);
    // Six bytes remain: one whole item of four is reported, all six are copied.
    EXPECT_EQ(f_read(got, 4, 3, &s.fd), 1u);
    EXPECT_EQ(f_tell(&s.fd), 10);
    EXPECT_EQ(0, std::memcmp(got, s.bytes + 4, 6));
    EXPECT_EQ(f_read(got, 4, 3, &s.fd), 0u);
    EXPECT_EQ(f_read(got, 4, 0, &s.fd), 0u);
    f_close(&s.fd);
    EXPECT_EQ(f_read(got, 1, 1, &s.fd), static_cast<std::size_t>(-1));
}

TEST(MemoryStream, SeekResults) {
    struct Case {
        int from;
        std::int64_t offset;
        int whence;
        int result, pos;
    };
    const Case cases[] = {
        {3, 5, 0, 0, 5},   {3, 10, 0, -1, 10}, {3, 9, 0, 0, 9},   {3, -1, 0, -1, 0},
        {3, 2, 1, 0, 5},   {3, 7, 1, -1, 10},  {3, -4, 1, -1, 0}, {3, -3, 1, 0, 0},
        // From the end: offset 0 reports -1 but leaves the position at the
        // end, which is how the decoder learns the length.
        {3, 0, 2, -1, 10}, {3, 4, 2, -1, 10},  {3, -4, 2, 0, 6},  {3, -11, 2, -1, 0},
        {3, 99, 3, 0, 3},
    };
    for (const Case& c : cases) {
        Stream s;
        ASSERT_EQ(f_seek(&s.fd, c.from, 0), 0);
        EXPECT_EQ(f_seek(&s.fd, c.offset, c.whence), c.result) << c.offset << " whence " << c.whence;
        EXPECT_EQ(f_tell(&s.fd), c.pos) << c.offset << " whence " << c.whence;
    }
    Stream closed;
    f_close(&closed.fd);
    EXPECT_EQ(f_seek(&closed.fd, 0, 0), -1);
    EXPECT_EQ(f_seek(nullptr, 0, 0), -1);
}

TEST(MemoryStream, FourSlotsAndAClosedOneIsReused) {
    unsigned char bytes[4] = {};
    int fds[kMemoryStreamSlots];
    for (int i = 0; i < kMemoryStreamSlots; ++i) {
        fds[i] = mem_open(bytes, sizeof bytes);
        EXPECT_EQ(fds[i], kFirstDescriptor + i);
    }
    EXPECT_EQ(mem_open(bytes, sizeof bytes), -1);
    f_close(&fds[2]);
    EXPECT_EQ(mem_open(bytes, sizeof bytes), kFirstDescriptor + 2);
    for (int& fd : fds) f_close(&fd);
}

// ---- the player

TEST_F(OggPlayer, PlayOnceHandsOverTheStreamInOrderAndDropsTheUnfilledTail) {
    Handovers handed;
    ASSERT_EQ(play_jingle(0), 0);
    const auto& ref = jingle();
    music_reference::play_until_silent(music_reference::presents_for(ref.samples.size() / std::size_t(ref.channels), ref.rate));
    EXPECT_EQ(ASND_StatusVoice(0), 0);

    for (const auto& b : handed.buffers()) {
        EXPECT_GE(b.size(), std::size_t(kHandOverSamples));
        EXPECT_LT(b.size(), std::size_t(kHandOverSamples + 2048));
    }
    std::vector<short> played = handed.joined();
    ASSERT_LE(played.size(), ref.samples.size());
    EXPECT_EQ(played, head(ref.samples, played.size()));
    EXPECT_LT(ref.samples.size() - played.size(), std::size_t(kHandOverSamples));

    // Silent afterwards, and the player is ready for the next stream.
    std::int16_t out[2 * kFramesPerPresent];
    mixer_render_in_lockstep(out, kFramesPerPresent);
    EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](std::int16_t s) { return s == 0; }));
    StopOgg();
    EXPECT_EQ(play_jingle(0), 0);
    music_reference::play_presents(1);
    EXPECT_NE(ASND_StatusVoice(0), 0);
}

TEST_F(OggPlayer, LoopRestartsAtTheStartWithoutAGap) {
    Handovers handed;
    ASSERT_EQ(play_jingle(1), 0);
    const auto& ref = jingle();
    music_reference::play_presents(music_reference::presents_for(ref.samples.size() * 5 / 2 / std::size_t(ref.channels), ref.rate));
    EXPECT_NE(ASND_StatusVoice(0), 0);

    std::vector<short> played = handed.joined();
    ASSERT_GT(played.size(), 2 * ref.samples.size());
    std::vector<short> expected;
    while (expected.size() < played.size())
        expected.insert(expected.end(), ref.samples.begin(), ref.samples.end());
    expected.resize(played.size());
    EXPECT_EQ(played, expected);
}

// A stream played again starts on the buffers it kept from its first start
// while the thread finds its place after them: at once again, or once the
// thread has had time to go back to it beforehand, the samples go straight on.
TEST_F(OggPlayer, PlayingAgainRestartsFromTheBeginning) {
    for (const int presents_between : {0, 20}) {
        SCOPED_TRACE(testing::Message() << presents_between << " presents before playing again");
        ASSERT_EQ(play_jingle(1), 0);
        music_reference::play_presents(20);
        StopOgg();
        music_reference::play_presents(presents_between);
        Handovers handed;
        ASSERT_EQ(play_jingle(1), 0);
        music_reference::play_presents(40); // well past the kept buffers
        ASSERT_GT(handed.buffers().size(), 6u);
        const std::vector<short> played = handed.joined();
        EXPECT_EQ(played, head(jingle().samples, played.size()));
    }
}

// A song started again plays the seconds it kept from its first start,
// then the decoder goes on after them (found with a seek, or for a stream
// kept to its end by decoding it again): the same samples as a straight
// decode, played once or looping, whether the thread or the mixer's pull
// decodes; and a loop's pass over its end is never kept for a play once.
TEST_F(OggPlayer, PlayingAgainPlaysTheKeptSecondsThenGoesStraightOn) {
    static const auto field = music_reference::decode(field_ogg, field_ogg_size);
    struct Play {
        const unsigned char* data;
        unsigned size;
        int mode;
        double lengths; // of the song, or of 10 s for the field, to play
    };
    struct Case {
        const char* what;
        Play first, again;
    };
    const Case cases[] = {
        {"the field past its kept seconds, twice", {field_ogg, field_ogg_size, 1, 1.2}, {field_ogg, field_ogg_size, 1, 1.5}},
        {"a jingle played to its end, then looping", {coin_intro_ogg, coin_intro_ogg_size, 0, 1.1},
         {coin_intro_ogg, coin_intro_ogg_size, 1, 2.5}},
        {"a jingle looping, then played to its end", {coin_intro_ogg, coin_intro_ogg_size, 1, 2.5},
         {coin_intro_ogg, coin_intro_ogg_size, 0, 1.1}},
    };
    auto presents = [](const Play& p) {
        const auto& ref = p.data == field_ogg ? field : jingle();
        const std::size_t frames = p.data == field_ogg ? std::size_t(10 * ref.rate) : ref.samples.size() / std::size_t(ref.channels);
        return music_reference::presents_for(std::size_t(double(frames) * p.lengths), ref.rate);
    };
    for (const bool on_thread : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (on_thread ? ", on the thread" : ", in the pull"));
            mixer_reset();
            oggplayer_decode_on_thread(on_thread);
            ASSERT_EQ(PlayOgg(c.first.data, int(c.first.size), 0, c.first.mode), 0);
            music_reference::play_presents(presents(c.first));
            StopOgg();
            Handovers handed;
            ASSERT_EQ(PlayOgg(c.again.data, int(c.again.size), 0, c.again.mode), 0);
            music_reference::play_until_silent(presents(c.again));
            StopOgg();
            oggplayer_decode_on_thread(true);
            const auto& ref = c.again.data == field_ogg ? field : jingle();
            const std::vector<short> played = handed.joined();
            std::vector<short> expected;
            while (expected.size() < played.size()) expected.insert(expected.end(), ref.samples.begin(), ref.samples.end());
            expected.resize(played.size());
            EXPECT_TRUE(played == expected);
            if (c.again.mode == 0) {
                EXPECT_LE(played.size(), ref.samples.size());
                EXPECT_LT(ref.samples.size() - played.size(), std::size_t(kHandOverSamples));
            } else {
                EXPECT_GT(played.size(), std::size_t(double(presents(c.again) - 8) * kFramesPerPresent * ref.rate / kMixerRate));
            }
        }
}

TEST_F(OggPlayer, StartsAtTheGivenTime) {
    Handovers handed;
    const int ms = 500;
    ASSERT_EQ(PlayOgg(coin_intro_ogg, int(coin_intro_ogg_size), ms, 0), 0);
    music_reference::play_presents(1);
    ASSERT_FALSE(handed.buffers().empty());
    const auto& ref = jingle();
    const auto first = handed.buffers().front();
    const long skip = ref.rate * ms / 1000 * ref.channels;
    EXPECT_TRUE(std::equal(first.begin(), first.end(), ref.samples.begin() + skip));
}

// The device's mixer never waits: the voice asks for its second buffer in
// the first slice, and it must be music, not a gap.
TEST_F(OggPlayer, TheDevicesMixerFindsTheSecondBufferReadyAtTheStart) {
    Handovers handed;
    ASSERT_EQ(play_jingle(1), 0);
    std::int16_t out[2 * 64];
    mixer_render(out, 64);
    const auto buffers = handed.buffers();
    ASSERT_EQ(buffers.size(), 2u);
    const std::vector<short> both = handed.joined();
    EXPECT_EQ(both, head(jingle().samples, both.size()));
}

TEST_F(OggPlayer, StopWithNothingPlayingAndAfterAStopIsHarmless) {
    StopOgg();
    StopOgg();
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    ASSERT_EQ(play_jingle(1), 0);
    music_reference::play_presents(2);
    EXPECT_NE(ASND_StatusVoice(0), 0);
    StopOgg();
    StopOgg();
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    music_reference::play_presents(2);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
}

TEST_F(OggPlayer, AStreamTheDecoderRefusesPlaysNothingAndFreesItsSlot) {
    static const unsigned char not_ogg[64] = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    EXPECT_EQ(PlayOgg(not_ogg, sizeof not_ogg, 0, 1), -1);
    music_reference::play_presents(1);
    EXPECT_EQ(ASND_StatusVoice(0), 0);
    int fds[kMemoryStreamSlots];
    for (int& fd : fds) fd = mem_open(not_ogg, sizeof not_ogg);
    for (int& fd : fds) {
        EXPECT_GE(fd, kFirstDescriptor);
        f_close(&fd);
    }
}

// In lockstep the voice waits for a buffer the thread has not finished, so
// what the mixer makes is the same as when its own pull decodes every buffer
// just as it needs it: whatever the scheduler did, the audio cannot differ.
TEST_F(OggPlayer, LockstepOutputIsTheSameWhetherAThreadOrThePullDecodes) {
    struct Case {
        int mode, time_pos;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {1, 700}};
    const auto& ref = jingle();
    const int presents = music_reference::presents_for(ref.samples.size() * 5 / 2 / std::size_t(ref.channels), ref.rate);
    auto mixed = [presents](const Case& c, bool on_thread) {
        mixer_reset();
        oggplayer_decode_on_thread(on_thread);
        std::vector<std::int16_t> all;
        std::int16_t out[2 * kFramesPerPresent];
        EXPECT_EQ(PlayOgg(coin_intro_ogg, int(coin_intro_ogg_size), c.time_pos, c.mode), 0);
        for (int i = 0; i < presents; ++i) {
            mixer_render_in_lockstep(out, kFramesPerPresent);
            all.insert(all.end(), std::begin(out), std::end(out));
        }
        StopOgg();
        oggplayer_decode_on_thread(true);
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.time_pos << " ms");
        const auto threaded = mixed(c, true), pulled = mixed(c, false);
        ASSERT_EQ(threaded.size(), pulled.size());
        EXPECT_TRUE(threaded == pulled);
        EXPECT_TRUE(std::any_of(threaded.begin(), threaded.end(), [](std::int16_t s) { return s != 0; }));
    }
}

// The mixer on a thread of its own, as the audio device runs it, while the
// game starts and stops music: the player, its thread and the voice callback
// share their fields only through atomics and the mixer (ThreadSanitizer
// watches this one).
TEST_F(OggPlayer, StartAndStopWhileTheDeviceThreadMixes) {
    std::atomic<bool> mixing{true};
    std::thread device([&mixing] {
        std::int16_t out[2 * 512];
        while (mixing) mixer_render(out, 512);
    });
    Handovers handed;
    for (int round = 0; round < 12; ++round) {
        std::size_t before = handed.count();
        ASSERT_EQ(play_jingle(round % 2), 0);
        // Wait for the voice callback's first hand-over, not for a time.
        while (handed.count() < before + 2) std::this_thread::yield();
        StopOgg();
        EXPECT_EQ(ASND_StatusVoice(0), 0);
    }
    mixing = false;
    device.join();
}
}  // namespace
