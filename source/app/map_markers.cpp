#include "map_markers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game.h"
#include "game/stage_data.h"
#include "grrlib.h"
#include "loadg.h"
#include "main.h"

namespace {

using Colour = std::uint32_t;
// Colours are RGBA with the opacity in the last byte: 0x000000A0 is black at 160 of 255.
constexpr Colour kLabelText = 0xFFFFFFFF;
constexpr Colour kLabelBack = 0x000000A0;
constexpr Colour kHidden = 0xFFFFFFFF;
constexpr Colour kTriggerFill = 0xFF00C850;
constexpr Colour kTriggerEdge = 0xFF00C8FF;
constexpr Colour kReach = 0xFF5000FF;
constexpr Colour kSpawn = 0xFFA000FF;
constexpr Colour kStart = 0x00FFFFFF;
constexpr Colour kScroll = 0xFF2828FF;
constexpr Colour kFall = 0xFFDC00FF;
constexpr Colour kBelowView = 0x282838FF;
constexpr Colour kLegendBack = 0x141414FF;
constexpr Colour kGhost = 0xFFFFFF80; // half seen: not there until play brings it
// Bounds and column for the grap lookup in draw_spawners; a kind outside 0 to 160 is drawn without
// a picture.
constexpr int kSpriteRows = 161, kEnemyFamily = 3;

constexpr int kAreaX = 80, kAreaY = 30, kViewW = 480, kViewH = 420;
constexpr int kGlyphW = 8, kGlyphH = 16;
constexpr int kBlockSize = 30;
// Where play kills a falling hero (its top, world pixels): castles at once
// below their floor, elsewhere once the hero is well out of the view.
constexpr int kCastleFallLine = 380, kFallLine = 520;
constexpr int kCastleColour = 4;
constexpr int kFloorMargin = 20;
constexpr int kLegendLine = 20, kLegendMargin = 8, kLegendTextX = 92;
constexpr int kChainLink = 18, kChainBall = 8; // fire bars: px between balls, ball radius

// Invisible areas that act on the hero's touch (the mimic fountain, 180,
// throws whatever the hero does, so it has no area).
bool is_trigger(int kind) { return kind >= 100 && kind <= 105; }
bool is_fire_bar(int kind) { return kind == 87 || kind == 88; }
// World positions are in hundredths of a pixel. The division drops the fraction towards zero, so
// 2999 gives 29 and -50 gives 0.
int pixels_of(int units) { return units / 100; }

// One window of the map: map pixel (x, y) is frame pixel (x - left + 80, y - top + 30).
class Window {
public:
    Window(int left, int top) : left_(left), top_(top) {}

    // Edges count as seen, so a box that only touches the window is still drawn; the clip area set
    // in draw_map_markers trims it.
    bool sees(int x, int y, int w, int h) const {
        return x + w >= left_ && x <= left_ + kViewW && y + h >= top_ && y <= top_ + kViewH;
    }
    // With left_ at 480, map x 500 lands on frame x 80 + 500 - 480 = 100.
    float at_x(int x) const { return float(kAreaX + x - left_); }
    float at_y(int y) const { return float(kAreaY + y - top_); }

