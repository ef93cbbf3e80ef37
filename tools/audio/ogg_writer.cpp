// Ogg Vorbis encoding for the music tool; the game itself only decodes.
#include "pcm.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace audio {
namespace {

// Any constant will do; what matters is that it never changes between runs.
constexpr int streamSerial = 0x50726174;
// Frames handed to the encoder at a time, which limits how much it must buffer between drains.
constexpr long chunkFrames = 1024;

class OggFile {
public:
    // The deleter is not called for a null pointer, so a failed open can throw without closing
    // anything.
    explicit OggFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
        if (!file_) throw std::runtime_error("cannot write " + path);
    }
    void write(const ogg_page& page) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file_.get());
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file_.get());
    }

private:
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
};

// Owns the libvorbis and libogg state of one stream. The calls have an order: headers first, then
// feed and drain in turn, then finish, one more drain and the flush.
class Encoder {
public:
    Encoder(int channels, int rate, float quality) {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, channels, rate, quality) != 0)
            throw std::runtime_error("vorbis encoder refused the settings");
        vorbis_comment_init(&comment_);
        // Each step builds on the one before: the analysis state needs the configured info, and
        // the block needs the analysis state.
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, streamSerial);
    }
    // Clears in the reverse order of setup, with the info last because the analysis state refers
    // to it.
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The C structs hold pointers to each other and to memory of their own, so a copy would free
    // the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void writeHeaders(OggFile& out) {
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
        // Vorbis fixes this order of the three header packets; a decoder needs them before any
        // audio.
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The first audio page must start on a page of its own.
        while (ogg_stream_flush(&stream_, &page_) != 0) out.write(page_);
    }

    // Samples go into one array per channel that the encoder lends out. Every channel must hold at
    // least from + frames samples, and frames must not be 0, since a write of length zero marks
    // the end of the stream.
    void feed(const std::vector<std::vector<float>>& channels, std::size_t from, long frames) {
        float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
        for (std::size_t c = 0; c < channels.size(); ++c)
            for (long i = 0; i < frames; ++i) buffer[c][i] = channels[c][from + static_cast<std::size_t>(i)];
        vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
    }

    // Without the final zero-length write the last block never leaves the encoder.
    void finish() { vorbis_analysis_wrote(&dsp_, 0); }

    // Takes every block that is ready, turns it into packets and packs these into pages. Only full
    // pages are written here; a partly filled one waits in the stream for later packets or for
    // flush.
    void drain(OggFile& out) {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page_) != 0) out.write(page_);
            }
        }
    }

    // Forces out the last page even though it is not full.
    void flush(OggFile& out) {
        while (ogg_stream_flush(&stream_, &page_) != 0) out.write(page_);
    }

private:
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    ogg_page page_;
};

}  // namespace

void writeOggVorbis(const std::string& path, const std::vector<std::vector<float>>& channels,
    int rate, float quality) {
    OggFile out(path);
    Encoder encoder(static_cast<int>(channels.size()), rate, quality);
    encoder.writeHeaders(out);
    // The first channel sets the length, so there must be at least one channel and none may be
    // shorter than it.
    const std::size_t frames = channels.front().size();
    // 2500 frames go in as 1024, 1024 and 452. The loop condition keeps the last chunk above zero,
    // so only finish can end the stream.
    for (std::size_t at = 0; at < frames; at += chunkFrames) {
        encoder.feed(channels, at, static_cast<long>(std::min<std::size_t>(chunkFrames, frames - at)));
        encoder.drain(out);
    }
    encoder.finish();
    encoder.drain(out);
    encoder.flush(out);
}

}  // namespace audio
