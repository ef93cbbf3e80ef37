// What the user types or feeds in, at its worst: random and mutated input
// scripts and command lines never crash the parsers, and every refusal is a
// message that names a real word, escaped and cut; the keyboard keeps a tap.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage_catalogue.h"
#include "input_script.h"
#include "options.h"
#include "pad_devices_sdl.h"
#include "pads.h"
#include "pads_script.h"

namespace {
// A fixed seed and a fixed number of cases: the same inputs on every run.
constexpr unsigned kSeed = 20261220;
// Both fuzz tests run this many cases and scale their closing checks by it: more than a quarter,
// 5000, must be refused, and at least one must be accepted.
constexpr int kCases = 20000;

// Accepts the bytes 0x20 to 0x7E. A byte from 0x80 up fails on either kind of char: signed, it is
// negative and below 0x20; unsigned, it is above 0x7E. Empty text passes.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Cuts the text at each separator and drops empty words, so "a  b" gives two words and a text of
// separators gives none.
std::vector<std::string> split(const std::string& text, std::string_view separators) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (separators.find(c) == std::string_view::npos) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // No separator follows the last word, so the loop has not stored it yet.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Bytes a parser is least ready for.
const std::vector<std::string> kNasty = {std::string(1, '\0'), "\xEF\xBB\xBF", "\xFF", "\x80", "\x1B[2J",
                                         "\r",  "\t", "#", "=", "-", "0x", "\\", "'", std::string(300, '9')};

// Works on its own copy of the text and makes one small edit per round: insert a nasty string,
// insert a random byte, erase one to four bytes, or flip one bit. The text may become empty on the
// way, which the erasing and flipping cases have to allow for.
std::string mutate(std::string text, std::mt19937& rng, int rounds) {
    // Both ends of the distribution are included, hence n - 1. n must not be 0, because the
    // unsigned subtraction would wrap round to a huge bound.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int r = 0; r < rounds; ++r) {
        // The extra position is the end of the text, where an insertion is legal. For "ab" the
        // position is 0, 1 or 2; erasing and flipping need an existing byte, so they pull 2 back
        // to 1.
        const std::size_t at = text.empty() ? 0 : pick(text.size() + 1);
        switch (pick(4)) {
        case 0: text.insert(at, kNasty[pick(kNasty.size())]); break;
        case 1: text.insert(at, 1, char(pick(256))); break;
        case 2:
            // The count may run past the end, because erase stops there by itself; the start must
            // lie inside the text.
            if (!text.empty()) text.erase(std::min(at, text.size() - 1), 1 + pick(4));
            break;
        default:
            // One flipped bit keeps the word close to a valid one: bit 5 turns 'a' (0x61) into 'A'
            // (0x41).
            if (!text.empty()) text[std::min(at, text.size() - 1)] ^= char(1 << pick(8));
        }
    }
    return text;
}

// The length is drawn first, from 0 to max_size inclusive, then each byte. The bytes are drawn as
// int because the standard distribution does not take char types.
std::string random_bytes(std::mt19937& rng, std::size_t max_size) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, max_size)(rng), '\0');
    for (char& c : text) c = char(std::uniform_int_distribution<int>(0, 255)(rng));
    return text;
}
}  // namespace

