// The stage catalogue: every section of the game in the order stagep tests
// them, with the parameters and table counters each sets. Maps and placed
// objects come from the section files (stage_data.h).
#pragma once

#include <span>

struct SectionData;

// What an entry does beyond writing its section.
enum class EntryRule {
    none,
    go_to_section_0,      // only stc = 0, so the next entry matches
    return_from_sky,      // with stagepoint = 1: drop in from above, midpoints forgotten
    leave_in_section_0,   // stc = 0 afterwards: a restart begins at the stage's start
    mark_sky_visit,       // stagepoint = 1
    castle_back_entrance, // stc 10 or 12: built as section 0 from its back entrance
};

constexpr int kKeep = -1; // a parameter or counter the entry leaves as it is

struct CatalogueEntry {
    int world;
    int stage;
    int sections[3];  // the stc values that select it; kKeep pads
    const char* file; // section file built, null for a rule-only entry
    int last_column;  // last map column with content
    int scroll_limit;
    int start_x, start_y; // kKeep both: the stage start's position stays
    int color;            // stagecolor, or kKeep
    int music;            // sound handle index for bgmchange, or kKeep
    int tco, vek, srco, bco, nco;
    EntryRule rule;
};

std::span<const CatalogueEntry> catalogue_entries();

bool entry_matches(const CatalogueEntry& entry, int world, int stage, int section);

// Writes the entry's section, parameters, counters and rule into the world.
void build_entry(const CatalogueEntry& entry, const SectionData& section);
