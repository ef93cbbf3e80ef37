// Stage section files: the text form of a whole section, its parameters,
// tile map and placed objects (data/stages/W-S-C.txt, format in
// data/stages/README.md), read into the in-memory form the catalogue writes
// into the world.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cells first..last of one map row hold one tile code.
struct TileRun {
    int row;
    int first;
    int last;
    int code;
    int line; // of the file, where the row is listed
};

// One field of one placed object: table_field[slot] = value.
struct FieldWrite {
    int* table_field;
    int slot;
    int value;
    int line; // of the file, where the placement is
};

struct StartPosition {
    int x;
    int y;
};

// The selection a file says it is (`section W-S-C`); whether the catalogue
// has it is for the one who plays the file to check.
struct DeclaredSection {
    int world;
    int stage;
    int section;
    int line;
};

// The section's parameters and table counters. An empty optional is a value
// the section leaves as the stage start set it.
struct SectionHeader {
    int scroll_limit = 0;
    std::optional<StartPosition> start;
    std::optional<StartPosition> entrance; // coming in by the castle's back entrance
    std::optional<StartPosition> drop_in;  // coming back down from the sky
    std::optional<int> colour;             // stagecolor
    std::optional<int> music;              // sound handle index for bgmchange
    int tco = 0, vek = 0, bco = 0, nco = 0;
    std::optional<int> srco;
};

struct SectionData {
    SectionHeader header;
    std::vector<TileRun> runs;
    std::vector<FieldWrite> writes;
};

struct ParseMistake {
    int line; // 1-based
    std::string reason;
};

// Every mistake of a file is found, in reading order; the ones past the
// first kMistakesKept are only counted. The missing header lines come last.
constexpr int kMistakesKept = 20;

struct SectionParse {
    SectionData data;     // empty when there is any mistake
    int error_line = 0;   // of the first mistake; 0 when the text is well formed
    std::string error;    // the first mistake's reason, empty when well formed
    std::vector<ParseMistake> mistakes;
    int mistake_count = 0; // kept or not
    // The file's `section` line, kept even when there are mistakes, so that
    // whoever plays the file can check it too; embedded files go by their names.
    std::optional<DeclaredSection> declared;
    int section_line = 0; // of the `section` line, well formed or not; 0 when none
    bool ok() const { return mistake_count == 0; }
};

SectionParse parse_section(std::string_view text);

// "data/stages/1-1-0.txt:12: reason"
std::string describe_parse_error(std::string_view section, const SectionParse& parse);

// The embedded section of that name ("W-S-C"), parsed on first use (of any:
// all are parsed at once, at start-up in the game); null
// when no file has that name or the file is malformed.
const SectionData* embedded_section(std::string_view section);

// A section read at run time, built from now on wherever the embedded file
// of that name was; one at a time, a new one replaces the last.
void stand_in_section(std::string_view section, SectionData data);
void drop_stand_in_section();
// What the catalogue builds for that name: the stand-in, or the embedded file.
const SectionData* section_to_build(std::string_view section);

// Where an object of a built section came from, so that a check on the
// world can point a level designer at the line to mend: the line that lists
// map row `row` (0 when the file has none), and the placement that wrote
// table_field[slot] (null when none did).
int row_line(const SectionData& section, int row);
const FieldWrite* placement_of(const SectionData& section, const int* table_field, int slot);

// The whole map (every cell, zeros included) into stagedate.
void write_section_map(const SectionData& section);
// The placed objects into their slots.
void place_section_objects(const SectionData& section);
