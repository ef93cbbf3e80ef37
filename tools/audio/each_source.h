// The common frame of the audio tools: "TOOL SOURCE_DIR OUTPUT_DIR", and one
// output file rendered for every source file of the tool's kind, in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace audio {

using RenderSource = std::function<void(const std::filesystem::path& source, const std::filesystem::path& output)>;

// Returns the process exit status: 0 done, 1 a source or output failed, 2 bad usage.
int forEachSource(int argc, char** argv, const std::string& tool, const std::string& sourceExtension,
    const std::string& outputExtension, const RenderSource& render);

}  // namespace audio
