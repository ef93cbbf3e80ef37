// Renders every score (*.score) of a folder into NAME.ogg in another.
//
//   make_music SOURCE_DIR OUTPUT_DIR
#include "each_source.h"
#include "pcm.h"
#include "score.h"
#include "sequencer.h"

#include <stdexcept>
#include <vector>

namespace {

void renderPiece(const std::filesystem::path& source, const std::filesystem::path& output) {
    const audio::Score score = audio::readScore(source.string());
    std::vector<std::vector<float>> channels;
    try {
        channels = audio::renderScore(score);
    } catch (const std::exception& e) {
        throw std::runtime_error(source.string() + ": " + e.what());
    }
    audio::writeOggVorbis(output.string(), channels, score.rate, score.quality);
}

}  // namespace

int main(int argc, char** argv) {
    return audio::forEachSource(argc, argv, "make_music", ".score", ".ogg", renderPiece);
}
