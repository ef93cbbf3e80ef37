#include "personal_bests.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "printable.h"
#include "system.h"

namespace {
// --- a reader for the JSON this file holds: objects, arrays, strings
// without escapes beyond \" and \\, and whole numbers.
struct Reader {
    const std::string& text;
    std::size_t at = 0;
    std::string problem;

    void space() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    bool fail(const std::string& what) {
        if (problem.empty()) problem = what + " at byte " + std::to_string(at + 1);
        return false;
    }
    bool take(char c) {
        space();
        if (at < text.size() && text[at] == c) return ++at, true;
        return fail(std::string("'") + c + "' expected");
    }
    bool peek(char c) {
        space();
        return at < text.size() && text[at] == c;
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        out.clear();
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\' && at + 1 < text.size()) ++at;
            out += text[at++];
        }
        return at < text.size() ? (++at, true) : fail("unterminated string");
    }
    bool number(long& out) {
        space();
        const std::size_t from = at;
        if (at < text.size() && text[at] == '-') ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at == from || at - from > 12) return fail("a whole number expected");
        out = std::strtol(text.c_str() + from, nullptr, 10);
        return true;
    }
    // Calls each(key) for every member of an object.
    template <typename Each>
    bool object(Each each) {
        if (!take('{')) return false;
        if (peek('}')) return take('}');
        do {
            std::string key;
            if (!string(key) || !take(':') || !each(key)) return false;
        } while (peek(',') && take(','));
        return take('}');
    }
    template <typename Each>
    bool array(Each each) {
        if (!take('[')) return false;
        if (peek(']')) return take(']');
        do {
            if (!each()) return false;
        } while (peek(',') && take(','));
        return take(']');
    }
};

bool read_split(Reader& r, Split& s) {
    bool named = false, timed = false;
    std::string ignored;
    return r.object([&](const std::string& key) {
               if (key == "name") return named = r.string(s.name);
               if (key == "update") return timed = r.number(s.update);
               return r.string(ignored); // "time": shown for the reader only
           }) &&
           (named && timed ? true : r.fail("a split without its name or update"));
}

bool read_record(Reader& r, BestRecord& b) {
    return r.object([&](const std::string& key) {
        if (key == "final") return r.number(b.final);
        if (key == "splits")
            return r.array([&] {
                b.splits.emplace_back();
                return read_split(r, b.splits.back());
            });
        if (key == "best_segments")
            return r.array([&] {
                b.best_segments.push_back(0);
                return r.number(b.best_segments.back());
            });
        return r.fail("unknown field \"" + key + "\"");
    });
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "1-3" to world 1; 0 for anything else.
int world_of(const std::string& stage) { return std::atoi(stage.c_str()); }
}  // namespace

std::string personal_bests_default_path() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/pratfall/splits.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/pratfall/splits.json";
    return "";
}

bool personal_bests_parse(const std::string& text, PersonalBests& bests, std::string& reason) {
    bests.clear();
    Reader r{text, 0, {}};
    long version = 0;
    const bool ok = r.object([&](const std::string& key) {
        if (key == "version") return r.number(version);
        if (key == "categories")
            return r.object([&](const std::string& category) { return read_record(r, bests[category]); });
        return r.fail("unknown field \"" + key + "\"");
    });
    r.space();
    if (ok && r.at != text.size()) r.fail("text after the end");
    if (ok && r.problem.empty() && version != 1) r.fail("no \"version\": 1");
    if (r.problem.empty()) return true;
    reason = r.problem;
    bests.clear();
    return false;
}

std::string personal_bests_text(const PersonalBests& bests) {
    std::string text = "{\"version\": 1, \"categories\": {";
    bool first = true;
    for (const auto& [category, b] : bests) {
        text += std::string(first ? "\n  " : ",\n  ") + quoted(category) + ": {\"final\": " + std::to_string(b.final) +
                ", \"splits\": [";
        first = false;
        for (std::size_t i = 0; i < b.splits.size(); ++i)
            text += std::string(i ? ", " : "") + "{\"name\": " + quoted(b.splits[i].name) +
                    ", \"update\": " + std::to_string(b.splits[i].update) + ", \"time\": \"" +
                    format_game_time(b.splits[i].update) + "\"}";
        text += "], \"best_segments\": [";
        for (std::size_t i = 0; i < b.best_segments.size(); ++i)
            text += std::string(i ? ", " : "") + std::to_string(b.best_segments[i]);
        text += "]}";
    }
    return text + "\n}}\n";
}

bool personal_bests_load(const std::string& path, PersonalBests& bests, std::string& note) {
    bests.clear();
    std::string text, reason;
    const int problem = platform_read_small_file(path, 1 << 20, text);
    if (problem == ENOENT) return true;
    if (!problem && personal_bests_parse(text, bests, reason)) return true;
    if (problem) reason = problem == EFBIG ? "larger than 1 MiB" : std::strerror(problem);
    std::string aside = path + ".damaged";
    for (int n = 1; exists(aside); ++n) aside = path + ".damaged." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        note = "the personal bests in " + printable_path(path) + " do not read (" + reason +
               ") and cannot be set aside (" + std::strerror(errno) + "); they are kept as they are and not updated";
        return false;
    }
    note = "the personal bests in " + printable_path(path) + " do not read (" + reason + "); kept as " +
           printable_path(aside) + ", starting afresh";
    return true;
}

bool personal_bests_save(const std::string& path, const PersonalBests& bests, std::string& error) {
    return platform_replace_file(path, personal_bests_text(bests), error);
}

bool personal_bests_take_split(PersonalBests& bests, const SplitRun& run, SplitVerdict& verdict) {
    verdict = SplitVerdict{};
    if (run.splits.empty()) return false;
    const std::size_t index = run.splits.size() - 1;
    const Split& split = run.splits[index];
    const long segment = split.update - (index ? run.splits[index - 1].update : 0);
    BestRecord& b = bests[run.category];
    bool changed = false;
    if (index < b.splits.size() && b.splits[index].name == split.name) {
        verdict.has_delta = true;
        verdict.delta = split.update - b.splits[index].update;
        verdict.mark = verdict.delta < 0 ? SplitMark::ahead : verdict.delta > 0 ? SplitMark::behind : SplitMark::none;
    }
    if (index < b.best_segments.size()) {
        if (segment < b.best_segments[index]) {
            verdict.mark = SplitMark::gold;
            b.best_segments[index] = segment;
            changed = true;
        }
    } else if (index == b.best_segments.size()) {
        b.best_segments.push_back(segment);
        changed = true;
    }
    if (run.finished && (b.final < 0 || split.update < b.final)) {
        b.final = split.update;
        b.splits = run.splits;
        changed = true;
    }
    // A whole world played from the title: from its first stage's start to
    // the split that leaves it.
    const int world = world_of(split.name);
    const bool from_title = run.category == "game" || run.category.rfind("from ", 0) == 0;
    if (!from_title || (!run.finished && run.world == world)) return changed;
    std::size_t first = index;
    while (first > 0 && world_of(run.splits[first - 1].name) == world) --first;
    // The run's first stage counts only if it is the world's first.
    if (run.splits[first].name != std::to_string(world) + "-1") return changed;
    const long before = first ? run.splits[first - 1].update : 0;
    BestRecord& w = bests["world " + std::to_string(world)];
    if (w.final < 0 || split.update - before < w.final) {
        w.final = split.update - before;
        w.splits.assign(run.splits.begin() + long(first), run.splits.begin() + long(index) + 1);
        for (Split& s : w.splits) s.update -= before;
        changed = true;
    }
    return changed;
}
