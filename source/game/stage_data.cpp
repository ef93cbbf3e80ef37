// Reading stage section files. Mistakes are reported with their line so that
// a level designer can mend them, all of them at once; the game itself never
// sees a malformed section, it just builds nothing for it. A section that got
// past the reader has every parameter it needs, and every number in it lies
// within a range the game handles: positions far enough from the int limits
// that the passes can add sizes and speeds to them, kinds that are codes.
#include "stage_data.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "game.h"
#include "kinds.h"
#include "main.h"
#include "printable.h"
#include "stage_files.h"

namespace {

constexpr int kLastColumn = 1000; // columns past this one are never built
constexpr int kMaxCode = 255;     // the tile pass treats larger codes as empty
constexpr int kMaxX = 2900000;    // the right edge of column 1000, in units
constexpr int kMaxY = 48000;      // the bottom of the view; as far above it may start
constexpr int kLastColour = 5;
constexpr int kLastSound = 150;   // oto[0] is the music playing, not a sound
constexpr int kFar = 9000000;     // as far off as the reset parks a slot
constexpr int kMaxSize = 1000000; // a size or a speed: ten screens
constexpr int kMaxKind = 9999;    // kinds and variants are codes, not amounts
constexpr int kMaxWorld = 99;     // of a declared section, each part

// Both ends are included.
struct Range {
    int low;
    int high;
    bool holds(int value) const { return value >= low && value <= high; }
    std::string text() const { return std::to_string(low) + "-" + std::to_string(high); }
};

// A table counter is the next slot the map fills; at the table's size it is
// full and the map starts over at slot 0. Blocks are made by the routine
// play uses too, which takes its counter as it is: that one stops short.
struct Counter {
    const char* name;
    Range range;
    // When true, a counters line without this name is a mistake; when false, the header's optional
    // simply stays empty.
    bool required;
};

const Counter kCounters[] = {
    {"tco", {0, T_BLOCK - 1}, true}, {"vek", {0, T_TRAP}, true},   {"srco", {0, T_LIFT}, false},
    {"bco", {0, T_SPAWN}, true}, {"nco", {0, T_SCENERY}, true},
};

// Expects a name already found in kCounters. The null result then means srco and nothing else, and
// the caller stores that value in the header's optional.
int* counter_field(SectionHeader& header, std::string_view name) {
    if (name == "tco") return &header.tco;
    if (name == "vek") return &header.vek;
    if (name == "bco") return &header.bco;
    if (name == "nco") return &header.nco;
    return nullptr; // srco, which a section may leave as it is
}

struct Field {
    const char* name;
    // Points at the game's own table, so a parsed write can later go straight to table_field[slot]
    // without looking the name up again.
    int* array;
    Range range;
};

constexpr Range kPosition{-kFar, kFar};
constexpr Range kSize{-kMaxSize, kMaxSize};
constexpr Range kKind{0, kMaxKind};

// A kind a placement names must be one the game has, and its variant, when
// the line names one too, one the kind tells apart (kinds.h).
struct KindCheck {
    const char* kind_field;
    const char* what; // "block kind"
    bool (*known)(int kind);
    const char* variant_field = nullptr;
    bool (*variant_known)(int kind, int variant) = nullptr;
};

struct PlacementTable {
    const char* name;
    int slots;
    std::vector<Field> fields;
    std::vector<KindCheck> kinds;
};

// The values the test accepts, as "1-8, 10-19, 100".
std::string accepted(const std::function<bool(int)>& known) {
    std::string list;
    for (int v = 0; v <= kMaxKind; ++v) {
        if (!known(v)) continue;
        int last = v;
        while (last < kMaxKind && known(last + 1)) ++last;
        list += (list.empty() ? "" : ", ") + std::to_string(v) + (last > v ? "-" + std::to_string(last) : "");
        v = last;
    }
    return list;
}

const std::vector<PlacementTable>& placement_tables() {
    static const std::vector<PlacementTable> tables = {
        {"block", T_BLOCK,
         {{"ta", ta, kPosition}, {"tb", tb, kPosition}, {"ttype", ttype, kKind},
          {"txtype", txtype, kKind}},
         {{"ttype", "block kind", block_kind_known, "txtype", block_variant_known}}},
        {"trap", T_TRAP,
         {{"sa", sa, kPosition}, {"sb", sb, kPosition}, {"sc", sc, kSize}, {"sd", sd, kSize},
          {"stype", stype, kKind}, {"sxtype", sxtype, kKind}, {"sgtype", sgtype, kKind}},
         {{"stype", "trap kind", trap_kind_known, "sxtype", trap_variant_known}}},
        {"lift", T_LIFT,
         {{"sra", sra, kPosition}, {"srb", srb, kPosition}, {"src", src, kSize},
          {"sre", sre, kSize}, {"srtype", srtype, kKind}, {"sracttype", sracttype, kKind},
          {"srsp", srsp, kKind}},
         {{"srtype", "lift surface", lift_surface_known},
          {"sracttype", "lift motion", lift_motion_known},
          {"srsp", "lift special", lift_special_known}}},
        {"spawner", T_SPAWN,
         {{"ba", ba, kPosition}, {"bb", bb, kPosition}, {"btype", btype, kKind},
          {"bxtype", bxtype, kKind}},
         {{"btype", "enemy kind", enemy_kind_known}}},
        {"scenery", T_SCENERY, {{"na", na, kPosition}, {"nb", nb, kPosition}, {"ntype", ntype, kKind}},
         {{"ntype", "scenery kind", scenery_kind_known}}},
    };
    return tables;
}

// The words are views into the line, not copies, so the text being parsed has to outlive them.
// Counting \r as a blank lets files with Windows line ends read the same as others.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r", pos);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

bool parse_int(std::string_view word, int& value) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    // from_chars accepts a leading minus but no plus sign or blank, and reports a number too large
    // for int as an error. Comparing ptr with end turns away words with something left over, such
    // as "12a".
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// "first-last" or a single "column".
bool parse_columns(std::string_view columns, int& first, int& last) {
    // The search starts at the second character so that a leading minus is taken as a sign.
    // "12-15" gives 12 and 15, "7" gives 7 twice, and "-3" is read as column -3, which the range
    // check then refuses with a fitting message.
    const std::size_t dash = columns.find('-', 1);
    if (dash == std::string_view::npos) return parse_int(columns, first) && parse_int(columns, last);
    return parse_int(columns.substr(0, dash), first) && parse_int(columns.substr(dash + 1), last);
}

// A word of the file as a message shows it, quoted (printable.h), so that
// no byte of a broken file can hide or flood the message.
std::string quoted(std::string_view word) { return "'" + printable_token(word) + "'"; }

// "W-S-C", each part a whole number from 0.
bool parse_selection(std::string_view word, DeclaredSection& declared) {
    int* parts[] = {&declared.world, &declared.stage, &declared.section};
    for (int k = 0; k < 3; ++k) {
        // The last part takes the whole rest of the word, so "1-2-3-4" fails when "3-4" is parsed
        // as a number. A minus at the front gives an empty first part, which parse_int refuses
        // too.
        const std::size_t dash = k < 2 ? word.find('-') : word.size();
        if (dash == std::string_view::npos || !parse_int(word.substr(0, dash), *parts[k]) ||
            *parts[k] < 0 || *parts[k] > kMaxWorld)
            return false;
        // After the last part dash + 1 lies one past the end, where substr would throw; min holds
        // it at the end. For "1-2-1" the word shrinks to "2-1", then "1", then nothing.
        word = word.substr(std::min(dash + 1, word.size()));
    }
    return true;
}

// Parses one file line by line. The first mistake of a line ends that line;
// the next line is read as if the bad one were not there.
class SectionReader {
  public:
    // Good for one text per reader: the sets of rows, slots and header lines are not cleared, and
    // the result is moved out at the end.
    SectionParse read(std::string_view text) {
        int number = 0;
        std::size_t pos = 0;
        // The <= lets an empty text count as one empty line, and a text that ends in a newline get
        // a last empty line; read_line ignores both.
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++number;
            line_failed_ = false;
            read_line(text.substr(pos, end - pos), number);
            pos = end + 1;
        }
        const std::pair<const char*, const char*> required[] = {
            {"scroll", "scroll limit"}, {"counters", "table counters"}};
        for (const auto& [kind, what] : required)
            if (!header_lines_.count(kind))
                fail(1, std::string("no '") + kind + "' line: every section gives its " + what);
        // One mistake anywhere empties the data, so the reading methods may leave half-read values
        // behind after a fail.
        if (!result_.ok()) result_.data = {};
        return std::move(result_);
    }

