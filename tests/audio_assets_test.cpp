// The sound effects and music in data/: their formats and lengths, the loop
// seams of the music, and that they are exactly what the audio tools make
// from the sources in assets/audio/.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path dataDir = fs::path(PRATFALL_SOURCE_DIR) / "data";
const fs::path audioSources = fs::path(PRATFALL_SOURCE_DIR) / "assets" / "audio";
const fs::path audioTools = fs::path(PRATFALL_BINARY_DIR) / "tools" / "audio";

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- effects

struct EffectAsset {
    const char* file;
    std::size_t catalogueBytes;
};

void PrintTo(const EffectAsset& asset, std::ostream* os) { *os << asset.file; }

const EffectAsset effects[] = {
    {"jump.raw", 27648}, {"brokbreak.raw", 32256}, {"coin.raw", 42624}, {"humi.raw", 20736},
    {"koura.raw", 17280}, {"dokan.raw", 35712}, {"brockkinoko.raw", 26496}, {"powerup.raw", 42624},
    {"kirra.raw", 27648}, {"hintBlock.raw", 17856}, {"tekifire.raw", 49536}, {"Pswitch.raw", 5760},
    {"jumpBlock.raw", 2304},
};

std::vector<int> bigEndianSamples(const std::vector<unsigned char>& bytes) {
    std::vector<int> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1])));
    return samples;
}

class EffectFile : public testing::TestWithParam<EffectAsset> {};

TEST_P(EffectFile, HasTheCatalogueLengthInWholeSamples) {
    const auto bytes = readFile(dataDir / GetParam().file);
    ASSERT_FALSE(bytes.empty()) << GetParam().file;
    EXPECT_EQ(bytes.size() % 2, 0u);
    const double catalogue = static_cast<double>(GetParam().catalogueBytes);
    EXPECT_NEAR(static_cast<double>(bytes.size()), catalogue, 0.05 * catalogue);
}

TEST_P(EffectFile, PeaksJustBelowFullScaleAndStartsAndEndsInSilence) {
    const auto samples = bigEndianSamples(readFile(dataDir / GetParam().file));
    ASSERT_FALSE(samples.empty());
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    const double peakDb = 20.0 * std::log10(peak / 32768.0);
    EXPECT_GT(peakDb, -2.0) << "too quiet";
    EXPECT_LT(peakDb, -0.5) << "too close to clipping";
    // A sample that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(samples.front()), 330);
    EXPECT_LT(std::abs(samples.back()), 330);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EffectFile, testing::ValuesIn(effects),
    [](const testing::TestParamInfo<EffectAsset>& info) {
        return fs::path(info.param.file).stem().string();
    });

// ---- music

struct MusicAsset {
    const char* file;
    int channels;
    long rate;
    double seconds;
    bool looped;
};

void PrintTo(const MusicAsset& asset, std::ostream* os) { *os << asset.file; }

const MusicAsset music[] = {
    {"field.ogg", 2, 44100, 39.3, true}, {"dungeon.ogg", 2, 44100, 38.1, true},
    {"star4.ogg", 2, 44100, 3.3, true}, {"castle.ogg", 1, 48000, 22.9, true},
    {"puyo.ogg", 1, 48000, 20.6, true}, {"death.ogg", 1, 48000, 3.6, false},
    {"goal.ogg", 1, 48000, 7.6, false}, {"four_clear.ogg", 1, 48000, 6.7, false},
    {"allclear.ogg", 1, 48000, 6.9, false}, {"coin_intro.ogg", 1, 44100, 1.3, false},
};

// An Ogg stream read from memory, the way the game reads its embedded music.
class MemoryOgg {
public:
    explicit MemoryOgg(const fs::path& path) : bytes_(readFile(path)) {
        const ov_callbacks callbacks = {&MemoryOgg::read, &MemoryOgg::seek, &MemoryOgg::close, &MemoryOgg::tell};
        opened_ = !bytes_.empty() && ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
    }
    ~MemoryOgg() {
        if (opened_) ov_clear(&file_);
    }
    MemoryOgg(const MemoryOgg&) = delete;
    MemoryOgg& operator=(const MemoryOgg&) = delete;

    bool opened() const { return opened_; }
    OggVorbis_File* file() { return &file_; }

    // Interleaved samples from the current position to the end, or at most `limit`.
    std::vector<std::int16_t> decode(std::size_t limit = SIZE_MAX) {
        std::vector<std::int16_t> out;
        char buffer[4096];
        int section = 0;
        while (out.size() < limit) {
            const long got = ov_read(&file_, buffer, sizeof buffer, &section);
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
            out.insert(out.end(), samples, samples + got / 2);
        }
        if (out.size() > limit) out.resize(limit);
        return out;
    }

private:
    static std::size_t read(void* to, std::size_t size, std::size_t count, void* self) {
        auto* me = static_cast<MemoryOgg*>(self);
        const std::size_t n = std::min(size * count, me->bytes_.size() - me->pos_);
        std::memcpy(to, me->bytes_.data() + me->pos_, n);
        me->pos_ += n;
        return size ? n / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* me = static_cast<MemoryOgg*>(self);
        const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(me->pos_)
                                                                     : static_cast<ogg_int64_t>(me->bytes_.size());
        const ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(me->bytes_.size())) return -1;
        me->pos_ = static_cast<std::size_t>(target);
        return 0;
    }
    static int close(void*) { return 0; }
    static long tell(void* self) { return static_cast<long>(static_cast<MemoryOgg*>(self)->pos_); }

    std::vector<unsigned char> bytes_;
    std::size_t pos_ = 0;
    OggVorbis_File file_{};
    bool opened_ = false;
};

