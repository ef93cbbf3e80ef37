#include "savestate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "main.h"
#include "platform.h"
#include "system.h"

namespace {
constexpr char kMagic[16] = {'P', 'R', 'A', 'T', 'F', 'A', 'L', 'L', ' ', 'S', 'T', 'A', 'T', 'E', '\n', 0};
constexpr std::uint32_t kFormat = 1;
// No history is longer than a week of play at 30 scans a second.
constexpr std::uint64_t kMostRuns = 30ull * 60 * 60 * 24 * 7;

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

// Little-endian whatever the processor.
struct Writer {
    std::string bytes;
    void u8(unsigned v) { bytes += char(v & 0xFF); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(unsigned(v >> (8 * i)));
    }
    void i32(int v) { u32(std::uint32_t(v)); }
    void i64(long long v) { u64(std::uint64_t(v)); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits); // the browser's compiler has no std::bit_cast
        u64(bits);
    }
    void ints(const int* v, int n) {
        for (int i = 0; i < n; ++i) i32(v[i]);
    }
};

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    bool short_read = false;
    bool take(std::size_t n) {
        if (bytes.size() - at < n) short_read = true;
        return !short_read;
    }
    unsigned u8() {
        if (!take(1)) return 0;
        return static_cast<unsigned char>(bytes[at++]);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(u8()) << (8 * i);
        return v;
    }
    int i32() { return int(u32()); }
    long long i64() { return (long long)(u64()); }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void ints(int* v, int n) {
        for (int i = 0; i < n; ++i) v[i] = i32();
    }
};

// Every field of the world in the order main.h lists it, read or written.
template <typename Field>
void each_world_field(WorldSnapshot& w, Field&& field) {
#define STATE_SCALAR(name, init) field(#name, &w.name, 1);
#define STATE_TABLE(name, cap) field(#name, w.name, cap);
    WORLD_SCALARS(STATE_SCALAR)
    WORLD_TABLES(STATE_TABLE)
#undef STATE_SCALAR
#undef STATE_TABLE
    field("actaon", w.actaon, 7);
    field("oto", w.oto, 151);
    field("mirror", &w.mirror, 1);
    field("t", &w.t, 1);
    field("tt", &w.tt, 1);
    field("t1", &w.t1, 1);
    field("t2", &w.t2, 1);
    field("t3", &w.t3, 1);
    field("xx", w.xx, 91);
}

void write_state(Writer& out, const SaveState& s) {
    WorldSnapshot& w = const_cast<WorldSnapshot&>(s.run.world);
    each_world_field(w, [&](const char*, int* v, int n) { out.ints(v, n); });
    out.u32(w.color);
    for (double d : w.xd) out.f64(d);
    const PadsState& p = s.run.pads;
    out.u32(p.gc_held);
    out.u32(p.gc_down);
    out.u32(p.wii_held);
    out.u32(p.wii_down);
    out.i64(p.gc_scans);
    out.i64(p.wii_scans);
    out.u32(s.run.generator);
    out.i64(s.run.updates);
    out.i64(s.frames);
    for (const SoundVoiceState& v : s.sound.voices) {
        out.i32(v.sound);
        out.i32(v.frame);
        out.i32(v.phase);
        out.i32(v.delay);
    }
    out.i32(s.sound.music);
    out.i64(s.sound.music_since);
    out.u8(s.start.stage);
    out.i32(s.start.world);
    out.i32(s.start.stage_number);
    out.i32(s.start.section);
    out.i64(s.rerecords);
    out.u8(s.tools_used);
    out.u64(s.history.size());
    for (const PadRun& r : s.history) {
        out.i64(r.count);
        out.u32(r.gc);
        out.u32(r.wii);
    }
}

