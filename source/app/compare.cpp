#include "compare.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "options.h"
#include "state_dump.h"

namespace {
// One value of a dump line; a table is a list of them.
struct Field {
    std::string_view name;
    std::vector<std::string_view> values;
    // Kept apart from the number of values, since a table may hold just one value or none. Without
    // it, a table of one would look like a plain field.
    bool table = false;
};

// One update of a run, pointing into the line it was read from.
struct Entry {
    long long update = 0; // up to 12 digits: more than a 32-bit long holds
    std::string_view hash; // as the file writes it; empty: a dump written without one
    // The number behind the text. Comparing this lets a hash in the short form match the same hash
    // in hex digits.
    std::uint64_t hash_value = 0;
    bool dump = false;
    std::vector<Field> fields;
};

// A dump's hash is always its 16 hex digits.
bool is_dump_hash(std::string_view text, std::uint64_t& value) {
    // The length is tested first because read_hash_text also takes the 11 character form, which a
    // dump may not use.
    return text.size() == 16 && read_hash_text(text, value);
}

bool is_integer(std::string_view text) {
    // Becomes 1 when there is a leading minus and 0 otherwise. A lone "-" and an empty text then
    // both have i equal to the size and are refused on the next line.
    std::size_t i = !text.empty() && text[0] == '-';
    if (i == text.size() || text.size() > 20) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool update_number(std::string_view text, long long& update) {
    if (!is_integer(text) || text[0] == '-' || text.size() > 12) return false;
    update = std::stoll(std::string(text));
    return true;
}

// The dump's own shape: one flat object of integers, the hash string and
// integer lists. Nothing more general is needed or accepted.
class DumpReader {
public:
    explicit DumpReader(std::string_view line) : s_(line) {}

    bool read(Entry& entry, std::string& reason) {
        entry.dump = true;
        if (!take('{')) return fail(reason, "a dump line is one JSON object");
        do {
            Field field;
            if (!name(field.name)) return fail(reason, "expected a \"name\":");
            if (field.name == "hash") {
                if (!take('"')) return fail(reason, "\"hash\" is a string of 16 hex digits");
                std::size_t end = s_.find('"', at_);
                if (end == std::string_view::npos || !is_dump_hash(s_.substr(at_, end - at_), entry.hash_value))
                    return fail(reason, "\"hash\" is a string of 16 hex digits");
                entry.hash = s_.substr(at_, end - at_);
                at_ = end + 1;
                continue;
            }
            if (take('[')) {
                field.table = true;
                if (!take(']')) {
                    do {
                        field.values.emplace_back();
                        if (!integer(field.values.back())) return fail(reason, "a table holds whole numbers");
                    } while (take(','));
                    if (!take(']')) return fail(reason, "a table ends with ]");
                }
            } else {
                field.values.emplace_back();
                if (!integer(field.values.back())) return fail(reason, "a value is a whole number");
            }
            if (field.name == "update" && (field.table || !update_number(field.values[0], entry.update)))
                return fail(reason, "\"update\" is a number from 0");
            entry.fields.push_back(std::move(field));
        } while (take(','));
        if (!take('}') || at_ != s_.size()) return fail(reason, "expected , or } ending the object");
        if (entry.fields.empty() || entry.fields[0].name != "update")
            return fail(reason, "a dump line starts with \"update\"");
        return true;
    }

private:
    bool take(char c) {
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    bool name(std::string_view& out) {
        if (!take('"')) return false;
        std::size_t end = s_.find('"', at_);
        if (end == std::string_view::npos || end == at_) return false;
        out = s_.substr(at_, end - at_);
        at_ = end + 1;
        return take(':');
    }
    // Takes the whole run of digits and minus signs first and lets is_integer judge it, so "1-2"
    // is refused as one value instead of being split.
    bool integer(std::string_view& out) {
        std::size_t start = at_;
        while (at_ < s_.size() && (s_[at_] == '-' || std::isdigit(static_cast<unsigned char>(s_[at_])))) ++at_;
        out = s_.substr(start, at_ - start);
        return is_integer(out);
    }
    // Returns false each time, so a caller can report and leave in one statement. The column
    // counts from 1, while at_ counts from 0.
    bool fail(std::string& reason, const char* what) {
        reason = std::string(what) + " (at column " + std::to_string(at_ + 1) + ")";
        return false;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

// "UPDATE HASH", as --hashes writes it (or with the hash in hex digits, as
// lists written before the short form have it).
bool read_hash_line(std::string_view line, Entry& entry, std::string& reason) {
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos || !update_number(line.substr(0, space), entry.update) ||
        !read_hash_text(line.substr(space + 1), entry.hash_value)) {
        reason = "a hash line is an update number, one space and the hash (11 characters of "
                 "A-Z a-z 0-9 - _, or 16 hex digits)";
        return false;
    }
    entry.hash = line.substr(space + 1);
    return true;
}

class Run {
public:
    explicit Run(const std::string& path) : path_(path), in_(path, std::ios::binary) {}
    bool readable() const { return bool(in_); }
    const std::string& path() const { return path_; }
    long long updates() const { return updates_; }
    long long line() const { return number_; }

    // False at the end of the file or on a malformed line (error set).
    bool next(Entry& entry, std::string& error) {
        bool too_long = false;
        while (read_line(too_long)) {
            ++number_;
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            if (line_.empty()) continue;
            entry = Entry{};
            std::string reason;
            bool ok = line_[0] == '{' ? DumpReader(line_).read(entry, reason) : read_hash_line(line_, entry, reason);
            if (ok && updates_ > 0 && entry.update != last_ + 1)
                ok = false, reason = "update " + std::to_string(entry.update) + " follows update " +
                                     std::to_string(last_);
            if (ok && updates_ > 0 && entry.dump != dump_)
                ok = false, reason = "dump lines and hash lines mixed in one file";
            if (!ok) {
                error = printable_path(path_) + ":" + std::to_string(number_) + ": " + reason;
                return false;
            }
            last_ = entry.update;
            dump_ = entry.dump;
            ++updates_;
            return true;
        }
        if (too_long)
            error = printable_path(path_) + ":" + std::to_string(number_ + 1) + ": a line longer than " +
                    std::to_string(kLongestLine >> 20) + " MB is no dump line";
        else if (in_.bad())
            error = printable_path(path_) + ": cannot read it";
        return false;
    }

private:
    // A dump line with every table is some 25 kB; the cap keeps a file
    // without line ends (/dev/zero) from filling the memory.
    static constexpr std::size_t kLongestLine = std::size_t(64) << 20;

    bool read_line(bool& too_long) {
        line_.clear();
        std::streambuf* bytes = in_.rdbuf();
        for (;;) {
            const int c = bytes->sbumpc();
            if (c == std::char_traits<char>::eof()) return !line_.empty();
            if (c == '\n') return true;
            if (line_.size() == kLongestLine) return !(too_long = true);
            line_.push_back(char(c));
        }
    }

    std::string path_;
    std::ifstream in_;
    std::string line_;
    long long number_ = 0, updates_ = 0, last_ = 0;
    bool dump_ = false;
};

// Which field of b each field of a pairs with. Dumps of one build list the
// same fields in the same order, and then each pairs with the one at its
// place; other lines go by an index of b's names (the first of a name and
// kind), so that no line costs more than its length.
class Pairing {
public:
    explicit Pairing(const Entry& b) : b_(b) {}
    const Field* find(const Field& fa, std::size_t at) {
        if (lined_up_) {
            if (at < b_.fields.size() && same(fa, b_.fields[at])) return &b_.fields[at];
            lined_up_ = false;
            for (auto& names : index_) names.reserve(b_.fields.size());
            for (std::size_t i = 0; i < b_.fields.size(); ++i)
                index_[b_.fields[i].table].try_emplace(b_.fields[i].name, i);
        }
        auto found = index_[fa.table].find(fa.name);
        return found == index_[fa.table].end() ? nullptr : &b_.fields[found->second];
    }

private:
    static bool same(const Field& x, const Field& y) { return x.name == y.name && x.table == y.table; }

    const Entry& b_;
    bool lined_up_ = true;
    std::unordered_map<std::string_view, std::size_t> index_[2];
};

// Every field both dumps hold that differs, "name a / b", tables by slot.
std::string differing_fields(const Entry& a, const Entry& b) {
    std::string out;
    auto add = [&](std::string_view name, std::string_view va, std::string_view vb) {
        out += out.empty() ? "" : ", ";
        out.append(name).append(" ").append(va).append(" / ").append(vb);
    };
    Pairing pairing(b);
    for (std::size_t at = 0; at < a.fields.size(); ++at) {
        const Field& fa = a.fields[at];
        if (const Field* found = pairing.find(fa, at)) {
            const Field& fb = *found;
            if (!fa.table) {
                if (fa.values[0] != fb.values[0]) add(fa.name, fa.values[0], fb.values[0]);
            } else {
                for (std::size_t i = 0; i < fa.values.size() && i < fb.values.size(); ++i)
                    if (fa.values[i] != fb.values[i])
                        add(std::string(fa.name) + "[" + std::to_string(i) + "]", fa.values[i], fb.values[i]);
                if (fa.values.size() != fb.values.size())
                    add(std::string(fa.name) + " slots", std::to_string(fa.values.size()),
                        std::to_string(fb.values.size()));
            }
        }
    }
    return out;
}
}  // namespace

int compare_runs(const std::string& path_a, const std::string& path_b, std::ostream& out, std::ostream& err) {
    Run a(path_a), b(path_b);
    for (const Run* run : {&a, &b})
        if (!run->readable()) {
            err << "pratfall: " << printable_path(run->path()) << ": cannot read it\n";
            return 2;
        }
    Entry ea, eb;
    std::string error;
    for (;;) {
        bool more_a = a.next(ea, error);
        if (!error.empty()) break;
        bool more_b = b.next(eb, error);
        if (!error.empty()) break;
        if (!more_a && !more_b) {
            out << "identical: " << a.updates() << (a.updates() == 1 ? " update\n" : " updates\n");
            return 0;
        }
        if (more_a != more_b) {
            const Run& shorter = more_a ? b : a;
            const Run& longer = more_a ? a : b;
            out << printable_path(shorter.path()) << " ends first, after " << shorter.updates() << " updates; "
                << printable_path(longer.path()) << " goes on\n";
            return 1;
        }
        if (ea.update != eb.update) {
            out << "updates out of step: update " << ea.update << " / " << eb.update << "\n";
            return 1;
        }
        if ((ea.dump != eb.dump) && (ea.hash.empty() || eb.hash.empty())) {
            const Run& bare = ea.hash.empty() ? a : b;
            err << "pratfall: " << printable_path(bare.path()) << ":" << bare.line()
                << ": a dump without \"hash\" cannot be compared with a hash list\n";
            return 2;
        }
        bool both_dumps = ea.dump && eb.dump;
        std::string fields = both_dumps ? differing_fields(ea, eb) : "";
        bool hashes_differ = !ea.hash.empty() && !eb.hash.empty() && ea.hash_value != eb.hash_value;
        if (!hashes_differ && fields.empty()) continue;
        if (fields.empty()) fields = "hash " + std::string(ea.hash) + " / " + std::string(eb.hash);
        out << "update " << ea.update << " differs: " << fields << "\n";
        return 1;
    }
    err << "pratfall: " << error << "\n";
    return 2;
}