    // Empty and negative sizes draw nothing. draw_map_markers relies on this when a ground band
    // misses the window.
    void fill(int x, int y, int w, int h, Colour c) const {
        if (w > 0 && h > 0 && sees(x, y, w, h)) GRRLIB_Rectangle(at_x(x), at_y(y), float(w), float(h), c, true);
    }
    void outline(int x, int y, int w, int h, Colour c) const {
        if (sees(x, y, w, h)) GRRLIB_Rectangle(at_x(x), at_y(y), float(w), float(h), c, false);
    }
    // There is no visibility test here, so a line outside the window is left to the clip area.
    void line(int x1, int y1, int x2, int y2, Colour c) const {
        GRRLIB_Line(at_x(x1), at_y(y1), at_x(x2), at_y(y2), c);
    }
    // 3 px drawn, 3 px left out, from (x, y) along one axis; only the
    // dashes this window sees.
    void dashes(int x, int y, int length, bool across, Colour c) const {
        // The start is rounded down to a multiple of 6 counted from x or y, not from the window's
        // edge, so dashes meet across neighbouring windows. With x 0 and left_ 500, the first dash
        // starts at 498.
        const int from = across ? left_ - x : top_ - y, to = from + (across ? kViewW : kViewH);
        for (int d = std::max(0, from - from % 6); d < std::min(length, to + 1); d += 6) {
            // Both ends of a line are drawn, so an offset of 2 gives 3 pixels; near the end of the
            // length the dash gets shorter.
            const int n = std::min(2, length - d);
            if (across) line(x + d, y, x + d + n, y, c);
            else line(x, y + d, x, y + d + n, c);
        }
    }
    void dashed_box(int x, int y, int w, int h, Colour c) const {
        if (!sees(x, y, w, h)) return;
        dashes(x, y, w, true, c);
        // The far edges sit at h - 1 and w - 1, which keeps them on the box's own last pixels.
        dashes(x, y + h - 1, w, true, c);
        dashes(x, y, h, false, c);
        dashes(x + w - 1, y, h, false, c);
    }
    void circle(int cx, int cy, int r, Colour c) const {
        if (!sees(cx - r, cy - r, 2 * r, 2 * r)) return;
        constexpr int kPoints = 72;
        // One point more than kPoints: the last repeats the first and so closes the strip.
        float xy[2 * (kPoints + 1)];
        for (int k = 0; k <= kPoints; ++k) {
            const double a = 2 * 3.14159265358979 * k / kPoints;
            xy[2 * k] = at_x(cx) + float(r * std::cos(a));
            xy[2 * k + 1] = at_y(cy) + float(r * std::sin(a));
        }
        GRRLIB_LineStrip(xy, kPoints + 1, c);
    }
    void picture(int x, int y, const GRRLIB_texImg* p, Colour c) const {
        if (p && sees(x, y, int(p->w), int(p->h))) GRRLIB_DrawImg(at_x(x), at_y(y), p, 0, 1, 1, c);
    }
    void text(int x, int y, const std::string& t, Colour c) const {
        // The text goes through "%s", so a percent sign in it is not taken as a format.
        if (sees(x, y, kGlyphW * int(t.size()), kGlyphH)) GRRLIB_Printf(at_x(x), at_y(y), tex_font, c, 1, "%s", t.c_str());
    }
    // White on a dark box, readable over any picture; never above the map.
    void label(int x, int y, const std::string& t) const {
        // A spawner at y 5 asks for its label at -11 and gets it at 0.
        y = std::max(0, y);
        fill(x, y, kGlyphW * int(t.size()) + 2, kGlyphH, kLabelBack);
        text(x + 1, y, t, kLabelText);
    }

private:
    int left_, top_;
};

std::string slot_label(char table, int slot, int kind, int variant) {
    char text[48];
    // Three ints of at most 11 characters, three other characters and the closing NUL make 37, so
    // 48 always suffices.
    std::snprintf(text, sizeof text, "%c%d %d/%d", table, slot, kind, variant);
    return text;
}

// Plain ground, bricks and coins come from the map and speak for themselves.
bool block_labelled(int i, bool hidden) { return hidden || (ttype[i] >= 100 && ttype[i] != 800); }

void draw_blocks(const Window& w) {
    for (int i = 0; i < T_BLOCK; ++i) {
        if (ta[i] < 0) continue; // parked
        if (!block_shows_picture(i)) w.dashed_box(pixels_of(ta[i]), pixels_of(tb[i]), kBlockSize, kBlockSize, kHidden);
    }
}

void draw_traps(const Window& w) {
    for (int i = 0; i < T_TRAP; ++i) {
        if (sa[i] < 0 || !is_trigger(stype[i])) continue;
        const int x = pixels_of(sa[i]), y = pixels_of(sb[i]), width = pixels_of(sc[i]), height = pixels_of(sd[i]);
        w.fill(x, y, width, height, kTriggerFill);
        w.outline(x, y, width, height, kTriggerEdge);
    }
}

void draw_spawners(const Window& w) {
    for (int i = 0; i < T_SPAWN; ++i) {
        if (ba[i] < 0) continue;
        const int x = pixels_of(ba[i]), y = pixels_of(bb[i]);
        w.picture(x, y, btype[i] >= 0 && btype[i] < kSpriteRows ? grap[btype[i]][kEnemyFamily] : nullptr, kGhost);
        w.outline(x, y, pixels_of(enemy_hitbox_width(btype[i])), pixels_of(enemy_hitbox_height(btype[i])), kSpawn);
        if (is_fire_bar(btype[i])) w.circle(x, y, kChainLink * std::max(0, bxtype[i] % 100) + kChainBall, kReach);
    }
}

void draw_limits(const MapMarkers& m, const Window& w, int floor) {
    w.line(m.scroll_end, 0, m.scroll_end, floor, kScroll);
    w.dashes(0, m.fall_line, m.map_width, true, kFall);
}

void draw_starts(const MapMarkers& m, const Window& w) {
    for (const MapStart& s : m.starts) w.outline(s.x, s.y, m.hero_w, m.hero_h, kStart);
}

// Over everything else, so that no picture hides one.
void draw_labels(const MapMarkers& m, const Window& w) {
    for (const MapLabel& l : m.labels) w.label(l.x, l.y, l.text);
}

// A label that wants to be at (x, y), beside the object in the box
// (ax, ay, aw, ah) it names.
struct WantedLabel {
    std::string text;
    int x, y;
    int ax, ay, aw, ah;
};

bool overlap(const MapLabel& a, const MapLabel& b) {
    return a.x < b.x + b.width() && b.x < a.x + a.width() && a.y < b.y + b.height() && b.y < a.y + a.height();
}

// Every label, in the order they are placed: the ones placed first keep
// their own place.
std::vector<WantedLabel> wanted_labels(const MapMarkers& m) {
    std::vector<WantedLabel> out;
    for (int i = 0; i < T_TRAP; ++i) {
        if (sa[i] < 0) continue;
        const int x = pixels_of(sa[i]), y = pixels_of(sb[i]);
        out.push_back({slot_label('T', i, stype[i], sxtype[i]), x, y, x, y, pixels_of(sc[i]), pixels_of(sd[i])});
    }
    for (int i = 0; i < T_LIFT; ++i) {
        if (sra[i] < 0) continue;
        const int x = pixels_of(sra[i]), y = pixels_of(srb[i]);
        out.push_back({slot_label('L', i, sracttype[i], srsp[i]), x, y, x, y, pixels_of(src[i]), pixels_of(srd[i])});
    }
    for (int i = 0; i < T_SPAWN; ++i) {
        if (ba[i] < 0) continue;
        const int x = pixels_of(ba[i]), y = pixels_of(bb[i]);
        // Above its enemy, clear of it.
        out.push_back({slot_label('S', i, btype[i], bxtype[i]), x, y - kGlyphH, x, y,
                       pixels_of(enemy_hitbox_width(btype[i])), pixels_of(enemy_hitbox_height(btype[i]))});
    }
    for (int i = 0; i < T_BLOCK; ++i) {
        if (ta[i] < 0 || !block_labelled(i, !block_shows_picture(i))) continue;
        const int x = pixels_of(ta[i]), y = pixels_of(tb[i]);
        out.push_back({slot_label('B', i, ttype[i], txtype[i]), x, y, x, y, kBlockSize, kBlockSize});
    }
    for (const MapStart& s : m.starts) // above the box, or under it for a way in from above the view
        out.push_back({s.name, s.x, s.y >= kGlyphH ? s.y - kGlyphH : s.y + m.hero_h + 2, s.x, s.y, m.hero_w, m.hero_h});
    const std::string name = "scroll limit";
    const int name_w = kGlyphW * int(name.size()) + 2;
    // Right of the line, unless the map ends there.
    const int name_x = m.scroll_end + 2 + name_w <= m.map_width ? m.scroll_end + 2 : m.scroll_end - 2 - name_w;
    out.push_back({name, name_x, 2, m.scroll_end, 0, 1, kViewH});
    for (int x = 4; x < m.map_width; x += 2 * kViewW)
        out.push_back({"fall death", x, m.fall_line + 2, x, m.fall_line, 0, 0});
    return out;
}

// The offset of 2 matches the one in draw_legend's y0, which keeps the text level with its sample.
void legend_line(const Window& w, int top, int line, const std::string& text) {
    w.text(kLegendTextX, top + kLegendMargin + line * kLegendLine + 2, text, kLabelText);
}

void draw_legend(const Window& w, int top) {
    const int y0 = top + kLegendMargin + 2;
    auto row = [&](int line) { return y0 + line * kLegendLine; };
    const char* const labels[][2] = {
        {"T3 102/20", "trap slot 3: kind 102, variant 20"},
        {"B5 112/0", "block slot 5: kind 112, variant 0"},
        {"L2 1/0", "lift slot 2: motion 1, special 0"},
        {"S4 87/5", "spawner slot 4: enemy kind 87, variant 5"},
    };
    // Each legend_line call moves this on after using it, so a row's sample has to be drawn before
    // its text.
    int line = 0;
    for (const auto& [sample, meaning] : labels) {
        w.label(kLegendMargin, row(line), sample);
        legend_line(w, top, line++, meaning);
    }
    w.dashed_box(kLegendMargin, row(line), kGlyphH, kGlyphH, kHidden);
    legend_line(w, top, line++, "hidden block: drawn as nothing");
    w.fill(kLegendMargin, row(line), 40, kGlyphH, kTriggerFill);
    w.outline(kLegendMargin, row(line), 40, kGlyphH, kTriggerEdge);
    legend_line(w, top, line++, "trigger area: acts when the hero touches it");
    w.circle(kLegendMargin + 8, row(line) + 8, 7, kReach);
    legend_line(w, top, line++, "fire bar reach: its outermost ball");
    w.outline(kLegendMargin, row(line), 24, kGlyphH, kSpawn);
    legend_line(w, top, line++, "spawner: its enemy, faint, in the enemy's box");
    w.outline(kLegendMargin, row(line), 12, kGlyphH, kStart);
    legend_line(w, top, line++, "hero: start, entrance, drop-in, flag restart");
    w.line(kLegendMargin + 6, row(line), kLegendMargin + 6, row(line) + kGlyphH, kScroll);
    legend_line(w, top, line++, "scroll limit: right edge of the last view");
    w.dashes(kLegendMargin, row(line) + 8, 48, true, kFall);
    legend_line(w, top, line++, "fall death: a hero whose top reaches it dies");
    w.fill(kLegendMargin, row(line), 48, kGlyphH, kBelowView);
    legend_line(w, top, line++, "below the view: never on the screen");
}

// Must equal the rows draw_legend draws, four labels and eight samples, because the legend's
// height is worked out from it.
constexpr int kLegendLines = 12;

}  // namespace

