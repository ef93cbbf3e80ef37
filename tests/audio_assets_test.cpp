// The sound effects and music in data/: their formats and lengths, the loop
// seams of the music, their levels as the player hears them (no DC, the music
// at one loudness, the effects a little below it and well below full scale),
// and that they are exactly what the audio tools make from the sources in
// assets/audio/.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include "loudness.h"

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
namespace loud = audio::loudness;

namespace {

// Measures the committed sound files as data and as heard. Effects are read as raw big-endian
// 16-bit samples, music is decoded with Tremor through MemoryOgg, and both become float channels
// for the loudness functions. The music's mean loudness, computed once, is the reference for the
// effects. The meter itself is tested on sine tones whose reading can be worked out by hand.
// Finally the audio tools are run into scratch folders, where their output must equal data/ and
// broken sources must produce nothing.
const fs::path dataDir = fs::path(PRATFALL_SOURCE_DIR) / "data";
const fs::path audioSources = fs::path(PRATFALL_SOURCE_DIR) / "assets" / "audio";
const fs::path audioTools = fs::path(PRATFALL_BINARY_DIR) / "tools" / "audio";

// A file that can't be opened comes back empty, so tests assert on emptiness or on a failed open.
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

// Joins two bytes, high one first, and reinterprets them as signed: FF FE is 65534, which becomes
// -2. A lone last byte is ignored, and the length test rejects an odd size separately.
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
    // Five percent either way: jump.raw, listed at 27648 bytes, may have from 26266 to 29029.
    EXPECT_NEAR(static_cast<double>(bytes.size()), catalogue, 0.05 * catalogue);
}

// Three copies of one effect started in the same update, at the effect
// voice volume, add up to 3 x 0.447 x 150/255 = 0.79 of full scale: loud
// piles stay clear of clipping with room left for the music underneath.
constexpr double effectCeilingDb = -7.0;

TEST_P(EffectFile, PeaksAtOrBelowTheCeilingAndStartsAndEndsInSilence) {
    const auto samples = bigEndianSamples(readFile(dataDir / GetParam().file));
    ASSERT_FALSE(samples.empty());
    // Samples are ints here, so taking the absolute value of -32768 doesn't overflow. The ceiling
    // of -7 dB works out at 14636 steps, and 14637 still passes.
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    // Half a step of rounding to 16 bits is allowed over the ceiling.
    EXPECT_LE(peak, std::lround(std::pow(10.0, effectCeilingDb / 20.0) * 32767.0) + 1)
        << "peak " << 20.0 * std::log10(peak / 32768.0) << " dBFS";
    // A sample that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(samples.front()), 330);
    // 330 steps are about one percent of full scale.
    EXPECT_LT(std::abs(samples.back()), 330);
}

// Dividing by 32768 maps the samples to the range from -1 up to just below 1, in one channel.
loud::Channels effectChannels(const EffectAsset& asset) {
    loud::Channels channels(1);
    for (int s : bigEndianSamples(readFile(dataDir / asset.file))) channels[0].push_back(static_cast<float>(s / 32768.0));
    return channels;
}

// The largest mean of any channel, in full scale.
double dcOffset(const loud::Channels& channels) {
    double worst = 0.0;
    for (const auto& channel : channels) {
        double sum = 0.0;
        for (float s : channel) sum += s;
        // An empty channel is skipped to avoid dividing by zero, and a negative mean counts as
        // much as a positive one. With no samples at all the result is 0, which looks like a
        // perfect file.
        if (!channel.empty()) worst = std::max(worst, std::fabs(sum / static_cast<double>(channel.size())));
    }
    return worst;
}

// About 66 steps of a 16-bit sample.
constexpr double maxDcOffset = 0.002;

TEST_P(EffectFile, CarriesNoDcOffset) {
    EXPECT_LE(dcOffset(effectChannels(GetParam())), maxDcOffset);
}

// Declared ahead because it needs the music table, which comes further down.
double musicLoudness();

// Effects sit 2 to 4 LU under the music while they sound: heard over it,
// never drowning it, and level with each other.
TEST_P(EffectFile, SitsInItsLoudnessWindowUnderTheMusic) {
    // The effects are measured at 16000 samples a second and at the volume of their voice. With
    // music at -20 LUFS, an effect heard at -23 gives a distance of 3 and passes.
    const double heard = loud::integrated(loud::asHeard(effectChannels(GetParam()), loud::effectVoiceVolume), 16000.0);
    const double belowMusic = musicLoudness() - heard;
    EXPECT_GE(belowMusic, 2.0) << heard << " LUFS as heard";
    EXPECT_LE(belowMusic, 4.0) << heard << " LUFS as heard";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EffectFile, testing::ValuesIn(effects),
    [](const testing::TestParamInfo<EffectAsset>& info) {
        return fs::path(info.param.file).stem().string();
    });