  private:
    SectionParse result_;
    // Reset by read for each line and set by fail. The loops over a line's words test it, which is
    // what ends a line at its first mistake.
    bool line_failed_ = false;
    std::set<int> rows_seen_;
    std::set<std::pair<const PlacementTable*, int>> slots_seen_;
    std::map<std::string, int, std::less<>> header_lines_; // line of each header field

    // The first mistake is also kept apart as error and error_line, for describe_parse_error. The
    // count goes on after the list is full, and ok() relies on the count, not on the list.
    void fail(int line, std::string reason) {
        line_failed_ = true;
        if (result_.mistake_count++ == 0) {
            result_.error_line = line;
            result_.error = reason;
        }
        if (result_.mistakes.size() < kMistakesKept) result_.mistakes.push_back({line, std::move(reason)});
    }

    void read_line(std::string_view line, int number) {
        // Everything from a # on is a remark. Without one, find gives npos and substr keeps the
        // whole line.
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words = split_words(line);
        if (words.empty()) return;
        if (words[0] == "row") {
            read_row(words, number);
            return;
        }
        if (read_header(words, number)) return;
        for (const PlacementTable& table : placement_tables())
            if (words[0] == table.name) {
                read_placement(table, words, number);
                return;
            }
        fail(number, "unknown line kind " + quoted(words[0]) +
                         " (expected section, scroll, start, entrance, drop-in, colour, music, "
                         "counters, row, block, trap, lift, spawner or scenery)");
    }

