// The shared shape of the audio source files: one directive per logical
// line ("keyword the rest"), a word starting with '#' begins a comment, and a line that begins
// with white space continues the one before it.
#pragma once

#include <string>
#include <vector>

namespace audio {

struct Line {
    int number = 0;       // where the directive starts, for messages
    std::string keyword;
    std::string rest;
};

std::vector<Line> readLines(const std::string& path);

// "file:line: message", for errors that stop a tool.
std::string where(const std::string& path, const Line& line, const std::string& message);

}  // namespace audio
