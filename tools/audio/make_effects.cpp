// Renders every effect recipe (*.sfx) of a folder into NAME.raw in another:
// signed 16-bit big-endian mono at 16 000 Hz, the game's effect format.
//
//   make_effects SOURCE_DIR OUTPUT_DIR
#include "each_source.h"
#include "effect.h"
#include "pcm.h"

#include <stdexcept>
#include <vector>

namespace {

constexpr double effectRate = 16000.0;

void renderRecipe(const std::filesystem::path& recipe, const std::filesystem::path& output) {
    const audio::Effect effect = audio::readEffect(recipe.string());
    std::vector<float> samples;
    try {
        samples = audio::renderEffect(effect, effectRate);
    } catch (const std::exception& e) {
        throw std::runtime_error(recipe.string() + ": " + e.what());
    }
    audio::writeRawBigEndian(output.string(), audio::toPcm16(samples));
}

}  // namespace

int main(int argc, char** argv) {
    return audio::forEachSource(argc, argv, "make_effects", ".sfx", ".raw", renderRecipe);
}