    // False when the line is not a header line at all.
    bool read_header(const std::vector<std::string_view>& words, int number) {
        SectionHeader& header = result_.data.header;
        const std::string_view kind = words[0];
        // Three kinds share one format, so the kind just picks which optional read_position fills.
        // Null means the line is not a position, and is tested again when choosing the reader
        // below.
        std::optional<StartPosition>* position = kind == "start"      ? &header.start
                                                 : kind == "entrance" ? &header.entrance
                                                 : kind == "drop-in"  ? &header.drop_in
                                                                      : nullptr;
        const bool known = position || kind == "scroll" || kind == "colour" || kind == "music" ||
                           kind == "counters" || kind == "section";
        if (!known) return false;
        // The kind is recorded before its values are read, so a second line counts as a repeat
        // even if the first was malformed. emplace leaves the earlier entry alone, which is how
        // the message can name the first line.
        const auto [first, fresh] = header_lines_.emplace(std::string(kind), number);
        if (!fresh) {
            fail(number, std::string(kind) + " given twice (first on line " +
                             std::to_string(first->second) + ")");
            return true;
        }
        if (kind == "counters")
            read_counters(words, number);
        else if (kind == "section")
            read_section(words, number);
        else if (position)
            read_position(*position, words, number);
        else if (kind == "scroll")
            header.scroll_limit = read_number(words, {0, kMaxX}, number);
        else if (kind == "colour")
            header.colour = read_number(words, {1, kLastColour}, number);
        else
            header.music = read_number(words, {1, kLastSound}, number);
        return true;
    }

    // The single whole number of a header line; a mistake is failed and read as 0.
    int read_number(const std::vector<std::string_view>& words, Range range, int number) {
        int value = 0;
        if (words.size() != 2 || !parse_int(words[1], value))
            fail(number, std::string(words[0]) + " needs one whole number");
        else if (!range.holds(value))
            fail(number, std::string(words[0]) + " " + std::to_string(value) + " outside " +
                             range.text());
        // After a fail the value still goes into the header, even one out of range; that does no
        // harm because read empties the data.
        return value;
    }