void read_state(Reader& in, SaveState& s) {
    WorldSnapshot& w = s.run.world;
    each_world_field(w, [&](const char*, int* v, int n) { in.ints(v, n); });
    w.color = in.u32();
    for (double& d : w.xd) d = in.f64();
    PadsState& p = s.run.pads;
    p = PadsState{};
    p.gc_held = in.u32();
    p.gc_down = in.u32();
    p.wii_held = in.u32();
    p.wii_down = in.u32();
    p.gc_scans = long(in.i64());
    p.wii_scans = long(in.i64());
    s.run.generator = in.u32();
    s.run.updates = long(in.i64());
    s.frames = in.i64();
    for (SoundVoiceState& v : s.sound.voices) {
        v.sound = in.i32();
        v.frame = in.i32();
        v.phase = in.i32();
        v.delay = in.i32();
    }
    s.sound.music = in.i32();
    s.sound.music_since = in.i64();
    s.start.stage = in.u8() != 0;
    s.start.world = in.i32();
    s.start.stage_number = in.i32();
    s.start.section = in.i32();
    s.rerecords = long(in.i64());
    s.tools_used = in.u8() != 0;
    const std::uint64_t runs = in.u64();
    s.history.clear();
    if (runs > kMostRuns || runs > (in.bytes.size() - std::min(in.at, in.bytes.size())) / 16) {
        in.short_read = true;
        return;
    }
    s.history.resize(std::size_t(runs));
    for (PadRun& r : s.history) {
        r.count = long(in.i64());
        r.gc = std::uint16_t(in.u32());
        r.wii = in.u32();
    }
}

long history_scans(const std::vector<PadRun>& history) {
    long scans = 0;
    for (const PadRun& r : history) scans += r.count;
    return scans;
}

// What a state must hold to be played on from: a history of the scans its
// pads have taken, counts that cannot be negative, sounds of this build.
bool consistent(const SaveState& s) {
    for (const PadRun& r : s.history)
        if (r.count <= 0) return false;
    const long scans = history_scans(s.history);
    const PadsState& p = s.run.pads;
    return s.run.updates >= 0 && s.frames >= 0 && s.rerecords >= 0 && p.gc_scans >= 0 && p.wii_scans >= 0 &&
           std::max(p.gc_scans, p.wii_scans) == scans && sound_table_valid(s.sound);
}

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}
}  // namespace

void savestate_capture(SaveState& state) {
    run_state_save(state.run);
    state.frames = platform_frames_presented();
    state.sound = sound_table_save();
    state.history = pads_recording();
}

void savestate_apply(const SaveState& state) {
    run_state_restore(state.run);
    platform_set_frames_presented(state.frames);
    sound_table_restore(state.sound);
    pads_set_recording(state.history);
}

std::uint64_t savestate_layout_stamp() {
    // Names and sizes of every field, in order, and the types of what is
    // not an int: what the file's bytes mean.
    std::string layout = "format " + std::to_string(kFormat) + ";";
    static WorldSnapshot probe;
    each_world_field(probe, [&](const char* name, int*, int n) {
        layout += std::string(name) + ":i32[" + std::to_string(n) + "];";
    });
    layout += "color:u32;xd:f64[11];pads:u32x4,i64x2;generator:u32;updates:i64;frames:i64;";
    layout += "voices:i32x4[" + std::to_string(kSoundVoices) + "];music:i32,i64;";
    layout += "start:u8,i32x3;rerecords:i64;tools:u8;history:i64,u32,u32";
    return fnv(kFnvStart, layout.data(), layout.size());
}

std::string savestate_encode(const SaveState& state) {
    Writer out;
    out.bytes.assign(kMagic, sizeof kMagic);
    out.u32(kFormat);
    out.u64(savestate_layout_stamp());
    write_state(out, state);
    out.u64(fnv(kFnvStart, out.bytes.data(), out.bytes.size()));
    return out.bytes;
}