// ---- music

struct MusicAsset {
    // The length is nominal, checked to within ten percent. The looped flag selects which ending
    // the seam test demands.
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
        // The order is fixed by ov_callbacks: read, seek, close, tell. The library passes this
        // object's address back to each of them.
        const ov_callbacks callbacks = {&MemoryOgg::read, &MemoryOgg::seek, &MemoryOgg::close, &MemoryOgg::tell};
        opened_ = !bytes_.empty() && ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
    }
    ~MemoryOgg() {
        // Only a stream that opened has decoder state to release. The bytes belong to the vector,
        // which is why the close callback does nothing.
        if (opened_) ov_clear(&file_);
    }
    // A copy would hold a decoder that still points at the first object, so copying is forbidden.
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
            // OV_HOLE reports a gap in the data and decoding can go on after it. Any other error
            // ends the loop just as the end of the stream does, leaving a short result.
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            // Tremor delivers signed 16-bit samples in the machine's byte order. It counts in
            // bytes, hence the division by two.
            const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
            out.insert(out.end(), samples, samples + got / 2);
        }
        // The last block may run past the limit and is cut here, but the stream has already moved
        // on. A second call therefore continues after the block, not exactly at the limit.
        if (out.size() > limit) out.resize(limit);
        return out;
    }

private:
    static std::size_t read(void* to, std::size_t size, std::size_t count, void* self) {
        auto* me = static_cast<MemoryOgg*>(self);
        // Never copies more than is left, so at the end it returns 0 as fread would.
        const std::size_t n = std::min(size * count, me->bytes_.size() - me->pos_);
        std::memcpy(to, me->bytes_.data() + me->pos_, n);
        me->pos_ += n;
        return size ? n / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* me = static_cast<MemoryOgg*>(self);
        // Anything other than SEEK_SET and SEEK_CUR counts from the end.
        const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(me->pos_)
                                                                     : static_cast<ogg_int64_t>(me->bytes_.size());
        const ogg_int64_t target = base + offset;
        // A target outside the data is refused and the position stays put. The position just past
        // the last byte is valid.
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

// Picks every channels-th sample, so channel 1 of a stereo track is made of samples 1, 3, 5 and so
// on.
std::vector<int> channelOf(const std::vector<std::int16_t>& interleaved, int channel, int channels) {
    std::vector<int> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += static_cast<std::size_t>(channels))
        out.push_back(interleaved[i]);
    return out;
}

// The step between neighbouring samples that 99 % of the steps stay below.
int typicalLargeStep(const std::vector<int>& samples) {
    // With 1000 steps the element at index 990 is taken. nth_element puts the right value there
    // without sorting the rest. At least two samples are needed, otherwise there is no step to
    // return.
    std::vector<int> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
    const auto at = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

double rms(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to) {
    double sum = 0.0;
    for (auto it = from; it != to; ++it) sum += static_cast<double>(*it) * *it;
    // The divisor is at least 1, so an empty range gives 0.
    return std::sqrt(sum / static_cast<double>(std::max<long>(1, to - from)));
}

struct DecodedMusic {
    loud::Channels channels;
    double rate = 0.0;
};

DecodedMusic decodeMusic(const MusicAsset& asset) {
    MemoryOgg ogg(dataDir / asset.file);
    // A default result has no channels, which is how callers recognise a track that would not
    // open.
    if (!ogg.opened()) return {};
    const int channels = ov_info(ogg.file(), -1)->channels;
    DecodedMusic music{loud::Channels(static_cast<std::size_t>(channels)), static_cast<double>(ov_info(ogg.file(), -1)->rate)};
    const auto all = ogg.decode();
    // Deals the interleaved samples out in turn: in stereo, sample 5 goes to channel 1.
    for (std::size_t i = 0; i < all.size(); ++i)
        music.channels[i % static_cast<std::size_t>(channels)].push_back(static_cast<float>(all[i] / 32768.0));
    return music;
}

// Decodes the whole track on every call and measures it at the track's own sample rate.
double heardLoudness(const MusicAsset& asset) {
    const DecodedMusic music = decodeMusic(asset);
    return loud::integrated(loud::asHeard(music.channels, loud::musicVoiceVolume), music.rate);
}

class MusicFile : public testing::TestWithParam<MusicAsset> {};

TEST_P(MusicFile, CarriesNoDcOffset) {
    const DecodedMusic music = decodeMusic(GetParam());
    // Needed first, since dcOffset of no channels is 0 and would pass.
    ASSERT_FALSE(music.channels.empty()) << GetParam().file;
    EXPECT_LE(dcOffset(music.channels), maxDcOffset);
}

TEST_P(MusicFile, HasTheCatalogueFormatAndLength) {
    MemoryOgg ogg(dataDir / GetParam().file);
    ASSERT_TRUE(ogg.opened()) << GetParam().file;
    const vorbis_info* info = ov_info(ogg.file(), -1);
    EXPECT_EQ(info->channels, GetParam().channels);
    EXPECT_EQ(info->rate, GetParam().rate);
    const auto frames = ogg.decode().size() / static_cast<std::size_t>(info->channels);
    // Both sides count samples per channel. A decode that broke off early shows up here as too
    // few.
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
        // More than a second of samples guarantees that the tail below exists and that there are
        // steps to rank.
        ASSERT_GT(samples.size(), static_cast<std::size_t>(rate));
        // A twentieth of a second is 2205 samples at 44100 and 2400 at 48000.
        const auto tail = samples.end() - rate / 20;
        const double tailToWhole = rms(tail, samples.end()) / rms(samples.begin(), samples.end());
        if (GetParam().looped) {
            // On looping, the first sample follows the last, so that jump must be no bigger than
            // the large steps found within the music itself.
            EXPECT_LE(std::abs(samples.back() - samples.front()), typicalLargeStep(samples)) << "channel " << c;
            // Still playing at the end rather than fading out: the loop runs straight on.
            EXPECT_GT(tailToWhole, 0.1) << "channel " << c;
        } else {
            // The last twentieth of a second is at least 30 dB below the piece as a whole.
            EXPECT_LT(tailToWhole, 0.0316) << "channel " << c;
            // 100 steps are about 0.3 percent of full scale.
            EXPECT_LT(std::abs(samples.back()), 100);
        }
    }
}