    void read_section(const std::vector<std::string_view>& words, int number) {
        DeclaredSection declared{0, 0, 0, number};
        // Set before parsing, so that a malformed section line can still be pointed at. The
        // declared section itself is stored only once it has parsed, as parse_selection may fill
        // some parts before it fails.
        result_.section_line = number;
        if (words.size() != 2 || !parse_selection(words[1], declared)) {
            fail(number, "section needs the section it is, as world-stage-section (such as 1-2-1)");
            return;
        }
        result_.declared = declared;
    }

    void read_position(std::optional<StartPosition>& position,
                       const std::vector<std::string_view>& words, int number) {
        StartPosition at{0, 0};
        if (words.size() != 3 || !parse_int(words[1], at.x) || !parse_int(words[2], at.y)) {
            fail(number, std::string(words[0]) + " needs x and y, whole numbers");
            return;
        }
        // y may be negative, for a start above the view; x may not.
        const Range xs{0, kMaxX}, ys{-kMaxY, kMaxY};
        if (!xs.holds(at.x) || !ys.holds(at.y)) {
            fail(number, std::string(words[0]) + " " + std::to_string(at.x) + " " +
                             std::to_string(at.y) + " outside x " + xs.text() + ", y " + ys.text());
            return;
        }
        position = at;
    }

    void read_counters(const std::vector<std::string_view>& words, int number) {
        SectionHeader& header = result_.data.header;
        std::set<std::string_view> named;
        // The order of the tests below matters: the name must be known before it goes into named,
        // and the value parsed before its range is checked. For "vek=5" the name is "vek", the
        // value 5, and it lands in header.vek.
        for (std::size_t w = 1; w < words.size() && !line_failed_; ++w) {
            const std::size_t equals = words[w].find('=');
            const std::string_view name = words[w].substr(0, equals);
            const Counter* counter = nullptr;
            for (const Counter& candidate : kCounters)
                if (name == candidate.name) counter = &candidate;
            int value = 0;
            if (equals == std::string_view::npos)
                fail(number, "counter " + quoted(words[w]) + " is not name=value");
            else if (!counter)
                fail(number, "no counter " + quoted(name) + " (tco, vek, srco, bco, nco)");
            else if (!named.insert(name).second)
                fail(number, "counter " + quoted(name) + " named twice");
            else if (!parse_int(words[w].substr(equals + 1), value))
                fail(number, "counter " + quoted(name) + " needs a whole number, not " +
                                 quoted(words[w].substr(equals + 1)));
            else if (!counter->range.holds(value))
                fail(number, "counter " + quoted(name) + " " + std::to_string(value) +
                                 " outside " + counter->range.text());
            else if (int* field = counter_field(header, name))
                *field = value;
            else
                header.srco = value;
        }
        // Skipped once the line has failed, since the words after the mistake were not read and
        // their counters would wrongly be called missing. Of several missing ones, the first is
        // reported.
        for (const Counter& counter : kCounters)
            if (!line_failed_ && counter.required && !named.count(counter.name))
                fail(number, std::string("counters has no ") + counter.name);
    }

    void read_row(const std::vector<std::string_view>& words, int number) {
        int row = 0;
        if (words.size() < 2 || !parse_int(words[1], row)) {
            fail(number, "row needs its number");
            return;
        }
        if (row < 0 || row >= MAP_ROWS) {
            fail(number, "row " + std::to_string(row) + " outside 0-16");
            return;
        }
        // Noted before the runs are read, so a row has to be given on one line. A row line with a
        // number and no runs is accepted and leaves the row empty.
        if (!rows_seen_.insert(row).second) {
            fail(number, "row " + std::to_string(row) + " listed twice");
            return;
        }
        // Shared by the runs of this one row, to catch two of them claiming the same column.
        std::bitset<kLastColumn + 1> filled;
        for (std::size_t w = 2; w < words.size() && !line_failed_; ++w)
            read_run(row, words[w], filled, number);
    }

