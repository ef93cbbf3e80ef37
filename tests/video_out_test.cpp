// --video-out through the real binary: a YUV4MPEG2 stream whose frames are
// the presented frames, every second one, and which keeps time with the WAV
// of --audio-out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"
#include "program_run.h"
#include "video_out.h"

namespace {
using program_run::pratfall;
using program_run::slurp;

const std::string kGame = PRATFALL_SOURCE_DIR "/tests/playthrough/game.txt";

// BT.601 studio-range luma of a PNG's pixels.
std::vector<std::uint8_t> luma_of_png(const std::string& bytes) {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(platform_read_png(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pixels, w, h));
    std::vector<std::uint8_t> y;
    for (std::uint32_t p : pixels) {
        const int r = p >> 24, g = p >> 16 & 0xFF, b = p >> 8 & 0xFF;
        y.push_back(std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16));
    }
    return y;
}

TEST(VideoOut, FramesAreTheLastPresentOfEachUpdateInLumaAndKeepTimeWithTheAudio) {
    const auto dir = program_run::scratch_dir("pratfall_video_");
    // Presents 2, 180 and 420: the logo's first pair, its last, the last update's second.
    const auto r = pratfall(dir, "--headless --input '" + kGame + "' --updates 120 --video-out v.y4m --audio-out a.wav"
                                 " --shot 2:a.png --shot 180:b.png --shot 420:c.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string video = slurp(dir / "v.y4m");
    const std::string header = kVideoHeader;
    ASSERT_EQ(video.substr(0, header.size()), header);
    const std::size_t frames = (video.size() - header.size()) / kVideoFrameBytes;
    EXPECT_EQ((video.size() - header.size()) % kVideoFrameBytes, 0u);
    EXPECT_EQ(frames, 420u / 2); // the logo's 180 presents and two an update
    const std::size_t samples = (slurp(dir / "a.wav").size() - 44) / 4;
    EXPECT_EQ(samples, frames * 1600);

    struct Case {
        const char* shot;
        std::size_t frame; // 1-based
    };
    for (const Case& c : {Case{"a.png", 1}, Case{"b.png", 90}, Case{"c.png", 210}}) {
        SCOPED_TRACE(c.shot);
        const std::size_t at = header.size() + (c.frame - 1) * kVideoFrameBytes;
        ASSERT_EQ(video.substr(at, 6), "FRAME\n");
        const std::vector<std::uint8_t> y(video.begin() + long(at + 6),
                                          video.begin() + long(at + 6 + kVideoWidth * kVideoHeight));
        EXPECT_EQ(y, luma_of_png(slurp(dir / c.shot)));
    }
}

TEST(VideoOut, RefusedWithTheNullBackend) {
    const auto dir = program_run::scratch_dir("pratfall_video_");
    const auto r = pratfall(dir, "--null --updates 5 --video-out v.y4m");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--null draws and mixes nothing, so it cannot give --video-out"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "v.y4m"));
}
}  // namespace