// The limit of 40 counts pieces of the token, not the characters shown: 40 control bytes become
// 160 characters before the dots. A byte-order mark starting as the 40th piece is still written
// out whole.
TEST(PrintableToken, EscapesNamesAndCuts) {
    struct Case {
        std::string token, shown;
    };
    // Two spellings matter here: the string with a NUL needs its length, or it would end at the
    // 'a', and "\xBF" is kept apart from "10" because a hex escape would take those digits as its
    // own.
    const Case cases[] = {
        {"", ""},
        {"right w2", "right w2"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\xEF\xBB\xBF" "10", "<a byte-order mark>10"},
        {"\xEF\xBB", "\\xEF\\xBB"}, // half a mark is just bytes
        {"\x01\x1F\x7F\x80\xFF", "\\x01\\x1F\\x7F\\x80\\xFF"},
        {"back\\slash", "back\\\\slash"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
        {std::string(39, 'x') + "\xEF\xBB\xBF" "tail", std::string(39, 'x') + "<a byte-order mark>..."},
        {std::string(20'000'000, '\x07'), [] {
             // The expected text for twenty million bytes is 40 escapes of four characters and
             // three dots, 163 characters in all.
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\\x07";
             return s + "...";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(printable_token(c.token), c.shown) << c.shown;
}

// An accepted script must survive being written and read again with equal runs; comments and
// spacing may go, the runs may not. A refused one must give a reason and blame a word that is
// really on the line it names.
TEST(InputScriptFuzz, EveryScriptParsesBackOrBlamesAWordOfItsLine) {
    // Valid scripts to start from, so that a small edit gets deep into the parser before something
    // is wrong. Among them they hold comments, blank lines, button names and masks with every bit
    // set.
    const std::string seeds[] = {
        "# a run\n30\n2 a   # held\n10 right w2\n1 gc=0x0101 wii=0x0400\n",
        "3 left down up z y start wa wminus whome wleft wright wdown wup\n\n1\n",
        "1000000000 gc=0xFFFF wii=0xFFFFFFFF\n",
    };
    std::mt19937 rng(kSeed);
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        // One case in four is random bytes. The others take a seed by i % 3, and since 3 and 4
        // share no factor, each seed gets its turn: cases 1, 2 and 3 use seeds 1, 2 and 0. A seed
        // gets one to six edits.
        const std::string text = i % 4 == 0 ? random_bytes(rng, 200)
                                            : mutate(seeds[i % 3], rng, 1 + int(rng() % 6));
        std::vector<PadRun> runs;
        ScriptError error;
        if (parse_input_script(text, runs, error)) {
            std::vector<PadRun> back;
            ASSERT_TRUE(parse_input_script(format_input_script(runs), back, error)) << error.token;
            ASSERT_EQ(back, runs);
            continue;
        }
        ++refused;
        ASSERT_FALSE(error.reason.empty());
        ASSERT_TRUE(printable(error.token)) << error.token;
        // The blamed line holds a word that shows as the blamed token.
        std::vector<std::string> all_lines;
        std::string line;
        // The added newline closes the last line, so there is one line more than there are
        // newlines in the text: "10\nx" gives two, and an empty text gives one empty line to
        // blame.
        for (char c : text + "\n") {
            if (c == '\n') {
                all_lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        // Both bounds are asserted before the line is looked up, since a wrong number would index
        // outside the vector.
        ASSERT_GE(error.line, 1);
        ASSERT_LE(std::size_t(error.line), all_lines.size());
        const std::string& blamed = all_lines[error.line - 1];
        // The comment is cut off first, so a word after '#' cannot count as the blamed one.
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::vector<std::string> words = split(blamed.substr(0, blamed.find('#')), " \t\v\f\r");
        // The token in the error is already escaped and cut, so each word is put through the same
        // function before comparing; a raw word of 300 digits would not match its shortened form.
        ASSERT_TRUE(std::any_of(words.begin(), words.end(),
                                [&](const std::string& w) { return printable_token(w) == error.token; }))
            << "line " << error.line << ": " << error.token;
    }
    // Both outcomes were reached often: the fuzzing did not just bounce off.
    EXPECT_GT(refused, kCases / 4);
    EXPECT_LT(refused, kCases);
}

TEST(CommandLineFuzz, EveryArgumentListIsCoherentOrRefusedWithAWellFormedMessage) {
    const std::vector<std::string> options = {
        "--headless", "--null",       "--input",  "--record", "--updates",    "--stage",
        "--dump-state", "--dump-tables", "--shot", "--audio-out", "--scale", "--fullscreen",
        "--mute",     "--help",       "-h",       "--version", "--bogus",     "-"};
    const std::vector<std::string> values = {"10", "0", "-1", "1-1-0", "2-4-10", "1-3-6", "9-9-9", "1:a.png",
                                             "0:a.png", "x", "", "16", "17", "99999999999999999999", "a=b"};
    std::mt19937 rng(kSeed);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        std::vector<std::string> words = {"pratfall"};
        const int count = int(rng() % 7);
        for (int w = 0; w < count; ++w) {
            std::string word;
            switch (rng() % 5) {
            case 0: word = pick(values); break;
            case 1: word = pick(options) + "=" + pick(values); break;
            case 2: word = mutate(pick(options), rng, 1 + int(rng() % 3)); break;
            default: word = pick(options);
            }
            // A word of a command line is a C string: it ends at a NUL.
            words.push_back(word.substr(0, word.find('\0')));
        }
        std::vector<const char*> argv;
        for (const std::string& w : words) argv.push_back(w.c_str());
        Options o;
        std::string error;
        if (parse_options(int(argv.size()), argv.data(), o, error)) {
            ASSERT_TRUE(!o.null || o.headless);
            ASSERT_TRUE(!o.headless || o.updates >= 0 || o.help || o.version);
            ASSERT_TRUE(o.scale >= -1 && o.scale <= 16); // -1: not given
            ASSERT_TRUE(!o.dump_tables || !o.dump_state.empty());
            for (const Shot& s : o.shots) ASSERT_TRUE(s.frame >= 1 && !s.path.empty());
            if (o.has_stage) {
                const auto entries = catalogue_entries();
                ASSERT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const CatalogueEntry& e) {
                    return entry_matches(e, o.world, o.stage, o.section);
                }));
            }
            continue;
        }
        ++refused;
        ASSERT_FALSE(error.empty());
        ASSERT_TRUE(printable(error)) << error;
        ASSERT_LT(error.size(), 1100u) << error;
        // A quoted word is one of the list's words, or the value after its '='.
        if (error.find('\'') == std::string::npos) continue;
        bool named = false;
        for (const std::string& w : words) {
            const std::string value = w.find('=') == std::string::npos ? w : w.substr(w.find('=') + 1);
            named = named || error.find("'" + printable_token(w) + "'") != std::string::npos ||
                    error.find("'" + printable_token(value) + "'") != std::string::npos;
        }
        ASSERT_TRUE(named) << error;
    }
    EXPECT_GT(refused, kCases / 4);
    EXPECT_LT(refused, kCases);
}

// The keyboard's events reach the pads as the window's event pump hands
// them over; the keyboard state itself stays empty here, as after a tap.
namespace {
// Builds one keyboard event and hands it straight to the pads, past SDL's queue, so the moment of
// each event is exact relative to the scans.
void key_event(Uint32 type, SDL_Scancode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = mod;
    pad_devices_event(e);
}

// The key is up again before any scan, so reading just the keys held at the scan would miss it;
// the pads have to remember the press.
void tap(SDL_Scancode key, Uint16 mod = KMOD_NONE) {
    key_event(SDL_KEYDOWN, key, mod);
    key_event(SDL_KEYUP, key, mod);
}
}  // namespace

TEST(Keyboard, AKeyTappedBetweenTwoScansIsHeldAtTheNext) {
    pads_reset();
    tap(SDL_SCANCODE_Z);
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), WPAD_BUTTON_2);
    EXPECT_EQ(WPAD_ButtonsDown(0), WPAD_BUTTON_2);
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), 0u) << "a tap counts at one scan only";

    // Two taps before one scan add up in one mask: Left is the sideways remote's Up, 0x0800, and
    // Space is its 2, 0x0001, giving 0x0801.
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_SPACE);
    tap(SDL_SCANCODE_X); // not a button
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), WPAD_BUTTON_UP | WPAD_BUTTON_2);

    // Alt+Enter is the fullscreen toggle, and a key's repeats are no taps.
    tap(SDL_SCANCODE_RETURN, KMOD_LALT);
    // A press marked as a repeat, with no first press before it and no release after, must leave
    // nothing behind.
    key_event(SDL_KEYDOWN, SDL_SCANCODE_HOME, KMOD_NONE, 1);
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), 0u);
    // The same key without Alt does press a button, so the modifier alone made the difference
    // above.
    tap(SDL_SCANCODE_RETURN);
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), WPAD_BUTTON_A);

    // A script is read as it is, whatever the keyboard did.
    tap(SDL_SCANCODE_BACKSPACE);
    // The tap is still waiting when the script takes over; the script's first scan holds nothing,
    // and the tap must not leak into it.
    pads_use_script({{2, 0, 0}});
    WPAD_ScanPads();
    EXPECT_EQ(WPAD_ButtonsHeld(0), 0u);
    pads_reset();
}
