// A stage section played from a text file at run time (--stage-file): read
// whole and checked before anything runs, then built by the catalogue in
// place of the embedded file of the section it declares, at every build of
// that selection (the first one, a restart after a death, a way back in).
#pragma once

#include <optional>
#include <string>
#include <vector>

// A selection of the catalogue, as --stage names it.
struct SectionChoice {
    int world = 0, stage = 0, section = 0;
    std::string name() const; // "W-S-C"
};

// Reads the section file at `path`. The file says which section it is with
// its `section W-S-C` line. On success the catalogue builds the file from now
// on wherever it built that section's embedded file, and true is returned.
// On any mistake nothing changes, false is returned and `errors` holds one
// "FILE:LINE: reason" line per mistake, at most 20 and then a line that
// says how many more there are.
bool load_stage_file(const std::string& path, std::vector<std::string>& errors);

// As above, with the selection --stage gives (null when none): a file
// without a `section` line takes the place of the section that selection
// builds, and a file whose line names another section is refused. `start`
// is the selection the run starts in: --stage's, or the file's own.
bool load_stage_file(const std::string& path, const SectionChoice* stage_option, SectionChoice& start,
                     std::vector<std::string>& errors);

struct SectionData;
// Reads and checks the file as load_stage_file does, without standing it
// in: `section_file` is the section it is ("1-2-1"), by its `section` line
// or, without one, by its own name (1-2-1.txt).
bool read_stage_file(const std::string& path, std::string& section_file, SectionData& data,
                     std::vector<std::string>& errors);

// The section the loaded file stands in for, when one is loaded.
std::optional<SectionChoice> stage_file_section();

// The embedded sections again: no file stands in for any.
void unload_stage_file();