TEST_P(MusicFile, SeekingBackToTheStartReplaysTheFirstSamples) {
    // The player loops a track by seeking to time 0 after the last sample.
    MemoryOgg ogg(dataDir / GetParam().file);
    ASSERT_TRUE(ogg.opened());
    const auto first = ogg.decode(8192);
    // Runs to the end of the track, so that the seek starts from where the player's would.
    ogg.decode();
    ASSERT_EQ(ov_time_seek(ogg.file(), 0), 0);
    EXPECT_EQ(ogg.decode(8192), first);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MusicFile, testing::ValuesIn(music),
    [](const testing::TestParamInfo<MusicAsset>& info) {
        return fs::path(info.param.file).stem().string();
    });

// The mean loudness of the music and jingles as heard, in LUFS.
double musicLoudness() {
    // The static initialiser runs on the first call only, so the decoding of all tracks is paid
    // for once and not for each effect. The result is the plain average of the LUFS values, each
    // track counting equally whatever its length.
    static const double level = [] {
        double sum = 0.0;
        for (const MusicAsset& asset : music) sum += heardLoudness(asset);
        return sum / static_cast<double>(std::size(music));
    }();
    return level;
}

TEST(MusicLoudness, EveryTrackAndJingleIsWithinOneLuOfTheOthers) {
    // Starting from opposite infinities lets the first track set both ends.
    double quietest = HUGE_VAL, loudest = -HUGE_VAL;
    std::string quietName, loudName;
    for (const MusicAsset& asset : music) {
        const double lufs = heardLoudness(asset);
        // A NaN would fail both comparisons below and slip through unnoticed.
        ASSERT_TRUE(std::isfinite(lufs)) << asset.file << " is silent or unreadable";
        if (lufs < quietest) quietest = lufs, quietName = asset.file;
        if (lufs > loudest) loudest = lufs, loudName = asset.file;
    }
    EXPECT_LE(loudest - quietest, 1.0) << loudName << " " << loudest << " LUFS, " << quietName << " " << quietest
                                       << " LUFS";
}

// ---- the loudness meter itself, on signals whose loudness is known

loud::Channels sine(double amplitude, double seconds, double rate, double hz = 997.0) {
    loud::Channels channels(1);
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * rate); ++i)
        channels[0].push_back(static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
    return channels;
}

class LoudnessMeterAt : public testing::TestWithParam<double> {};

