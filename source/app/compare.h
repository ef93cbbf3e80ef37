// Two runs side by side: dumps (--dump-state) or hash lists (--hashes), read
// a line at a time, to the first update where they part.
#pragma once

#include <ostream>
#include <string>

// Prints "identical: N updates" and returns 0, or the first update that
// differs (every differing field when both files are dumps) and returns 1,
// also when one run ends first. An unreadable or malformed file gives
// "FILE:LINE: reason" on err and 2.
int compare_runs(const std::string& path_a, const std::string& path_b, std::ostream& out, std::ostream& err);
