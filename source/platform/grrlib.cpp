// The graphics kit on our own rasteriser. Every backend draws into the same
// 640x480 frame in memory, so the headless frames, the shots and the window
// show the very same pixels; the platform only shows the finished frame.
#include "grrlib.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>
#include <vector>

#include "platform.h"
#include "raster.h"

GRRLIB_Settings_t GRRLIB_Settings;

namespace {
std::uint32_t frame_pixels[std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H];
raster::Surface frame;
// False on the null backend: every drawing call returns at once; the
// textures are still cut, since the game reads their sizes.
bool drawing = false;
bool drawing_held = false;
bool initialised = false;

constexpr std::uint32_t kBlack = 0x000000FF;

// Composition canvas for render-to-texture; only used at start-up.
bool composing = false;
std::vector<std::uint32_t> canvas;

// A new frame starts black all over, past the clip rectangle too. The
// clearing waits for the first drawing: when that is an opaque fill (the
// background, mostly), only what it leaves uncovered is cleared. And the
// frame remembers a box outside of which every pixel is black already
// (`dirty`): clearing and opaque black fills (the border round the play
// area) touch only what lies inside it, so a border stays painted once.
bool clear_pending = false;
raster::Rect dirty{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H};

raster::Rect bounding(raster::Rect a, raster::Rect b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pixels in r (already within the drawing's clip) may no longer be black.
void touched(raster::Rect r) { dirty = bounding(dirty, r); }

// r is black now: the box shrinks where r spans it whole across.
void blackened(raster::Rect r) {
    const raster::Rect d = dirty;
    if (d.w <= 0 || d.h <= 0) return;
    const int dr = d.x + d.w, db = d.y + d.h, rr = r.x + r.w, rb = r.y + r.h;
    if (r.w <= 0 || r.h <= 0) return;
    if (r.x <= d.x && rr >= dr) { // across the whole width
        if (r.y <= d.y && rb >= db) dirty = {};
        else if (r.y <= d.y && rb > d.y) dirty = {d.x, rb, d.w, db - rb};
        else if (rb >= db && r.y < db) dirty = {d.x, d.y, d.w, r.y - d.y};
    } else if (r.y <= d.y && rb >= db) { // down the whole height
        if (r.x <= d.x && rr > d.x) dirty = {rr, d.y, dr - rr, d.h};
        else if (rr >= dr && r.x < dr) dirty = {d.x, d.y, r.x - d.x, d.h};
    }
}

// Every pixel a line or fan through the points can reach. A point's pixel
// never moves left (up) as its coordinate falls, and a NaN takes the pixel
// furthest left (up): the bounds are those of the extreme coordinates,
// found without turning every one into pixels.
raster::Rect points_bounds(const float* xy, int points) {
    if (points <= 0) return {};
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lx = kInf, hx = -kInf, ly = kInf, hy = -kInf;
    bool nan_x = false, nan_y = false;
    int i = 0;
#if defined(__SSE2__)
    // Two points at a time, lanes x y x y (a NaN leaves the extremes as
    // they were, and is noted).
    __m128 lo = _mm_set1_ps(kInf), hi = _mm_set1_ps(-kInf), nan = _mm_setzero_ps();
    for (; i + 2 <= points; i += 2) {
        const __m128 v = _mm_loadu_ps(xy + 2 * i);
        lo = _mm_min_ps(v, lo);
        hi = _mm_max_ps(v, hi);
        nan = _mm_or_ps(nan, _mm_cmpunord_ps(v, v));
    }
    float l[4], h[4];
    _mm_storeu_ps(l, lo);
    _mm_storeu_ps(h, hi);
    lx = std::min(l[0], l[2]), ly = std::min(l[1], l[3]), hx = std::max(h[0], h[2]), hy = std::max(h[1], h[3]);
    const int nans = _mm_movemask_ps(nan);
    nan_x = (nans & 5) != 0, nan_y = (nans & 10) != 0;
#endif
    for (; i < points; ++i) {
        const float x = xy[2 * i], y = xy[2 * i + 1];
        nan_x |= x != x, nan_y |= y != y;
        lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    }
    const int x0 = raster::whole_pixels(nan_x ? NAN : lx), y0 = raster::whole_pixels(nan_y ? NAN : ly);
    const int x1 = raster::whole_pixels(hx), y1 = raster::whole_pixels(hy);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The frame is drawn from a list. Each drawing call only notes what it
// does, by value; the list is drawn when the frame is asked for (shown,
// shot, read). The frame before keeps its list, and what is drawn is
// only what differs: where the two lists make the same calls in the same
// order, the pixels already there are the ones the new list would make.
// Most frames repeat the one before, or differ by a sprite or two, so
// most of a frame is left as it is. The game still makes every call.
enum Op : std::uint32_t { kFill, kBlit, kTurned, kStrip, kFan };

std::uint32_t float_bits(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
float bits_float(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// One call, every field an integer so that two are compared as bytes
// (floats by their bits: the same bits draw the same pixels).
struct Command {
    const raster::RunTable* runs; // blits
    std::uint32_t op, color;
    raster::Rect clip;
    raster::Rect bounds; // every pixel it may change, within the clip
    raster::Rect area;   // fills: the rectangle; blits: the texels drawn
    std::int32_t x, y;   // blits: the top-left
    std::uint32_t flips; // blits: 1 mirrored left to right, 2 top to bottom
    std::uint32_t turned[5]; // turned blits: the box x, y, w, h and the angle
    std::int32_t points;     // strips and fans
    std::int32_t first;      // where their points start in the list's points: not compared
};
static_assert(std::has_unique_object_representations_v<Command>, "commands are compared as bytes");

// A call of the kind, every other field zero: written field by field, as
// a cleared block costs more than the few stores a call needs.
Command command(Op op, std::uint32_t color, raster::Rect bounds) {
    Command c;
    c.runs = nullptr;
    c.op = op;
    c.color = color;
    c.clip = {};
    c.bounds = bounds;
    c.area = {};
    c.x = c.y = 0;
    c.flips = 0;
    for (std::uint32_t& t : c.turned) t = 0;
    c.points = c.first = 0;
    return c;
}
constexpr std::size_t kComparedBytes = offsetof(Command, first);

// Room for the busiest frame many times over, kept from the start so that
// no drawing call allocates; a frame with more draws the rest at once.
constexpr std::size_t kMaxCommands = 8192, kMaxPoints = 16384;
struct DrawList {
    std::vector<Command> commands;
    std::vector<float> points;
    const float* xy(const Command& c) const { return points.data() + c.first; }
    bool same(std::size_t i, const DrawList& other, std::size_t j) const {
        const Command &a = commands[i], &b = other.commands[j];
        if (std::memcmp(&a, &b, kComparedBytes) != 0) return false;
        return a.points == 0 || std::memcmp(xy(a), other.xy(b), sizeof(float) * 2 * std::size_t(a.points)) == 0;
    }
};
DrawList lists[2];
DrawList* now = &lists[0];  // this frame's calls
DrawList* last = &lists[1]; // the calls whose pixels the frame holds
// Whether the frame's pixels are what `last` draws: not at first, nor
// after a frame whose list was cut short or whose textures changed
// (`list_broken`).
bool last_holds = false;
bool list_broken = false;
// This frame's calls already drawn; whether its list has been drawn at all.
std::size_t drawn = 0;
bool started = false;
// The frame as drawn so far holds the very pixels of the frame before.
bool repeats = false;
// The frame differs from the one before only inside `damage` (below): its
// list was held to the last one, and nothing was drawn past that.
bool damage_known = false;
// The frame's pixels are those of the frame last shown: the next frame's
// calls are only noted until one is drawn.
bool as_shown = false;

// Where a new list differs from the last, in bands of rows: each band the
// columns [x0, x1) that are drawn again.
constexpr int kBandRows = 16, kBands = (GRRLIB_FRAME_H + kBandRows - 1) / kBandRows;
struct Damage {
    int x0[kBands], x1[kBands];
    // The bands joined into rectangles where their columns (nearly) agree,
    // so that a sprite across two bands is drawn once: drawing more than
    // what differs only draws the same pixels again.
    raster::Rect parts[kBands];
    int part_of[kBands];
    int part_count = 0;
    void reset() {
        std::fill(std::begin(x0), std::end(x0), GRRLIB_FRAME_W);
        std::fill(std::begin(x1), std::end(x1), 0);
        part_count = 0;
    }
    void add(raster::Rect r) {
        r = raster::clipped(r, raster::Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H});
        if (r.w <= 0 || r.h <= 0) return;
        for (int b = r.y / kBandRows; b <= (r.y + r.h - 1) / kBandRows; ++b)
            x0[b] = std::min(x0[b], r.x), x1[b] = std::max(x1[b], r.x + r.w);
    }
    // Joins the bands and gives the area to draw again.
    long long join() {
        long long area = 0;
        part_count = 0;
        for (int b = 0; b < kBands; ++b) {
            part_of[b] = -1;
            if (x1[b] <= x0[b]) continue;
            raster::Rect* last = part_count ? &parts[part_count - 1] : nullptr;
            const bool below = last && last->y + last->h == b * kBandRows;
            const int lo = below ? std::min(last->x, x0[b]) : 0, hi = below ? std::max(last->x + last->w, x1[b]) : 0;
            if (below && 4 * (hi - lo) <= 5 * std::max(last->w, x1[b] - x0[b])) {
                area += std::int64_t(hi - lo - last->w) * last->h;
                *last = raster::Rect{lo, last->y, hi - lo, last->h};
            } else {
                parts[part_count++] = raster::Rect{x0[b], b * kBandRows, x1[b] - x0[b], 0};
                last = &parts[part_count - 1];
            }
            const int rows = std::min(kBandRows, GRRLIB_FRAME_H - b * kBandRows);
            last->h += rows;
            area += std::int64_t(last->w) * rows;
            part_of[b] = part_count - 1;
        }
        return area;
    }
};
Damage damage;

// The parts of the frame a drawing goes to: all of it, or the damage's.
struct Limits {
    raster::Rect rect[kBands];
    int count = 0;
};
Limits whole_frame() {
    Limits l;
    l.rect[0] = raster::Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H};
    l.count = 1;
    return l;
}
// The damage's parts that meet r, each cut to r.
Limits damaged_in(raster::Rect r) {
    Limits l;
    if (r.w <= 0 || r.h <= 0) return l;
    int seen = -1;
    for (int b = std::max(r.y, 0) / kBandRows; b <= std::min(r.y + r.h - 1, GRRLIB_FRAME_H - 1) / kBandRows; ++b) {
        const int p = damage.part_of[b];
        if (p < 0 || p == seen) continue;
        seen = p;
        const raster::Rect part = raster::clipped(damage.parts[p], r);
        if (part.w > 0 && part.h > 0) l.rect[l.count++] = part;
    }
    return l;
}

// Black over the part of r (within the clip c) that may not be black yet.
void paint_black(raster::Rect c, raster::Rect r, const Limits& limits) {
    r = raster::clipped(r, c);
    const raster::Rect target = raster::clipped(r, dirty);
    for (int i = 0; i < limits.count; ++i) {
        raster::Surface s = frame;
        s.clip = raster::clipped(target, limits.rect[i]);
        raster::fill(s, s.clip, kBlack);
    }
    blackened(r);
}

void frame_ready(const Limits& limits, raster::Rect covered = {}) {
    if (!clear_pending) return;
    clear_pending = false;
    as_shown = false;
    const raster::Rect whole{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H};
    if (covered.w <= 0 || covered.h <= 0) {
        paint_black(whole, whole, limits);
        return;
    }
    const int right = covered.x + covered.w, bottom = covered.y + covered.h;
    paint_black(whole, raster::Rect{0, 0, GRRLIB_FRAME_W, covered.y}, limits);
    paint_black(whole, raster::Rect{0, bottom, GRRLIB_FRAME_W, GRRLIB_FRAME_H - bottom}, limits);
    paint_black(whole, raster::Rect{0, covered.y, covered.x, covered.h}, limits);
    paint_black(whole, raster::Rect{right, covered.y, GRRLIB_FRAME_W - right, covered.h}, limits);
}

// One call drawn into the parts of the frame `limits` names (the frame's
// bookkeeping, the clearing and the black box, as if it were drawn whole).
void execute(const Command& c, const float* xy, const Limits& frame_limits, bool partial) {
    as_shown = false;
    const Limits limits = partial ? damaged_in(c.bounds) : frame_limits;
    if (c.op == kFill) {
        const bool opaque = (c.color & 0xFF) == 0xFF;
        frame_ready(frame_limits, opaque ? c.bounds : raster::Rect{});
        if (c.color == kBlack) {
            paint_black(c.clip, c.area, limits);
            return;
        }
    } else {
        frame_ready(frame_limits);
    }
    touched(c.bounds);
    for (int i = 0; i < limits.count; ++i) {
        raster::Surface s = frame;
        s.clip = raster::clipped(c.clip, limits.rect[i]);
        switch (c.op) {
        case kFill: raster::fill(s, c.area, c.color); break;
        case kBlit: raster::blit(s, *c.runs, c.area, c.x, c.y, c.flips & 1, c.flips & 2, c.color); break;
        case kTurned:
            raster::blit_transformed(s, *c.runs, c.area, bits_float(c.turned[0]), bits_float(c.turned[1]),
                                     bits_float(c.turned[2]), bits_float(c.turned[3]), bits_float(c.turned[4]),
                                     c.flips & 1, c.flips & 2, c.color);
            break;
        case kStrip:
            // Cut to the whole clip, as drawn whole; only the pixels kept to the part.
            s.clip = c.clip;
            s.limit = limits.rect[i];
            raster::line_strip(s, xy, c.points, c.color);
            break;
        case kFan: raster::fan(s, xy, c.points, c.color); break;
        }
    }
}

// Marks where the two lists differ: what both draw alike at the start and
// at the end is skipped, and when they are as long, the calls in between
// that match place for place.
void find_damage(const DrawList& was, const DrawList& is) {
    damage.reset();
    const std::size_t n_was = was.commands.size(), n_is = is.commands.size();
    const std::size_t n = std::min(n_was, n_is);
    std::size_t head = 0;
    while (head < n && is.same(head, was, head)) ++head;
    std::size_t tail = 0;
    while (tail < n - head && is.same(n_is - 1 - tail, was, n_was - 1 - tail)) ++tail;
    if (n_was == n_is) {
        for (std::size_t i = head; i < n_is - tail; ++i)
            if (!is.same(i, was, i)) damage.add(was.commands[i].bounds), damage.add(is.commands[i].bounds);
    } else {
        for (std::size_t i = head; i < n_was - tail; ++i) damage.add(was.commands[i].bounds);
        for (std::size_t i = head; i < n_is - tail; ++i) damage.add(is.commands[i].bounds);
    }
}

// Over half the frame to draw again: drawn whole, the same pixels for less.
constexpr long long kMostDamage = std::int64_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H / 2;

// Draws the calls noted since the last flush.
void flush() {
    const Limits all = whole_frame();
    const bool first = !started;
    if (!started) {
        started = true;
        bool partial = false;
        if (last_holds && !list_broken) {
            find_damage(*last, *now);
            const long long area = damage.join();
            damage_known = true;
            if (area == 0) {
                // Nothing differs: the frame holds these very pixels, its
                // black box and all.
                clear_pending = false;
                drawn = now->commands.size();
                repeats = true;
                return;
            }
            partial = area <= kMostDamage;
        }
        if (partial) {
            Limits bands;
            for (int p = 0; p < damage.part_count; ++p) bands.rect[bands.count++] = damage.parts[p];
            for (const Command& c : now->commands) execute(c, now->xy(c), bands, true);
            frame_ready(bands);
            drawn = now->commands.size();
            return;
        }
    }
    if (drawn < now->commands.size()) repeats = false;
    if (!first && drawn < now->commands.size()) damage_known = false;
    for (; drawn < now->commands.size(); ++drawn) {
        const Command& c = now->commands[drawn];
        execute(c, now->xy(c), all, false);
    }
    frame_ready(all);
}

bool within(raster::Rect a, raster::Rect r) {
    return a.x >= r.x && a.y >= r.y && a.x + a.w <= r.x + r.w && a.y + a.h <= r.y + r.h;
}

// An opaque fill over much of the frame (a screen cover, the title's sky
// over the play area's background) hides every pixel of the calls not yet
// drawn that lie wholly under it: they are dropped, their points with them.
// Smaller fills do not look back, so a frame of many stays a pass.
constexpr long long kCoverArea = std::int64_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H / 4;
void drop_covered(DrawList& list, raster::Rect r) {
    std::vector<Command>& cs = list.commands;
    if (drawn >= cs.size()) return;
    std::size_t kept = drawn;
    std::int32_t point = cs[drawn].first;
    for (std::size_t i = drawn; i < cs.size(); ++i) {
        Command c = cs[i];
        if (within(c.bounds, r)) continue;
        if (c.points) std::memmove(&list.points[std::size_t(point)], &list.points[std::size_t(c.first)],
                                   sizeof(float) * 2 * std::size_t(c.points));
        c.first = point;
        point += 2 * c.points;
        cs[kept++] = c;
    }
    cs.resize(kept);
    list.points.resize(std::size_t(point));
}

// Notes a call; a frame with more calls than the list holds draws them at
// once. A call that can change no pixel (off the frame or the clip, as
// many of the world's are) is dropped: the frame is black before its
// first drawing whichever call that is.
void record(Command c, const float* xy = nullptr, int points = 0) {
    c.clip = frame.clip;
    c.bounds = raster::clipped(c.bounds, frame.clip);
    if (c.bounds.w <= 0 || c.bounds.h <= 0) return;
    c.points = points;
    DrawList& list = *now;
    if (c.op == kFill && (c.color & 0xFF) == 0xFF && std::int64_t(c.bounds.w) * c.bounds.h >= kCoverArea)
        drop_covered(list, c.bounds);
    if (list.commands.size() == kMaxCommands || list.points.size() + 2 * std::size_t(points) > kMaxPoints) {
        flush();
        list_broken = true;
        repeats = false;
        damage_known = false;
        execute(c, xy, whole_frame(), false);
        return;
    }
    c.first = std::int32_t(list.points.size());
    if (points) list.points.insert(list.points.end(), xy, xy + 2 * points);
    list.commands.push_back(c);
}

// The frame is shown: its list is the one the next frame is held to.
void end_frame() {
    flush();
    std::swap(now, last);
    last_holds = !list_broken;
    now->commands.clear();
    now->points.clear();
    drawn = 0;
    started = false;
    repeats = false;
    damage_known = false;
    list_broken = false;
    clear_pending = true;
}

// A texture's runs freed: calls of this frame that use them are drawn
// first, and no list holds for the frame after (a new table may come at
// the old one's address).
void forget_runs(GRRLIB_texImg* tex) {
    if (tex->gpu) {
        if (drawing) flush();
        list_broken = true;
    }
    raster::free_runs(tex->gpu);
    tex->gpu = nullptr;
}

// The run table, made here only for a texture whose pixels were filled by
// hand after it was created empty.
const raster::RunTable& runs_of(const GRRLIB_texImg* tex) {
    auto* self = const_cast<GRRLIB_texImg*>(tex);
    if (!self->gpu) self->gpu = raster::build_runs(tex->pixels, int(tex->w), int(tex->h));
    return *self->gpu;
}

GRRLIB_texImg* new_texture(unsigned w, unsigned h) {
    auto* tex = new GRRLIB_texImg;
    tex->w = w;
    tex->h = h;
    tex->pixels = new std::uint32_t[std::size_t(w) * h]();
    return tex;
}

// Copies a sheet rectangle into the canvas; coordinates outside the sheet
// take the nearest edge pixel, as the console's texture clamping does.
void compose_part(int x, int y, int partx, int party, int partw, int parth,
                  const GRRLIB_texImg* tex) {
    if (tex->w == 0 || tex->h == 0) return;
    for (int j = 0; j < parth; ++j) {
        int sy = std::clamp(party + j, 0, int(tex->h) - 1);
        for (int i = 0; i < partw; ++i) {
            int sx = std::clamp(partx + i, 0, int(tex->w) - 1);
            int cx = x + i, cy = y + j;
            if (cx < 0 || cy < 0 || cx >= GRRLIB_FRAME_W || cy >= GRRLIB_FRAME_H) continue;
            canvas[std::size_t(cy) * GRRLIB_FRAME_W + cx] = tex->pixels[std::size_t(sy) * tex->w + sx];
        }
    }
}

// The w x h source rectangle at (x, y) scaled and turned about its centre.
// Unscaled and unturned (all the game draws, mirrored or not) it is a
// straight run copy with its top-left at whole pixels.
void draw_textured(const GRRLIB_texImg* tex, raster::Rect src, float x, float y, float degrees, float sx,
                   float sy, std::uint32_t color) {
    if (!tex || !drawing || tex->w == 0 || tex->h == 0) return;
    const std::uint32_t flips = (sx < 0 ? 1u : 0u) | (sy < 0 ? 2u : 0u);
    if (degrees == 0 && std::fabs(sx) == 1 && std::fabs(sy) == 1) {
        const int left = raster::whole_pixels(x), top = raster::whole_pixels(y);
        const raster::Rect bounds = raster::clipped(raster::Rect{left, top, src.w, src.h}, frame.clip);
        if (bounds.w <= 0 || bounds.h <= 0) return;
        Command c = command(kBlit, color, bounds);
        c.runs = &runs_of(tex);
        c.area = src;
        c.flips = flips;
        c.x = left;
        c.y = top;
        record(c);
        return;
    }
    const float w = float(src.w), h = float(src.h);
    const float dw = w * std::fabs(sx), dh = h * std::fabs(sy);
    Command c = command(kTurned, color, raster::Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H});
    c.runs = &runs_of(tex);
    c.area = src;
    c.flips = flips;
    const float box[5] = {x + (w - dw) / 2, y + (h - dh) / 2, dw, dh, degrees};
    for (int i = 0; i < 5; ++i) c.turned[i] = float_bits(box[i]);
    record(c);
}
}  // namespace

int GRRLIB_Init() {
    if (drawing || !platform_backend().draws) return 0;
    frame = raster::make_surface(frame_pixels, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    // Every page of the frame and of the lists written once here, behind the
    // start-up logo: the first frame drawn would otherwise take a page fault
    // every 1 024 pixels, most of a millisecond.
    std::fill(std::begin(frame_pixels), std::end(frame_pixels), kBlack);
    for (DrawList& list : lists) {
        list.commands.resize(kMaxCommands);
        list.commands.clear();
        list.points.resize(kMaxPoints);
        list.points.clear();
    }
    clear_pending = true;
    initialised = true;
    drawing = !drawing_held;
    return 0;
}

void grrlib_hold_drawing(bool held) {
    drawing_held = held;
    drawing = initialised && !held;
    grrlib_forget_frame();
}

// Calls not shown yet belong to no frame now: the next starts afresh.
void grrlib_forget_frame() {
    if (!now->commands.empty() || started) {
        if (started) last_holds = false;
        now->commands.clear();
        now->points.clear();
        drawn = 0;
        started = false;
        clear_pending = true;
    }
}

void GRRLIB_ClipDrawing(int x, int y, int width, int height) {
    if (!drawing) return;
    raster::set_clip(frame, raster::Rect{x, y, width, height});
}

GRRLIB_texImg* GRRLIB_LoadTexture(const unsigned char* png, std::size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png || !png_image_begin_read_from_memory(&image, png, size)) return new_texture(0, 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return new_texture(0, 0);
    }
    GRRLIB_texImg* tex = new_texture(image.width, image.height);
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        tex->pixels[i] = std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    if (drawing) runs_of(tex);
    return tex;
}

GRRLIB_texImg* GRRLIB_CreateEmptyTexture(unsigned w, unsigned h) { return new_texture(w, h); }

void GRRLIB_InitTileSet(GRRLIB_texImg* tex, unsigned tilew, unsigned tileh, unsigned tilestart) {
    if (!tex || tilew == 0 || tileh == 0) return;
    tex->tilew = tilew;
    tex->tileh = tileh;
    tex->tilestart = tilestart;
    tex->nbtilew = tex->w / tilew;
}

void GRRLIB_CompoStart() {
    composing = true;
    canvas.assign(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H, 0);
}

void GRRLIB_CompoEnd(int x, int y, GRRLIB_texImg* tex) {
    composing = false;
    if (!tex) return;
    for (unsigned j = 0; j < tex->h; ++j)
        for (unsigned i = 0; i < tex->w; ++i) {
            int cx = x + int(i), cy = y + int(j);
            bool inside = cx >= 0 && cy >= 0 && cx < GRRLIB_FRAME_W && cy < GRRLIB_FRAME_H;
            tex->pixels[std::size_t(j) * tex->w + i] = inside ? canvas[std::size_t(cy) * GRRLIB_FRAME_W + cx] : 0;
        }
    forget_runs(tex);
    if (drawing) runs_of(tex);
}

void GRRLIB_DrawImg(float x, float y, const GRRLIB_texImg* tex, float degrees, float scaleX,
                    float scaleY, std::uint32_t color) {
    if (!tex) return;
    draw_textured(tex, raster::Rect{0, 0, int(tex->w), int(tex->h)}, x, y, degrees, scaleX, scaleY, color);
}

void GRRLIB_DrawPart(float x, float y, float partx, float party, float partw, float parth,
                     const GRRLIB_texImg* tex, float degrees, float scaleX, float scaleY,
                     std::uint32_t color) {
    if (!tex) return;
    if (composing) {
        compose_part(raster::whole_pixels(x), raster::whole_pixels(y), raster::whole_pixels(partx),
                     raster::whole_pixels(party), raster::whole_pixels(partw), raster::whole_pixels(parth), tex);
        return;
    }
    const raster::Rect part{raster::whole_pixels(partx), raster::whole_pixels(party), raster::whole_pixels(partw),
                            raster::whole_pixels(parth)};
    draw_textured(tex, part, x, y, degrees, scaleX, scaleY, color);
}

void GRRLIB_DrawTile(float x, float y, const GRRLIB_texImg* font, float zoom, std::uint32_t color,
                     int tile) {
    if (!font || font->nbtilew == 0 || tile < 0) return;
    int tiles = int(font->nbtilew * (font->h / font->tileh));
    if (tile >= tiles) return;
    raster::Rect src{int(tile % font->nbtilew * font->tilew), int(tile / font->nbtilew * font->tileh),
                     int(font->tilew), int(font->tileh)};
    // Zoom about the tile's top-left, as text is laid out from its first cell.
    float w = font->tilew * zoom, h = font->tileh * zoom;
    draw_textured(font, src, x + (w - font->tilew) / 2, y + (h - font->tileh) / 2, 0, zoom, zoom, color);
}

void GRRLIB_Printf(float x, float y, const GRRLIB_texImg* font, std::uint32_t color, float zoom,
                   const char* format, ...) {
    if (!font || !drawing) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (int i = 0; text[i]; ++i) {
        int code = static_cast<unsigned char>(text[i]);
        float cell_x = x + i * font->tilew * zoom;
        if (code >= int(font->tilestart)) GRRLIB_DrawTile(cell_x, y, font, zoom, color, code - int(font->tilestart));
    }
}

void GRRLIB_Rectangle(float x, float y, float width, float height, std::uint32_t color, bool filled) {
    if (!drawing) return;
    if (filled) {
        // Whole pixels from the corner; a size under one pixel still fills one.
        const raster::Rect r{raster::whole_pixels(x), raster::whole_pixels(y), std::max(raster::whole_pixels(width), 1),
                             std::max(raster::whole_pixels(height), 1)};
        Command c = command(kFill, color, r);
        c.area = r;
        record(c);
        return;
    }
    const float xy[] = {x, y, x + width, y, x + width, y + height, x, y + height, x, y};
    GRRLIB_LineStrip(xy, 5, color);
}

void GRRLIB_Line(float x1, float y1, float x2, float y2, std::uint32_t color) {
    const float xy[] = {x1, y1, x2, y2};
    GRRLIB_LineStrip(xy, 2, color);
}

void GRRLIB_LineStrip(const float* xy, int points, std::uint32_t color) {
    if (!drawing || !xy) return;
    record(command(kStrip, color, points_bounds(xy, points)), xy, std::max(points, 0));
}

void GRRLIB_TriangleFan(const float* xy, int points, std::uint32_t color) {
    if (!drawing || !xy) return;
    record(command(kFan, color, points_bounds(xy, points)), xy, std::max(points, 0));
}

const std::uint32_t* GRRLIB_FramePixels() {
    if (!drawing) return nullptr;
    flush();
    return frame_pixels;
}

bool grrlib_frame_repeats() { return drawing && started && repeats; }

bool grrlib_frame_as_shown() { return drawing && as_shown; }

bool grrlib_frame_damage(int& band_rows, const int*& x0, const int*& x1) {
    if (!drawing || !started || !damage_known) return false;
    band_rows = kBandRows;
    x0 = damage.x0;
    x1 = damage.x1;
    return true;
}

void GRRLIB_Render() {
    if (!drawing) {
        // The null backend still presents: the frame count and the hooks go on.
        if (!platform_backend().draws || drawing_held) platform_show_frame(nullptr);
        return;
    }
    const std::uint32_t* pixels = GRRLIB_FramePixels();
    as_shown = true;
    platform_show_frame(pixels);
    end_frame();
}