TEST_P(LoudnessMeterAt, ReadsAFullScaleToneInOneChannelAsMinus3Lufs) {
    // The calibration point of the K-weighting: a 997 Hz sine at full scale.
    EXPECT_NEAR(loud::integrated(sine(1.0, 5.0, GetParam()), GetParam()), -3.01, 0.05);
    // A steady tone reads the same over any window, and five seconds are enough to fill the
    // three-second one. The mean square of a full-scale sine is one half, or -3.01 dB.
    EXPECT_NEAR(loud::maxShortTerm(sine(1.0, 5.0, GetParam()), GetParam()), -3.01, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, LoudnessMeterAt, testing::Values(16000.0, 44100.0, 48000.0));

TEST(LoudnessMeter, CountsTwoEqualChannelsThreeDecibelsLouderThanOne) {
    const loud::Channels one = sine(0.5, 3.0, 48000.0);
    // Two equal channels double the power, which is 10 log10(2) = 3.01 dB.
    EXPECT_NEAR(loud::integrated(loud::asHeard(one, 255), 48000.0) - loud::integrated(one, 48000.0), 3.01, 0.01);
}

TEST(LoudnessMeter, GatesOutQuietPassagesAndSilence) {
    // Ten seconds at -23 LUFS, then ten far below: the relative gate keeps
    // only the loud half (and the few blocks across the step), where a plain
    // mean would read 3 dB lower.
    loud::Channels piece = sine(0.1, 10.0, 48000.0);
    // An amplitude of 0.1 reads 20 dB below full scale's -3.01, so -23.01, and 0.001 reads -63.01.
    // That is above the absolute gate of -70, so only the relative gate can remove it. The 0.0001
    // tone further down, at -83.01, falls to the absolute gate.
    const loud::Channels quiet = sine(0.001, 10.0, 48000.0);
    piece[0].insert(piece[0].end(), quiet[0].begin(), quiet[0].end());
    EXPECT_NEAR(loud::integrated(piece, 48000.0), -23.01, 0.1);
    // Below the absolute gate there is nothing to measure.
    EXPECT_EQ(loud::integrated(sine(0.0001, 2.0, 48000.0), 48000.0), loud::silence);
}

TEST(LoudnessMeter, ShortTermIsTheLoudestThreeSeconds) {
    // One second of full-scale tone in ten of silence fills a third of the
    // loudest window.
    loud::Channels piece = sine(1.0, 1.0, 48000.0);
    // Pads with zeros to ten seconds at 48000. One third of the window being tone costs 4.77 dB,
    // so about -7.78 is expected.
    piece[0].resize(480000);
    EXPECT_NEAR(loud::maxShortTerm(piece, 48000.0), -3.01 + 10.0 * std::log10(1.0 / 3.0), 0.1);
}

TEST(LoudnessMeter, MeasuresASoundShorterThanABlockOverItsLength) {
    // A tenth of a second is shorter than the meter's 400 ms block, yet must read as a long tone
    // does.
    EXPECT_NEAR(loud::integrated(sine(1.0, 0.1, 16000.0), 16000.0), -3.01, 0.1);
}

// ---- regeneration

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "audio_assets_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        // The overload with an error code doesn't throw, so a failed clean-up can't end the test
        // program from a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Two copies would both delete the same folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The sources come before the output folder here. Error output is thrown away, so a failure shows
// only as a result other than 0.
int runTool(const std::string& tool, const fs::path& sources, const fs::path& output) {
    const std::string command = "'" + (audioTools / tool).string() + "' '" + sources.string() + "' '" +
        output.string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorting here and in catalogueNames lets the two lists be
    // compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

// Works for both asset tables, since it needs only a file member. N is deduced from the array.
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
    // Comparing the names first catches a file too many or too few, which the loop over the fresh
    // files alone would not.
    ASSERT_EQ(filesIn(out.path()), catalogueNames(effects));
    for (const std::string& name : filesIn(out.path()))
        EXPECT_EQ(readFile(out.path() / name), readFile(dataDir / name)) << name << " differs from a fresh render";
}

// The comparison covers the Ogg framing as well as the sound, so the tool must write the same
// container bytes on each run.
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

// The input folder holds nothing but the broken file. The output folder is created empty, so
// anything found in it came from the tool.
TEST_P(AudioToolRefuses, ABrokenSourceAndWritesNothing) {
    ScratchDir in, out;
    std::ofstream(in.path() / GetParam().file) << GetParam().text;
    EXPECT_NE(runTool(GetParam().tool, in.path(), out.path()), 0);
    EXPECT_TRUE(filesIn(out.path()).empty());
}

// Several cases break a reference: track i plays a pattern q that was not defined, and track j has
// no instrument of that name. Others are well formed but ask for the impossible, such as a
// loudness of -20 from a layer with zero gain.
INSTANTIATE_TEST_SUITE_P(Sources, AudioToolRefuses, testing::Values(
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer wave=square loudness=3\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer wave=organ\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nlayer freq=12x\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nloudness -3\npeak -7\nlayer wave=square dur=0.05\n"},
    BrokenSource{"make_effects", "a.sfx", "length 0.1\nloudness -20\nlayer wave=square gain=0\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4 h4\ntrack i: p\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4\ntrack i: q\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/4\ntrack j: p\n"},
    BrokenSource{"make_music", "a.score", "instrument i wave=sine\npattern p: c4/0\ntrack i: p\n"},
    BrokenSource{"make_music", "a.score", "loudness 0\npeak -1\ninstrument i wave=sine\npattern p: c4/4\ntrack i: p\n"}));

}  // namespace
