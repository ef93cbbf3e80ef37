// The stage catalogue. Entries are tested one after another, not as a chain
// of alternatives: an entry that changes stc lets a later one match, which
// is how the way back from the sky and the castle's back entrance work.
#include "stage_catalogue.h"

#include <algorithm>

#include "game.h"
#include "main.h"
#include "stage_data.h"

namespace {

using enum EntryRule;
constexpr int K = kKeep;

// Order matters here. The 1-3-6 row stands above 1-3-0 because it sets stc to 0 and relies on the
// next row to match. The 1-3-1 row stands below 1-3-0 for the opposite reason: it also ends with
// stc at 0, and 1-3-0 would otherwise be built over it.
constexpr CatalogueEntry kCatalogue[] = {
    {1, 1, {0, K, K},   "1-1-0", none},
    {1, 2, {0, K, K},   "1-2-0", none},
    {1, 2, {1, K, K},   "1-2-1", none},
    {1, 2, {2, K, K},   "1-2-2", none},
    {1, 3, {6, K, K},   nullptr, go_to_section_0},
    {1, 3, {0, K, K},   "1-3-0", return_from_sky},
    {1, 3, {1, K, K},   "1-3-1", leave_in_section_0},
    {1, 3, {5, K, K},   "1-3-5", mark_sky_visit},
    {1, 4, {0, K, K},   "1-4-0", none},
    {2, 1, {0, K, K},   "2-1-0", none},
    {2, 2, {0, K, K},   "2-2-0", none},
    {2, 2, {1, K, K},   "2-2-1", none},
    {2, 2, {2, K, K},   "2-2-2", none},
    {2, 3, {0, K, K},   "2-3-0", none},
    {2, 4, {0, 10, 12}, "2-4-0", castle_back_entrance},
    {2, 4, {1, K, K},   "2-4-1", none},
    {2, 4, {2, K, K},   "2-4-2", none},
    {3, 1, {0, K, K},   "3-1-0", none},
};

void set_if_given(int& target, std::optional<int> value) {
    if (value) target = *value;
}

// Without a position, ma and mb keep what was set before, which under stage_build is 5600 and
// 32000.
void start_at(std::optional<StartPosition> position) {
    if (!position) return;
    ma = position->x;
    mb = position->y;
}

void apply_parameters(const SectionHeader& header) {
    scrollx = header.scroll_limit;
    start_at(header.start);
    set_if_given(stagecolor, header.colour);
    if (header.music) bgmchange(oto[*header.music]);
}

// These must be in place before tile_pass runs: with vek=3 the map's first trap goes into slot 3,
// leaving placements in slots 0 to 2 untouched.
void apply_counters(const SectionHeader& header) {
    tco = header.tco;
    vek = header.vek;
    set_if_given(srco, header.srco);
    bco = header.bco;
    nco = header.nco;
}

// Runs after the section is written, so it overrides the section's start.
void apply_rule(EntryRule rule, const SectionHeader& header, int selected_section) {
    switch (rule) {
    case return_from_sky:
        if (stagepoint == 1) {
            stagepoint = 0;
            start_at(header.drop_in);
            // stage() looks at tyuukan after stagep returns; a count left here would let
            // midpoint_restart overwrite the drop-in position.
            tyuukan = 0;
        }
        break;
    case leave_in_section_0: stc = 0; break;
    case mark_sky_visit: stagepoint = 1; break;
    case castle_back_entrance:
        if (selected_section == 10 || selected_section == 12) {
            start_at(header.entrance);
            stc = 0;
        }
        break;
    case none:
    case go_to_section_0: break;
    }
}

void run_entry(const CatalogueEntry& entry) {
    // This rule has to return early, since its entry has a null file and section_to_build needs a
    // real name.
    if (entry.rule == go_to_section_0) {
        stc = 0;
        return;
    }
    // A section whose file is missing or malformed builds nothing at all.
    if (const SectionData* section = section_to_build(entry.file)) build_entry(entry, *section);
}

} // namespace

void build_entry(const CatalogueEntry& entry, const SectionData& section) {
    // Taken before the rule runs, because apply_rule may change stc and still has to tell 10 and
    // 12 from 0.
    const int selected_section = stc;
    write_section_map(section);
    apply_parameters(section.header);
    place_section_objects(section);
    apply_counters(section.header);
    apply_rule(entry.rule, section.header, selected_section);
}

std::span<const CatalogueEntry> catalogue_entries() { return kCatalogue; }

std::vector<StageName> catalogue_stages() {
    std::vector<StageName> stages;
    for (const CatalogueEntry& entry : kCatalogue) {
        const StageName name{entry.world, entry.stage};
        if (entry.file && std::find(stages.begin(), stages.end(), name) == stages.end()) stages.push_back(name);
    }
    return stages;
}

bool entry_matches(const CatalogueEntry& entry, int world, int stage, int section) {
    if (entry.world != world || entry.stage != stage) return false;
    // The kKeep test stops a section of -1 from matching the padding.
    for (int candidate : entry.sections)
        if (candidate != kKeep && candidate == section) return true;
    return false;
}

// Follows the table as stagep does but changes a local copy of the section, so asking has no
// effect on the world. For 1-3-6 the first match has no file and sets section to 0, and the
// following entry gives "1-3-0".
const char* section_file_for(int world, int stage, int section) {
    for (const CatalogueEntry& entry : kCatalogue) {
        if (!entry_matches(entry, world, stage, section)) continue;
        if (entry.file) return entry.file;
        if (entry.rule == go_to_section_0) section = 0;
    }
    return nullptr;
}

// stc is read afresh for each entry, so a rule that changes it affects the rest of the loop.
void stagep() {
    for (const CatalogueEntry& entry : kCatalogue)
        if (entry_matches(entry, sta, stb, stc)) run_entry(entry);
}