std::vector<int> channelOf(const std::vector<std::int16_t>& interleaved, int channel, int channels) {
    std::vector<int> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += static_cast<std::size_t>(channels))
        out.push_back(interleaved[i]);
    return out;
}

// The step between neighbouring samples that 99 % of the steps stay below.
int typicalLargeStep(const std::vector<int>& samples) {
    std::vector<int> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
    const auto at = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

double rms(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to) {
    double sum = 0.0;
    for (auto it = from; it != to; ++it) sum += static_cast<double>(*it) * *it;
    return std::sqrt(sum / static_cast<double>(std::max<long>(1, to - from)));
}

class MusicFile : public testing::TestWithParam<MusicAsset> {};

TEST_P(MusicFile, HasTheCatalogueFormatAndLength) {
    MemoryOgg ogg(dataDir / GetParam().file);
    ASSERT_TRUE(ogg.opened()) << GetParam().file;
    const vorbis_info* info = ov_info(ogg.file(), -1);
    EXPECT_EQ(info->channels, GetParam().channels);
    EXPECT_EQ(info->rate, GetParam().rate);
    const auto frames = ogg.decode().size() / static_cast<std::size_t>(info->channels);
    EXPECT_EQ(static_cast<ogg_int64_t>(frames), ov_pcm_total(ogg.file(), -1));
    const double seconds = static_cast<double>(frames) / static_cast<double>(info->rate);
    EXPECT_NEAR(seconds, GetParam().seconds, 0.10 * GetParam().seconds);
}

TEST_P(MusicFile, LoopsWithoutASeamOrEndsInADecay) {
    MemoryOgg ogg(dataDir / GetParam().file);
    ASSERT_TRUE(ogg.opened());
    const int channels = ov_info(ogg.file(), -1)->channels;
    const long rate = ov_info(ogg.file(), -1)->rate;
    const auto all = ogg.decode();
    for (int c = 0; c < channels; ++c) {
        const std::vector<int> samples = channelOf(all, c, channels);
        ASSERT_GT(samples.size(), static_cast<std::size_t>(rate));
        const auto tail = samples.end() - rate / 20;
        const double tailToWhole = rms(tail, samples.end()) / rms(samples.begin(), samples.end());
        if (GetParam().looped) {
            EXPECT_LE(std::abs(samples.back() - samples.front()), typicalLargeStep(samples)) << "channel " << c;
            // Still playing at the end rather than fading out: the loop runs straight on.
            EXPECT_GT(tailToWhole, 0.1) << "channel " << c;
        } else {
            // The last twentieth of a second is at least 30 dB below the piece as a whole.
            EXPECT_LT(tailToWhole, 0.0316) << "channel " << c;
            EXPECT_LT(std::abs(samples.back()), 100);
        }
    }
}

TEST_P(MusicFile, SeekingBackToTheStartReplaysTheFirstSamples) {
    // The player loops a track by seeking to time 0 after the last sample.
    MemoryOgg ogg(dataDir / GetParam().file);
    ASSERT_TRUE(ogg.opened());
    const auto first = ogg.decode(8192);
    ogg.decode();
    ASSERT_EQ(ov_time_seek(ogg.file(), 0), 0);
    EXPECT_EQ(ogg.decode(8192), first);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MusicFile, testing::ValuesIn(music),
    [](const testing::TestParamInfo<MusicAsset>& info) {
        return fs::path(info.param.file).stem().string();
    });

// ---- regeneration

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "audio_assets_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int runTool(const std::string& tool, const fs::path& sources, const fs::path& output) {
    const std::string command = "'" + (audioTools / tool).string() + "' '" + sources.string() + "' '" +
        output.string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Asset, std::size_t N>
std::vector<std::string> catalogueNames(const Asset (&assets)[N]) {
    std::vector<std::string> names;
    for (const Asset& a : assets) names.push_back(a.file);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AudioRegeneration, EffectsAreExactlyWhatTheRecipesMake) {
    ScratchDir out;
    ASSERT_EQ(runTool("make_effects", audioSources / "effects", out.path()), 0);
    ASSERT_EQ(filesIn(out.path()), catalogueNames(effects));
    for (const std::string& name : filesIn(out.path()))
        EXPECT_EQ(readFile(out.path() / name), readFile(dataDir / name)) << name << " differs from a fresh render";
}

TEST(AudioRegeneration, MusicIsExactlyWhatTheScoresMake) {
    ScratchDir out;
    ASSERT_EQ(runTool("make_music", audioSources / "music", out.path()), 0);
    ASSERT_EQ(filesIn(out.path()), catalogueNames(music));
    for (const std::string& name : filesIn(out.path()))
        EXPECT_EQ(readFile(out.path() / name), readFile(dataDir / name)) << name << " differs from a fresh render";
}

struct BrokenSource {
    const char* tool;
    const char* file;
    const char* text;
};

class AudioToolRefuses : public testing::TestWithParam<BrokenSource> {};

TEST_P(AudioToolRefuses, ABrokenSourceAndWritesNothing) {
    ScratchDir in, out;
    std::ofstream(in.path() / GetParam().file) << GetParam().text;
    EXPECT_NE(runTool(GetParam().tool, in.path(), out.path()), 0);
    EXPECT_TRUE(filesIn(out.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, AudioToolRefuses, testing::Values(
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer wave=square loudness=3\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer wave=organ\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer freq=12x\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4 h4\ntrack i: p\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4\ntrack i: q\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4\ntrack j: p\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/0\ntrack i: p\n"}));

}  // namespace
