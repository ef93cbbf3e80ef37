// Renders every score (*.score) of a folder into NAME.ogg in another.
//
//   make_music SOURCE_DIR OUTPUT_DIR
#include "each_source.h"
#include "pcm.h"
#include "score.h"
#include "sequencer.h"

namespace {

void renderPiece(const std::filesystem::path& source, const std::filesystem::path& output) {
    const audio::Score score = audio::readScore(source.string());
    audio::writeOggVorbis(output.string(), audio::renderScore(score), score.rate, score.quality);
}

}  // namespace

int main(int argc, char** argv) {
    return audio::forEachSource(argc, argv, "make_music", ".score", ".ogg", renderPiece);
}
