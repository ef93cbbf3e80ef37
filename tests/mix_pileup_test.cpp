// The loudest pile-ups of play, heard through the headless mixer: several
// copies of one effect started in the same update, sample-aligned, and
// effects overlapping. Whatever they add up to, no sample of the mix may
// stick at full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "asnd.h"
#include "assets.h"
#include "audio_mixer.h"
#include "game.h"
#include "main.h"
#include "open_field.h"

namespace {

constexpr int kBrick = 1, kCoin = 800, kWalker = 0;
constexpr int kUpdatesPerSecond = 30;

std::vector<std::int16_t> heard;
void keep_output(const std::int16_t* out, int frames) { heard.insert(heard.end(), out, out + 2 * frames); }

// How many times each effect's samples were handed to a voice.
int started_jumps = 0, started_bricks = 0, started_coins = 0, started_stomps = 0;
int most_in_one_update = 0, in_this_update = 0;
void count_start(int voice, const void* data, int) {
    if (voice == 0) return; // the music's own stream
    started_jumps += data == jump_raw;
    started_bricks += data == brokbreak_raw;
    started_coins += data == coin_raw;
    started_stomps += data == humi_raw;
    most_in_one_update = std::max(most_in_one_update, ++in_this_update);
}

// A block of that kind at (x, y) in hundredths of a pixel.
void place(int kind, int x, int y) {
    tyobi(0, 0, kind);
    ta[tco - 1] = x;
    tb[tco - 1] = y;
}

class MixPileUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override {
        open_field::open();
        mixer_reset();
        heard.clear();
        started_jumps = started_bricks = started_coins = started_stomps = 0;
        most_in_one_update = 0;
        mixer_observe_output(keep_output);
        mixer_observe_buffers(count_start);
    }
    void TearDown() override {
        mixer_observe_output(nullptr);
        mixer_observe_buffers(nullptr);
        mixer_reset();
    }
    static void play(int updates) {
        for (int i = 0; i < updates; ++i) {
            in_this_update = 0;
            harness::updates(1);
        }
    }
    // The samples of the mix that stand at either rail.
    static int clipped() {
        return int(std::count_if(heard.begin(), heard.end(), [](int s) { return s >= 32767 || s <= -32768; }));
    }
    static int loudest() {
        int p = 0;
        for (int s : heard) p = std::max(p, std::abs(s));
        return p;
    }
};

// A giant hero breaks whatever it overlaps: three bricks in one update,
// high above the floor so that only they break.
TEST_F(MixPileUp, ThreeBricksBrokenInOneUpdate) {
    mb -= 10000;
    for (int dx : {-1500, 0, 1500}) place(kBrick, ma + dx, mb - 2000);
    mtype = 1;
    play(1);
    mtype = 0;
    ASSERT_EQ(started_bricks, 3);
    EXPECT_EQ(most_in_one_update, 3) << "all three in the same update";
    play(kUpdatesPerSecond);
    EXPECT_GT(loudest(), 0);
    EXPECT_EQ(clipped(), 0) << "of " << heard.size() << " samples, loudest " << loudest();
}

// A jump and a stomp: in the very update of the take-off (a walker sunk
// half into the floor right under the hero's feet, met as they leave it), or
// coming down on a walker slipped in under the rising hero, while the jump
// still sounds.
TEST_F(MixPileUp, AJumpWithAStomp) {
    struct Case {
        const char* what;
        int walker_after;           // updates
        int walker_top_above_floor; // hundredths of a pixel
        int least_apart, most_apart; // updates from the jump to the stomp
    };
    const Case cases[] = {{"in the same update", 1, 1500, 0, 0}, {"on the jump's tail", 6, 3000, 5, 25}};
    for (const Case& c : cases) {
        SetUp();
        harness::feed("1 a\n1 a\n80\n"); // the jump latch arms, then fires
        int jumped_at = -1, stomped_at = -1;
        for (int n = 0; n < kUpdatesPerSecond && stomped_at < 0; ++n) {
            if (n == c.walker_after)
                ayobi(ma + fx, open_field::kFloorY * 100 - c.walker_top_above_floor, 0, 0, 0, kWalker, 0);
            play(1);
            if (jumped_at < 0 && started_jumps > 0) jumped_at = n;
            if (started_stomps > 0) stomped_at = n;
        }
        ASSERT_EQ(started_jumps, 1) << c.what;
        ASSERT_EQ(started_stomps, 1) << c.what << ": the hero meets the walker's top";
        EXPECT_GE(stomped_at - jumped_at, c.least_apart) << c.what;
        EXPECT_LE(stomped_at - jumped_at, c.most_apart) << c.what;
        play(kUpdatesPerSecond);
        EXPECT_EQ(clipped(), 0) << c.what << ": of " << heard.size() << " samples, loudest " << loudest();
    }
}

// Walking through a wall of coins: every column pays three at once, and the
// next column comes before the last has finished ringing.
TEST_F(MixPileUp, ARunThroughAWallOfCoins) {
    constexpr int kColumns = 16, kSpacing = 1500;
    for (int c = 0; c < kColumns; ++c)
        for (int dy : {-4500, -1500, 1500}) place(kCoin, ma + 4000 + c * kSpacing, mb + dy);
    harness::feed("60 right\n");
    play(40);
    const int first_coin = tco - 3 * kColumns;
    for (int b = first_coin; b < tco; ++b) EXPECT_EQ(ta[b], -800000) << "coin " << b - first_coin << " taken";
    EXPECT_EQ(started_coins, ASND_VOICES - 1) << "every effect voice rings with a coin";
    EXPECT_GE(most_in_one_update, 3);
    play(kUpdatesPerSecond);
    EXPECT_EQ(clipped(), 0) << "of " << heard.size() << " samples, loudest " << loudest();
}

}  // namespace
