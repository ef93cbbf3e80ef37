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

struct SectionParse {
    SectionData data;
    int error_line = 0;   // 1-based; 0 when the text is well formed
    std::string error;    // the reason, empty when well formed
    bool ok() const { return error_line == 0; }
};

SectionParse parse_section(std::string_view text);

// "data/stages/1-1-0.txt:12: reason"
std::string describe_parse_error(std::string_view section, const SectionParse& parse);

// The embedded section of that name ("W-S-C"), parsed on first use; null
// when no file has that name or the file is malformed.
const SectionData* embedded_section(std::string_view section);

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