namespace {
// Two ways in at one place share one box: "start/entrance".
void add_start(MapMarkers& m, const char* name, int x_units, int y_units) {
    // Places are compared in whole pixels, so two that differ by less than a pixel can still share
    // a box.
    const int x = pixels_of(x_units), y = pixels_of(y_units);
    for (MapStart& s : m.starts)
        if (s.x == x && s.y == y) {
            s.name += std::string("/") + name;
            return;
        }
    m.starts.push_back({name, x, y});
}
}  // namespace

MapMarkers collect_map_markers(const SectionData* section) {
    MapMarkers m;
    m.hero_w = pixels_of(mnobia);
    m.hero_h = pixels_of(mnobib);
    // Added first, so that a shared box is named from the start onwards, as in
    // "start/entrance/restart".
    add_start(m, "start", ma + fx, mb + fy);
    if (section && section->header.entrance) add_start(m, "entrance", section->header.entrance->x, section->header.entrance->y);
    if (section && section->header.drop_in) add_start(m, "drop-in", section->header.drop_in->x, section->header.drop_in->y);
    // A restart puts the hero where the flag stood, mid-view.
    for (int i = 0; i < T_TRAP; ++i)
        if (stype[i] == 500 && sa[i] >= 0) add_start(m, "restart", sa[i], sb[i]);
    // A negative scrollx counts as no scrolling, which leaves the limit at fxmax alone.
    m.scroll_end = pixels_of(std::max(0, scrollx)) + pixels_of(fxmax);
    m.fall_line = stagecolor == kCastleColour ? kCastleFallLine : kFallLine;
    return m;
}