    void read_run(int row, std::string_view word, std::bitset<kLastColumn + 1>& filled, int number) {
        const std::size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            fail(number, "run " + quoted(word) + " is not first-last:code or column:code");
            return;
        }
        // For "12-15:1" the text before the colon gives first 12 and last 15, and the text after
        // it gives code 1. A single column such as "7:1" becomes a run from 7 to 7.
        TileRun run{row, 0, 0, 0, number};
        if (!parse_columns(word.substr(0, colon), run.first, run.last) ||
            !parse_int(word.substr(colon + 1), run.code)) {
            fail(number, "run " + quoted(word) + " is not first-last:code or column:code");
            return;
        }
        check_and_add_run(run, word, filled, number);
    }

    void check_and_add_run(const TileRun& run, std::string_view word,
                           std::bitset<kLastColumn + 1>& filled, int number) {
        if (run.first < 0 || run.last > kLastColumn) {
            fail(number, "run " + quoted(word) + " reaches outside columns 0-1000");
            return;
        }
        if (run.first > run.last) {
            fail(number, "run " + quoted(word) + " ends before it starts");
            return;
        }
        if (run.code < 1 || run.code > kMaxCode) {
            fail(number, "run " + quoted(word) + " has a code outside 1-255");
            return;
        }
        if (const int kind = tile_spawner_kind(run.code); kind >= 0 && !enemy_kind_known(kind)) {
            fail(number, "run " + quoted(word) + " makes spawners of enemy kind " + std::to_string(kind) +
                             ", which the game does not have");
            return;
        }
        if (const int kind = tile_scenery_kind(run.code); kind >= 0 && !scenery_kind_known(kind)) {
            fail(number, "run " + quoted(word) + " makes scenery of kind " + std::to_string(kind) +
                             ", which the game does not have");
            return;
        }
        for (int column = run.first; column <= run.last; ++column) {
            if (filled[column]) {
                fail(number, "run " + quoted(word) + " overlaps column " + std::to_string(column));
                return;
            }
            filled[column] = true;
        }
        result_.data.runs.push_back(run);
    }

    void read_placement(const PlacementTable& table, const std::vector<std::string_view>& words,
                        int number) {
        int slot = 0;
        if (words.size() < 2 || !parse_int(words[1], slot)) {
            fail(number, std::string(table.name) + " needs its slot number");
            return;
        }
        if (slot < 0 || slot >= table.slots) {
            fail(number, std::string(table.name) + " slot " + std::to_string(slot) + " outside 0-" +
                             std::to_string(table.slots - 1));
            return;
        }
        if (!slots_seen_.insert({&table, slot}).second) {
            fail(number, std::string(table.name) + " slot " + std::to_string(slot) + " placed twice");
            return;
        }
        if (words.size() == 2) {
            fail(number, std::string(table.name) + " " + std::to_string(slot) + " sets no field");
            return;
        }
        std::set<std::string_view> named;
        const std::size_t first_write = result_.data.writes.size();
        for (std::size_t w = 2; w < words.size() && !line_failed_; ++w)
            read_field(table, slot, words[w], named, number);
        if (!line_failed_) check_kinds(table, first_write, number);
    }

    // The kinds and variants the line names, against the game's tables.
    void check_kinds(const PlacementTable& table, std::size_t first_write, int number) {
        auto value_of = [&](const char* name) -> std::optional<int> {
            const Field* field = nullptr;
            for (const Field& f : table.fields)
                if (std::strcmp(f.name, name) == 0) field = &f;
            for (std::size_t i = first_write; i < result_.data.writes.size(); ++i)
                if (result_.data.writes[i].table_field == field->array) return result_.data.writes[i].value;
            return std::nullopt;
        };
        for (const KindCheck& check : table.kinds) {
            const std::optional<int> kind = value_of(check.kind_field);
            if (!kind) continue; // the map's or the reset's, which the game has
            if (!check.known(*kind)) {
                fail(number, std::string(check.what) + " " + std::to_string(*kind) +
                                 " is not one the game has (" + check.kind_field + ": " +
                                 accepted(check.known) + ")");
                return;
            }
            const std::optional<int> variant =
                check.variant_field ? value_of(check.variant_field) : std::nullopt;
            if (variant && !check.variant_known(*kind, *variant)) {
                fail(number, std::string(check.what) + " " + std::to_string(*kind) + " has no variant " +
                                 std::to_string(*variant) + " (" + check.variant_field + ": " +
                                 accepted([&](int v) { return check.variant_known(*kind, v); }) + ")");
                return;
            }
        }
    }

    void read_field(const PlacementTable& table, int slot, std::string_view word,
                    std::set<std::string_view>& named, int number) {
        // "sa=2900" on a line for trap 3 becomes a write of 2900 to sa[3]. Nothing touches the
        // game's tables here; place_section_objects carries the writes out later.
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            fail(number, "field " + quoted(word) + " is not name=value");
            return;
        }
        const std::string_view name = word.substr(0, equals);
        const Field* field = nullptr;
        for (const Field& candidate : table.fields)
            if (name == candidate.name) field = &candidate;
        int value = 0;
        if (!field)
            fail(number, std::string(table.name) + " has no field " + quoted(name));
        else if (!named.insert(name).second)
            fail(number, "field " + quoted(name) + " named twice");
        else if (!parse_int(word.substr(equals + 1), value))
            fail(number, "field " + quoted(name) + " needs a whole number, not " +
                             quoted(word.substr(equals + 1)));
        else if (!field->range.holds(value))
            fail(number, "field " + quoted(name) + " " + std::to_string(value) + " outside " +
                             field->range.text());
        else
            result_.data.writes.push_back({field->array, slot, value, number});
    }
};

} // namespace

