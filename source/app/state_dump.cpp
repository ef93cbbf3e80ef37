#include "state_dump.h"

#include <charconv>
#include <cstdio>
#include <iterator>

#include "main.h"

namespace {
// Numbers straight into the line, with no string of their own on the way.
void append_number(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void append_hash(std::string& out, std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    out += text;
}

void append_array(std::string& out, const char* name, const int* values, std::size_t count) {
    out += ",\"";
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        append_number(out, values[i]);
    }
    out += ']';
}

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::size_t kLanes = 4;

// FNV-1a 64 taking a whole 32-bit value per step, in four lanes: value k of
// the stream goes to lane k mod 4, so the lanes' multiplies overlap and a
// run with hashes costs almost nothing more than one without. Every step is
// a bijection of the lane, so a change in any one value always changes the
// hash.
struct StateHasher {
    std::uint64_t lane[kLanes] = {kFnvOffset, kFnvOffset, kFnvOffset, kFnvOffset};
    std::size_t next = 0; // the lane of the stream's next value

    static std::uint64_t step(std::uint64_t hash, int value) {
        return (hash ^ static_cast<std::uint32_t>(value)) * kFnvPrime;
    }
    void add(const int* values, std::size_t count) {
        std::size_t i = 0;
        for (; i < count && next != 0; ++i, next = (next + 1) % kLanes) lane[next] = step(lane[next], values[i]);
        std::uint64_t a = lane[0], b = lane[1], c = lane[2], d = lane[3];
        for (; i + kLanes <= count; i += kLanes) {
            a = step(a, values[i]);
            b = step(b, values[i + 1]);
            c = step(c, values[i + 2]);
            d = step(d, values[i + 3]);
        }
        lane[0] = a, lane[1] = b, lane[2] = c, lane[3] = d;
        for (; i < count; ++i, next = (next + 1) % kLanes) lane[next] = step(lane[next], values[i]);
    }
    // The lanes folded as the 32-bit halves of each, low half first.
    std::uint64_t result() const {
        std::uint64_t hash = kFnvOffset;
        for (std::uint64_t l : lane) {
            hash = step(hash, static_cast<int>(static_cast<std::uint32_t>(l)));
            hash = step(hash, static_cast<int>(static_cast<std::uint32_t>(l >> 32)));
        }
        return hash;
    }
};
}  // namespace

std::uint64_t state_hash() {
    StateHasher hasher;
#define HASH_SCALAR(name, init) hasher.add(&name, 1);
    WORLD_SCALARS(HASH_SCALAR)
#undef HASH_SCALAR
    hasher.add(actaon, std::size(actaon));
#define HASH_TABLE(name, cap) hasher.add(name, cap);
    WORLD_TABLES(HASH_TABLE)
#undef HASH_TABLE
    return hasher.result();
}

std::string hash_text(std::uint64_t hash) {
    std::string text;
    append_hash(text, hash);
    return text;
}

namespace {
constexpr char kListDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int list_digit_value(char c) {
    for (int v = 0; v < 64; ++v)
        if (kListDigits[v] == c) return v;
    return -1;
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void list_hash_text(std::uint64_t hash, char (&text)[kListHashSize + 1]) {
    for (std::size_t i = kListHashSize; i-- > 0; hash >>= 6) text[i] = kListDigits[hash & 63];
    text[kListHashSize] = '\0';
}

bool read_hash_text(std::string_view text, std::uint64_t& hash) {
    const bool hex = text.size() == 16;
    if (!hex && text.size() != kListHashSize) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hex ? hex_digit_value(c) : list_digit_value(c);
        if (digit < 0) return false;
        value = hex ? value << 4 | unsigned(digit) : value << 6 | unsigned(digit);
    }
    // The first of the 11 characters holds the top 4 bits only: 'A' to 'P'.
    if (!hex && list_digit_value(text[0]) >= 16) return false;
    hash = value;
    return true;
}

std::string state_json(long update, long long frame, bool with_tables) {
    return state_json(update, frame, with_tables, state_hash());
}

std::string state_json(long update, long long frame, bool with_tables, std::uint64_t hash) {
    // Built in a buffer kept from line to line, so a dump of every update
    // costs one allocation per line, the line handed back.
    thread_local std::string out;
    out.clear();
    out += "{\"update\":";
    append_number(out, update);
    out += ",\"frame\":";
    append_number(out, frame);
    out += ",\"hash\":\"";
    append_hash(out, hash);
    out += '"';
#define DUMP_SCALAR(name, init)       \
    out += ",\"" #name "\":";          \
    append_number(out, name);
    WORLD_SCALARS(DUMP_SCALAR)
#undef DUMP_SCALAR
    append_array(out, "actaon", actaon, std::size(actaon));
    if (with_tables) {
#define DUMP_TABLE(name, cap) append_array(out, #name, name, cap);
        WORLD_TABLES(DUMP_TABLE)
#undef DUMP_TABLE
    }
    out += '}';
    std::string line;
    line.reserve(out.size() + 1); // room for the newline a file of lines ends it with
    line = out;
    return line;
}
