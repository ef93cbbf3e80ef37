// The stage catalogue. Entries are tested one after another, not as a chain
// of alternatives: an entry that changes stc lets a later one match, which
// is how the way back from the sky and the castle's back entrance work.
#include "stage_catalogue.h"

#include "game.h"
#include "main.h"
#include "stage_data.h"

namespace {

using enum EntryRule;
constexpr int K = kKeep;

// clang-format off
constexpr CatalogueEntry kCatalogue[] = {
//   W  S  sections     file     last  scroll  start           color music  tco vek srco bco nco  rule
    {1, 1, {0, K, K},   "1-1-0", 145, 360000,  K,     K,       K,    K,     7,  8,  K,   2,  0,  none},
    {1, 2, {0, K, K},   "1-2-0", 145, 0,       K,     K,       K,    100,   2,  3,  K,   0,  0,  none},
    {1, 2, {1, K, K},   "1-2-1", 157, 408000,  6000,  3000,    2,    103,   13, 16, 4,   3,  0,  none},
    {1, 2, {2, K, K},   "1-2-2", 145, 90000,   7500,  27000,   K,    100,   0,  2,  K,   1,  0,  none},
    {1, 3, {6, K, K},   nullptr, K,   K,       K,     K,       K,    K,     K,  K,  K,   K,  K,  go_to_section_0},
    {1, 3, {0, K, K},   "1-3-0", 146, 390000,  K,     K,       K,    100,   15, 5,  7,   5,  0,  return_from_sky},
    {1, 3, {1, K, K},   "1-3-1", 20,  0,       6000,  6000,    2,    103,   0,  0,  K,   0,  0,  leave_in_section_0},
    {1, 3, {5, K, K},   "1-3-5", 20,  0,       3000,  33000,   3,    104,   2,  1,  K,   0,  0,  mark_sky_visit},
    {1, 4, {0, K, K},   "1-4-0", 172, 440000,  12000, 6000,    4,    105,   18, 9,  2,   11, 3,  none},
    {2, 1, {0, K, K},   "2-1-0", 112, 272600,  5600,  32000,   1,    100,   22, 4,  K,   6,  0,  none},
    {2, 2, {0, K, K},   "2-2-0", 16,  0,       K,     K,       1,    100,   1,  4,  K,   0,  0,  none},
    {2, 2, {1, K, K},   "2-2-1", 135, 342200,  7500,  9000,    2,    103,   24, 8,  K,   11, 0,  none},
    {2, 2, {2, K, K},   "2-2-2", 35,  49300,   7500,  27000,   1,    100,   0,  0,  K,   12, 0,  none},
    {2, 3, {0, K, K},   "2-3-0", 123, 310300,  7500,  24000,   1,    100,   22, 1,  5,   0,  0,  none},
    {2, 4, {0, 10, 12}, "2-4-0", 37,  60900,   7500,  12000,   4,    105,   10, 3,  K,   2,  0,  castle_back_entrance},
    {2, 4, {1, K, K},   "2-4-1", 18,  5800,    4500,  33000,   4,    105,   6,  4,  K,   0,  0,  none},
    {2, 4, {2, K, K},   "2-4-2", 128, 316100,  4500,  33000,   4,    107,   16, 7,  21,  17, 0,  none},
    {3, 1, {0, K, K},   "3-1-0", 114, 269700,  5600,  32000,   5,    100,   6,  2,  0,   6,  0,  none},
};
// clang-format on

void set_if_given(int& target, int value) {
    if (value != kKeep) target = value;
}

void apply_parameters(const CatalogueEntry& entry) {
    scrollx = entry.scroll_limit;
    set_if_given(ma, entry.start_x);
    set_if_given(mb, entry.start_y);
    set_if_given(stagecolor, entry.color);
    if (entry.music != kKeep) bgmchange(oto[entry.music]);
}

void apply_counters(const CatalogueEntry& entry) {
    tco = entry.tco;
    vek = entry.vek;
    set_if_given(srco, entry.srco);
    bco = entry.bco;
    nco = entry.nco;
}

// Runs after the section is written, so it overrides the entry's start.
void apply_rule(const CatalogueEntry& entry, int selected_section) {
    switch (entry.rule) {
    case return_from_sky:
        if (stagepoint == 1) {
            stagepoint = 0;
            ma = 4500;
            mb = -3000; // above the top of the view: the hero falls in
            tyuukan = 0;
        }
        break;
    case leave_in_section_0: stc = 0; break;
    case mark_sky_visit: stagepoint = 1; break;
    case castle_back_entrance:
        if (selected_section == 10 || selected_section == 12) {
            ma = 19500;
            mb = 33000;
            stc = 0;
        }
        break;
    case none:
    case go_to_section_0: break;
    }
}

void run_entry(const CatalogueEntry& entry) {
    if (entry.rule == go_to_section_0) {
        stc = 0;
        return;
    }
    // A section whose file is missing or malformed builds nothing at all.
    if (const SectionData* section = embedded_section(entry.file)) build_entry(entry, *section);
}

} // namespace

void build_entry(const CatalogueEntry& entry, const SectionData& section) {
    const int selected_section = stc;
    write_section_map(section);
    apply_parameters(entry);
    place_section_objects(section);
    apply_counters(entry);
    apply_rule(entry, selected_section);
}

std::span<const CatalogueEntry> catalogue_entries() { return kCatalogue; }

bool entry_matches(const CatalogueEntry& entry, int world, int stage, int section) {
    if (entry.world != world || entry.stage != stage) return false;
    for (int candidate : entry.sections)
        if (candidate != kKeep && candidate == section) return true;
    return false;
}

void stagep() {
    for (const CatalogueEntry& entry : kCatalogue)
        if (entry_matches(entry, sta, stb, stc)) run_entry(entry);
}
