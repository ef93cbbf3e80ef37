/*
 * Splits a text file into directives. Each physical line loses its comment first, then is skipped
 * if blank, appended to the previous directive if indented, or split into keyword and rest.
 */
#include "lines.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace audio {
namespace {

// '#' opens a comment only where a word starts, so sharps such as f#4 stay.
std::string withoutComment(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) return text.substr(0, i);
    return text;
}

}  // namespace

std::vector<Line> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Line> lines;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        text = withoutComment(text);
        // Skipped lines have already been counted, so the numbers in messages match the file.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        const bool continues = text[0] == ' ' || text[0] == '\t';
        // An indented line with nothing before it has no directive to continue and starts one
        // itself.
        if (continues && !lines.empty()) {
            lines.back().rest += " " + text;
            continue;
        }
        std::istringstream words(text);
        Line line;
        line.number = number;
        words >> line.keyword;
        std::getline(words, line.rest);
        // For a keyword that stands alone the search returns npos, and the erase simply leaves
        // rest empty.
        line.rest.erase(0, line.rest.find_first_not_of(" \t"));
        lines.push_back(line);
    }
    return lines;
}

std::string where(const std::string& path, const Line& line, const std::string& message) {
    return path + ":" + std::to_string(line.number) + ": " + message;
}

}  // namespace audio
