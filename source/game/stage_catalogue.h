// The stage catalogue: which section file each selection builds, in the
// order stagep tests them, and the rules that go beyond building it. All a
// section sets, parameters and counters included, comes from its file
// (stage_data.h).
#pragma once

#include <span>
#include <vector>

struct SectionData;

// What an entry does beyond writing its section.
enum class EntryRule {
    none,
    go_to_section_0,      // only stc = 0, so the next entry matches
    return_from_sky,      // with stagepoint = 1: start at the drop-in, midpoints forgotten
    leave_in_section_0,   // stc = 0 afterwards: a restart begins at the stage's start
    mark_sky_visit,       // stagepoint = 1
    castle_back_entrance, // stc 10 or 12: built as section 0, started at its entrance
};

constexpr int kKeep = -1; // pads the selecting sections

struct CatalogueEntry {
    int world;
    int stage;
    int sections[3];  // the stc values that select it; kKeep pads
    const char* file; // section file built, null for a rule-only entry
    EntryRule rule;
};

std::span<const CatalogueEntry> catalogue_entries();

struct StageName {
    int world, stage;
    bool operator==(const StageName&) const = default;
};
// Every stage the catalogue has a section for, each once, in its order.
std::vector<StageName> catalogue_stages();

bool entry_matches(const CatalogueEntry& entry, int world, int stage, int section);

// The section file a selection builds ("1-3-0" for 1-3-6, "2-4-0" for
// 2-4-10), following the entries that only change the section; null when
// it builds none.
const char* section_file_for(int world, int stage, int section);

// Writes the section (map, parameters, placements, counters) and the entry's
// rule into the world.
void build_entry(const CatalogueEntry& entry, const SectionData& section);
