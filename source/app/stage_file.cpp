#include "stage_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/stage_catalogue.h"
#include "game/stage_data.h"
#include "printable.h"
#include "system.h"

namespace {

std::optional<SectionChoice> loaded;

// entry_with_file compares this text with the catalogue's file names, so the format has to match
// theirs.
std::string name_of(int world, int stage, int section) {
    return std::to_string(world) + "-" + std::to_string(stage) + "-" + std::to_string(section);
}

// A section file is a few kilobytes; a larger one is some other file.
constexpr std::size_t kLargestFile = 1 << 20;

bool read_whole(const std::string& path, std::string& text, std::string& reason) {
    const int problem = platform_read_small_file(path, kLargestFile, text);
    if (problem == EISDIR) reason = "is a folder, not a section file";
    else if (problem == EFBIG) reason = "larger than 1 MiB, so no section file";
    else if (problem) reason = std::string("cannot read the section file: ") + std::strerror(problem);
    return problem == 0;
}

// The catalogue's entry that builds this file, so that the file's own
// selection can be told apart from a name the game has no file for.
const CatalogueEntry* entry_with_file(const std::string& name) {
    // Entries without a file have a null pointer, which must be tested before the comparison.
    for (const CatalogueEntry& entry : catalogue_entries())
        if (entry.file && name == entry.file) return &entry;
    return nullptr;
}

std::string files_of_the_game() {
    std::string list;
    for (const CatalogueEntry& entry : catalogue_entries())
        if (entry.file) list += (list.empty() ? "" : " ") + std::string(entry.file);
    return list;
}

// Which embedded file the loaded one stands in for: the file's `section`
// line and --stage have to agree on it. Mistakes are added to `parse`.
// A file without either is the section its own name gives, when `by_name`
// is set and the name is W-S-C.txt of a section with a file.
std::string stood_in_file(SectionParse& parse, const SectionChoice* stage_option, const std::string& path,
                          bool by_name) {
    auto mistake = [&parse](int line, std::string reason) {
        if (parse.mistakes.size() < std::size_t(kMistakesKept)) parse.mistakes.push_back({line, std::move(reason)});
        ++parse.mistake_count;
        return std::string();
    };
    std::string option_file;
    if (stage_option) {
        const char* file = section_file_for(stage_option->world, stage_option->stage, stage_option->section);
        if (!file) return mistake(1, "--stage " + stage_option->name() + " builds no section file");
        option_file = file;
    }
    if (!parse.declared) {
        if (stage_option || parse.section_line) return option_file; // a bad line is a mistake already
        const std::filesystem::path file(path);
        if (by_name && file.extension() == ".txt" && entry_with_file(file.stem().string())) return file.stem().string();
        return mistake(1, std::string("no 'section' line: say which section the file is (such as 'section 1-2-1'), ") +
                              (by_name ? "or name the file after it (such as 1-2-1.txt)" : "or give --stage"));
    }
    const DeclaredSection& d = *parse.declared;
    const std::string declared = name_of(d.world, d.stage, d.section);
    if (!entry_with_file(declared))
        return mistake(d.line, "section " + declared + " has no file in the game to stand in for (" +
                                   files_of_the_game() + ")");
    if (stage_option && option_file != declared)
        return mistake(d.line, "the file is section " + declared + ", but --stage " + stage_option->name() +
                                   " plays section " + option_file);
    return declared;
}

void report(const std::string& path, const SectionParse& parse, std::vector<std::string>& errors) {
    for (const ParseMistake& m : parse.mistakes)
        errors.push_back(printable_path(path) + ":" + std::to_string(m.line) + ": " + m.reason);
    if (const int more = parse.mistake_count - int(parse.mistakes.size()); more > 0)
        errors.push_back(printable_path(path) + ": and " + std::to_string(more) + " more mistake" + (more == 1 ? "" : "s"));
}

} // namespace

std::string SectionChoice::name() const { return name_of(world, stage, section); }

namespace {
// The file read, parsed and placed: the section file it stands in for.
bool read_section_file(const std::string& path, const SectionChoice* stage_option, bool by_name,
                       std::string& section_file, SectionData& data, std::vector<std::string>& errors) {
    errors.clear();
    std::string text, reason;
    if (!read_whole(path, text, reason)) {
        errors.push_back(printable_path(path) + ": " + reason);
        return false;
    }
    SectionParse parse = parse_section(text);
    section_file = stood_in_file(parse, stage_option, path, by_name);
    if (!parse.ok()) {
        report(path, parse, errors);
        return false;
    }
    data = std::move(parse.data);
    return true;
}
} // namespace

bool load_stage_file(const std::string& path, const SectionChoice* stage_option, SectionChoice& start,
                     std::vector<std::string>& errors) {
    std::string file;
    SectionData data;
    if (!read_section_file(path, stage_option, false, file, data, errors)) return false;
    const CatalogueEntry* entry = entry_with_file(file);
    stand_in_section(file, std::move(data));
    loaded = SectionChoice{entry->world, entry->stage, entry->sections[0]};
    start = stage_option ? *stage_option : *loaded;
    return true;
}

bool load_stage_file(const std::string& path, std::vector<std::string>& errors) {
    SectionChoice start;
    return load_stage_file(path, nullptr, start, errors);
}

bool read_stage_file(const std::string& path, std::string& section_file, SectionData& data,
                     std::vector<std::string>& errors) {
    return read_section_file(path, nullptr, true, section_file, data, errors);
}

std::optional<SectionChoice> stage_file_section() { return loaded; }

void unload_stage_file() {
    drop_stand_in_section();
    loaded.reset();
}