bool savestate_decode(const std::string& bytes, SaveState& state, std::string& reason) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        reason = "it is no savestate of pratfall";
        return false;
    }
    Reader in{bytes, sizeof kMagic};
    const std::uint32_t format = in.u32();
    const std::uint64_t stamp = in.u64();
    if (in.short_read) {
        reason = "it is cut short";
        return false;
    }
    if (format != kFormat || stamp != savestate_layout_stamp()) {
        reason = "it was saved by a build whose world has another layout (layout " + hex(stamp) +
                 ", this build's " + hex(savestate_layout_stamp()) + "), so it cannot be loaded";
        return false;
    }
    if (bytes.size() < sizeof kMagic + 12 + 8) {
        reason = "it is cut short";
        return false;
    }
    const std::string body = bytes.substr(0, bytes.size() - 8);
    Reader tail{bytes, bytes.size() - 8};
    if (tail.u64() != fnv(kFnvStart, body.data(), body.size())) {
        reason = "it is damaged (its checksum does not match its contents)";
        return false;
    }
    auto loaded = std::make_unique<SaveState>();
    Reader fields{body, in.at};
    read_state(fields, *loaded);
    if (fields.short_read || fields.at != body.size() || !consistent(*loaded)) {
        reason = "it is damaged (its contents do not fit together)";
        return false;
    }
    state = std::move(*loaded);
    return true;
}

bool savestate_write_file(const std::string& path, const SaveState& state, std::string& error) {
    const std::string bytes = savestate_encode(state);
    const std::filesystem::path target(path);
    const std::string temp =
        (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()).string() + "/." +
        target.filename().string() + ".XXXXXX";
    std::string name = temp;
    const int fd = ::mkstemp(name.data());
    int problem = fd < 0 ? errno : 0;
    for (std::size_t done = 0; !problem && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) problem = n < 0 ? errno : ENOSPC;
        else done += std::size_t(n);
    }
    if (!problem && ::fchmod(fd, 0644) != 0) problem = errno;
    if (!problem && ::fsync(fd) != 0) problem = errno;
    if (fd >= 0 && ::close(fd) != 0 && !problem) problem = errno;
    if (!problem && ::rename(name.c_str(), path.c_str()) != 0) problem = errno;
    if (problem) {
        if (fd >= 0) ::unlink(name.c_str());
        error = "cannot write " + path + ": " + std::strerror(problem);
        return false;
    }
    return true;
}

bool savestate_read_file(const std::string& path, SaveState& state, std::string& error) {
    std::string bytes;
    // A state is some 40 kB and its history 16 bytes a run of scans.
    if (int reason = platform_read_small_file(path, std::size_t(256) << 20, bytes)) {
        error = "cannot read the savestate " + path + ": " + std::strerror(reason);
        return false;
    }
    std::string reason;
    if (!savestate_decode(bytes, state, reason)) {
        error = "cannot load the savestate " + path + ": " + reason;
        return false;
    }
    return true;
}

std::string savestate_slot_path(int slot) {
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && data[0] == '/')
        base = data;
    else if (home && home[0])
        base = std::string(home) + "/.local/share";
    else
        return "";
    return base + "/pratfall/states/slot-" + std::to_string(slot) + ".state";
}

std::string savestate_recording_header(const RunStart& start, long rerecords, bool tools_used) {
    const std::string where = start.stage ? "--stage " + std::to_string(start.world) + "-" +
                                                std::to_string(start.stage_number) + "-" + std::to_string(start.section)
                                          : "power-on";
    std::string text = "# recorded by pratfall " PRATFALL_VERSION;
    text += start.stage ? "; replay with " + where + "\n" : "\n";
    text += "# start: " + where + "\n";
    if (tools_used)
        text += "# rerecords: " + std::to_string(rerecords) +
                "\n# tools: savestates or rewind; this is the input as the run finally went\n";
    return text;
}

bool savestate_recording_start(const std::string& text, RunStart& start) {
    const std::string mark = "# start: ";
    for (std::size_t at = 0; at < text.size() && text[at] == '#';) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind(mark, 0) != 0) continue;
        const std::string where = line.substr(mark.size());
        if (where == "power-on") {
            start = RunStart{};
            return true;
        }
        RunStart s{true, 0, 0, 0};
        char rest = 0;
        if (std::sscanf(where.c_str(), "--stage %d-%d-%d%c", &s.world, &s.stage_number, &s.section, &rest) != 3)
            return false;
        start = s;
        return true;
    }
    return false;
}
