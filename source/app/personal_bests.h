// The player's personal bests, one record per category, kept in
// $XDG_DATA_HOME/pratfall/splits.json (else ~/.local/share/pratfall/...).
// Replaced whole at each change; a file that does not read as one is
// reported and set aside under another name, never lost.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "splits.h"

struct BestRecord {
    long final = -1;                  // the best finished time, updates; -1 none
    std::vector<Split> splits;        // that run's splits
    std::vector<long> best_segments;  // the best time of each segment, any run
};
using PersonalBests = std::map<std::string, BestRecord>; // by category

// "" when neither variable gives an absolute folder.
std::string personal_bests_default_path();

// Reads the file into bests (empty when it does not exist). A file that is
// damaged is renamed to PATH.damaged (or .damaged.N, the first name free),
// and note says what was wrong and where it went; bests are then empty.
// False only when a damaged file could not be moved (note says why): the
// caller then keeps the file and saves nothing over it.
bool personal_bests_load(const std::string& path, PersonalBests& bests, std::string& note);
bool personal_bests_save(const std::string& path, const PersonalBests& bests, std::string& error);
std::string personal_bests_text(const PersonalBests& bests);
// false when the text is not such a file, with the reason.
bool personal_bests_parse(const std::string& text, PersonalBests& bests, std::string& reason);

// What a split shows beside its time.
enum class SplitMark { none, ahead, behind, gold };
struct SplitVerdict {
    long delta = 0;          // against the best run's split, updates
    bool has_delta = false;
    SplitMark mark = SplitMark::none;
};

// The split just made (the last of run.splits) against the bests, then the
// bests brought up to date with it: best segments, the category's final
// when the run finished it faster, and the world's time ("world W") when a
// run from the title has just played a whole world. True when bests changed.
bool personal_bests_take_split(PersonalBests& bests, const SplitRun& run, SplitVerdict& verdict);