int MapLabel::width() const { return kGlyphW * int(text.size()) + 2; }
int MapLabel::height() const { return kGlyphH; }

void place_map_labels(MapMarkers& m) {
    const int floor = std::max(kViewH, map_marker_floor(m)); // the legend starts there
    m.labels.clear();
    const auto fits = [&](const MapLabel& l) {
        if (l.x < 0 || l.y < 0 || l.y + l.height() > floor) return false;
        if (m.map_width > 0 && l.x + l.width() > m.map_width) return false;
        return std::none_of(m.labels.begin(), m.labels.end(), [&](const MapLabel& o) { return overlap(l, o); });
    };
    for (const WantedLabel& want : wanted_labels(m)) {
        MapLabel own{want.text, std::max(0, want.x), std::max(0, want.y)};
        const int w = own.width(), h = own.height();
        const int top = std::max(0, want.ay);
        const MapLabel around[] = {
            own,
            {want.text, want.ax, want.ay - h},
            {want.text, want.ax, want.ay + want.ah + 1},
            {want.text, want.ax - w - 1, top},
            {want.text, want.ax + want.aw + 1, top},
        };
        const MapLabel* chosen = nullptr;
        for (const MapLabel& l : around)
            if (!chosen && fits(l)) chosen = &l;
        // Stacked: the nearest free place straight up or down from its own.
        MapLabel stacked = own;
        for (int dy = h; !chosen && dy <= floor; dy += h) {
            stacked.y = own.y - dy;
            if (fits(stacked)) chosen = &stacked;
            else if (stacked.y = own.y + dy; fits(stacked)) chosen = &stacked;
        }
        m.labels.push_back(chosen ? *chosen : own);
    }
}

