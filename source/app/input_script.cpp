/*
 * Turns controller scripts into runs of held buttons and back again. Reading goes line by line:
 * the comment is cut off, the first word becomes the scan count, and every further word is ORed
 * into the run's GameCube or Wii mask. The first bad word ends the parse, its reason set where it
 * was found and its line number added by the outermost loop. Writing walks the same button table,
 * so a printed name can be read again, and bits without a name come out as hex masks.
 */
#include "input_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "options.h"
#include "pads.h"

namespace {
struct Button {
    const char* name;
    bool wii; // false: GameCube
    std::uint32_t bit;
};
// The order here is also the order in which names are written out. A GameCube bit has to fit in 16
// bits, because apply_button narrows it before setting it.
constexpr Button kButtons[] = {
    {"left", false, PAD_BUTTON_LEFT},   {"right", false, PAD_BUTTON_RIGHT},
    {"down", false, PAD_BUTTON_DOWN},   {"up", false, PAD_BUTTON_UP},
    {"z", false, PAD_TRIGGER_Z},        {"a", false, PAD_BUTTON_A},
    {"y", false, PAD_BUTTON_Y},         {"start", false, PAD_BUTTON_START},
    {"w2", true, WPAD_BUTTON_2},        {"wa", true, WPAD_BUTTON_A},
    {"wminus", true, WPAD_BUTTON_MINUS}, {"whome", true, WPAD_BUTTON_HOME},
    {"wleft", true, WPAD_BUTTON_LEFT},  {"wright", true, WPAD_BUTTON_RIGHT},
    {"wdown", true, WPAD_BUTTON_DOWN},  {"wup", true, WPAD_BUTTON_UP},
};

// The hero's actions by name, each the GameCube button the game reads for it.
// There is no alias "start": that token is the START button, which only the
// missing-sound screen reads; the title starts on A, which is "jump".
struct Alias {
    const char* action;
    const char* button;
};
constexpr Alias kAliases[] = {
    {"run-left", "left"}, {"run-right", "right"}, {"crouch", "down"},
    {"jump", "a"},        {"give-up", "y"},       {"quit", "z"},
};

// A whole number in the given base, within [min, max], nothing else.
bool parse_number(const std::string& text, int base, unsigned long long min, unsigned long long max,
                  unsigned long long& value) {
    // strtoull would take a sign and wrap "-1" to a huge value, so signs are refused first. An
    // empty text is what "gc=0x" with no digits leaves.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, base);
    // The whole token, a NUL inside it included, must be the number.
    return errno == 0 && end == text.c_str() + text.size() && value >= min && value <= max;
}

// The prefix is cut off and the rest read as hex: "gc=0x0101" leaves "0101", which is 257, while
// "gc=0x10000" is 65536 and over the GameCube limit.
bool parse_mask(const std::string& token, const char* prefix, unsigned long long max,
                unsigned long long& mask) {
    std::string p = prefix;
    if (token.compare(0, p.size(), p) != 0) return false;
    return parse_number(token.substr(p.size()), 16, 0, max, mask);
}

bool apply_button(const std::string& word, PadRun& run, std::string& reason) {
    std::string token = word;
    // An action is first replaced by its button's name and then looked up like any other: "jump"
    // becomes "a", which sets PAD_BUTTON_A.
    for (const Alias& alias : kAliases)
        if (token == alias.action) token = alias.button;
    for (const Button& b : kButtons)
        if (token == b.name) {
            if (b.wii)
                run.wii |= b.bit;
            else
                run.gc |= std::uint16_t(b.bit);
            return true;
        }
    unsigned long long mask = 0;
    // Tested without the "0x", so that "gc=12" is told how a mask is written instead of getting
    // the general list of buttons.
    if (token.rfind("gc=", 0) == 0) {
        if (parse_mask(token, "gc=0x", 0xFFFF, mask)) {
            // Masks and names on one line add up, and naming a button twice changes nothing.
            run.gc |= std::uint16_t(mask);
            return true;
        }
        reason = "a GameCube mask is gc=0x followed by up to 4 hex digits";
        return false;
    }
    if (token.rfind("wii=", 0) == 0) {
        if (parse_mask(token, "wii=0x", 0xFFFFFFFF, mask)) {
            run.wii |= std::uint32_t(mask);
            return true;
        }
        reason = "a Wii Remote mask is wii=0x followed by up to 8 hex digits";
        return false;
    }
    reason = "not a button (left right down up z a y start w2 wa wminus whome wleft wright wdown wup, "
             "gc=0x..., wii=0x...) nor an action (run-left run-right crouch jump give-up quit)";
    return false;
}

bool parse_line(const std::string& line, PadRun& run, bool& empty, ScriptError& error) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string token;
    empty = !(words >> token);
    if (empty) return true;
    unsigned long long count = 0;
    // A count of 0 is refused, so a parsed run lasts at least one scan; the upper limit still fits
    // a 32-bit long.
    if (!parse_number(token, 10, 1, 1'000'000'000, count)) {
        // The 0 is a placeholder: this function does not know its line number, and
        // parse_input_script fills it in.
        error = {0, printable_token(token), "a line starts with the number of scans, a whole number from 1"};
        return false;
    }
    run = PadRun{long(count), 0, 0};
    while (words >> token) {
        std::string reason;
        if (!apply_button(token, run, reason)) {
            error = {0, printable_token(token), reason};
            return false;
        }
    }
    return true;
}

void append_names(std::ostringstream& out, std::uint32_t mask, bool wii) {
    std::uint32_t named = 0;
    for (const Button& b : kButtons)
        if (b.wii == wii && (mask & b.bit)) {
            out << ' ' << b.name;
            named |= b.bit;
        }
    // Bits that no table entry covered are kept as one hex mask. The stream goes back to decimal
    // because the next run's count is written to it too.
    if (std::uint32_t rest = mask & ~named) out << (wii ? " wii=0x" : " gc=0x") << std::hex << rest << std::dec;
}
}  // namespace

bool parse_input_script(const std::string& text, std::vector<PadRun>& runs, ScriptError& error) {
    // Old runs are dropped even if the parse fails; after an error the vector holds the runs read
    // before the bad line.
    runs.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        PadRun run;
        bool empty = false;
        if (!parse_line(line, run, empty, error)) {
            error.line = number;
            return false;
        }
        if (!empty) runs.push_back(run);
    }
    return true;
}

std::string format_input_script(const std::vector<PadRun>& runs) {
    std::ostringstream out;
    for (const PadRun& run : runs) {
        out << run.count;
        append_names(out, run.gc, false);
        append_names(out, run.wii, true);
        out << '\n';
    }
    return out.str();
}