SectionParse parse_section(std::string_view text) { return SectionReader().read(text); }

// Meant for a parse that failed: with a well-formed text the line would be 0 and the reason empty.
// It gives the first mistake; the others are in parse.mistakes.
std::string describe_parse_error(std::string_view section, const SectionParse& parse) {
    return "data/stages/" + std::string(section) + ".txt:" + std::to_string(parse.error_line) +
           ": " + parse.error;
}

namespace {
// Sections by file name; a malformed file maps to null.
const std::map<std::string, SectionParse, std::less<>>& embedded_sections() {
    static const std::map<std::string, SectionParse, std::less<>> sections = [] {
        std::map<std::string, SectionParse, std::less<>> parsed;
        for (const StageFile* file = stage_files; file->section; ++file)
            parsed.emplace(file->section,
                           parse_section({reinterpret_cast<const char*>(file->text), file->size}));
        return parsed;
    }();
    return sections;
}
} // namespace

void parse_stage_sections() { embedded_sections(); }

const SectionData* embedded_section(std::string_view section) {
    const auto& sections = embedded_sections();
    auto found = sections.find(section);
    if (found == sections.end() || !found->second.ok()) return nullptr;
    return &found->second.data;
}

namespace {
struct StandIn {
    std::string section;
    SectionData data;
};
std::optional<StandIn> stand_in;
} // namespace

void stand_in_section(std::string_view section, SectionData data) {
    stand_in = StandIn{std::string(section), std::move(data)};
}

void drop_stand_in_section() { stand_in.reset(); }

const SectionData* section_to_build(std::string_view section) {
    if (stand_in && stand_in->section == section) return &stand_in->data;
    return embedded_section(section);
}

int row_line(const SectionData& section, int row) {
    // Found through the runs, so a row that was listed without any gives 0 as well.
    for (const TileRun& run : section.runs)
        if (run.row == row) return run.line;
    return 0;
}

// table_field is compared by address: pass the table itself, such as sa, not a pointer to one of
// its elements. The reader refuses repeated slots and fields, so a parsed section has at most one
// match.
const FieldWrite* placement_of(const SectionData& section, const int* table_field, int slot) {
    for (const FieldWrite& write : section.writes)
        if (write.table_field == table_field && write.slot == slot) return &write;
    return nullptr;
}

void write_section_map(const SectionData& section) {
    // Cells outside the runs have to become 0, or tiles of the section built before would show
    // through. sizeof gives the whole map because stagedate is an array here, not a pointer.
    std::memset(stagedate, 0, sizeof stagedate);
    for (const TileRun& run : section.runs)
        for (int column = run.first; column <= run.last; ++column)
            stagedate[run.row][column] = run.code;
}

// Has to run after stagecls, which would wipe these values, and before tile_pass, which fills
// further slots from the counters on. Slot numbers are not checked again: the reader has already
// held them to the table's size.
void place_section_objects(const SectionData& section) {
    for (const FieldWrite& write : section.writes) write.table_field[write.slot] = write.value;
}