// In a castle 380 + 20 is less than the view's height, so the floor stays at 420; elsewhere it is
// 520 + 20 = 540.
int map_marker_floor(const MapMarkers& markers) { return std::max(kViewH, markers.fall_line + kFloorMargin); }

// Two margins of 8 and 12 rows of 20 make 256 pixels.
int map_legend_height() { return 2 * kLegendMargin + kLegendLines * kLegendLine; }

void draw_map_markers(const MapMarkers& m, int left, int top, int legend_top) {
    const Window w(left, top);
    // What play never shows gets a ground of its own.
    w.fill(left, std::max(top, kViewH), kViewW, legend_top - std::max(top, kViewH), kBelowView);
    w.fill(left, std::max(top, legend_top), kViewW, top + kViewH - std::max(top, legend_top), kLegendBack);
    // The markers stay out of the legend, and the legend to its own rows.
    const int map_rows = std::clamp(legend_top - top, 0, kViewH);
    if (map_rows > 0) {
        GRRLIB_ClipDrawing(kAreaX, kAreaY, kViewW, map_rows);
        draw_traps(w);
        draw_spawners(w);
        draw_blocks(w);
        draw_starts(m, w);
        draw_limits(m, w, legend_top);
        draw_labels(m, w);
    }
    if (map_rows < kViewH) {
        GRRLIB_ClipDrawing(kAreaX, kAreaY + map_rows, kViewW, kViewH - map_rows);
        draw_legend(w, legend_top);
    }
    GRRLIB_ClipDrawing(0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
}
