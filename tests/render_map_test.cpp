// Whole-section maps: every view the game shows is a window of the map,
// pixel for pixel, both as the section is built and in recorded runs; the
// markers sit on what they mark and agree with the game's own rules; and
// the command line refuses bad values and writes the picture whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "grrlib.h"
#include "harness.h"
#include "main.h"
#include "map_markers.h"
#include "pads_script.h"
#include "program_run.h"
#include "render_map.h"
#include "stage_catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAreaX = 80, kAreaY = 30;
constexpr int kParkedBelow = -8000000; // every parking value lies further left

struct Selection {
    int world, stage, section;
};

std::string name_of(const Selection& s) {
    return std::to_string(s.world) + "-" + std::to_string(s.stage) + "-" + std::to_string(s.section);
}

// One selection for every section file of the catalogue.
std::vector<Selection> section_files() {
    std::vector<Selection> all;
    for (const CatalogueEntry& e : catalogue_entries())
        if (e.file) all.push_back({e.world, e.stage, e.sections[0]});
    return all;
}

// A rectangle of play-area pixels.
struct Box {
    int x, y, w, h;
};

// First mismatch between a presented frame's play area and the map's window
// at this column, skipping the boxes; empty when they agree.
std::string window_mismatch(const SectionMap& map, int column, const std::vector<Box>& skip = {}) {
    std::vector<char> skipped(std::size_t(kMapViewWidth) * kMapViewHeight, 0);
    for (const Box& b : skip)
        for (int y = std::max(0, b.y); y < std::min(kMapViewHeight, b.y + b.h); ++y)
            for (int x = std::max(0, b.x); x < std::min(kMapViewWidth, b.x + b.w); ++x)
                skipped[std::size_t(y) * kMapViewWidth + x] = 1;
    const std::uint32_t* frame = harness::frame();
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < kMapViewHeight; ++y)
        for (int x = 0; x < kMapViewWidth; ++x) {
            if (skipped[std::size_t(y) * kMapViewWidth + x]) continue;
            const std::uint32_t got = frame[std::size_t(kAreaY + y) * GRRLIB_FRAME_W + kAreaX + x];
            const std::uint32_t want = map.pixels[std::size_t(y) * map.width + column + x];
            if ((got | 0xFF) == (want | 0xFF)) continue;
            if (wrong++ == 0)
                first << "first at view (" << x << ", " << y << "): game " << std::hex << got << ", map " << want;
        }
    if (wrong == 0) return "";
    return std::to_string(wrong) + " pixels differ at column " + std::to_string(column) + ", " + first.str();
}

class RenderMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }
    void SetUp() override { harness::reset(); }
};

// As built: the game's frame with the camera anywhere along the section,
// seams between the map's windows included, is that window of the map.
TEST_F(RenderMap, EveryViewOfABuiltSectionIsAWindowOfItsMap) {
    for (const Selection& s : section_files()) {
        SCOPED_TRACE(name_of(s));
        harness::reset();
        const SectionMap map = render_section_map(s.world, s.stage, s.section, false);
        ASSERT_EQ(map.height, kMapViewHeight);
        ASSERT_GE(map.width, kMapViewWidth);
        EXPECT_EQ(render_section_map(s.world, s.stage, s.section, false).pixels, map.pixels) << "not repeatable";
        EXPECT_EQ(render_section_map(s.world, s.stage, s.section, true).pixels,
                  render_section_map(s.world, s.stage, s.section, true).pixels)
            << "markers not repeatable";
        const int last = map.width - kMapViewWidth;
        for (int column : {0, std::min(last, kMapViewWidth - 1), std::min(last, kMapViewWidth + 1), last / 2 + 7, last}) {
            harness::reset();
            harness::play_section(s.world, s.stage, s.section);
            stage_build(); // what the first update of play does first, but the music
            fx = fzx = column * 100;
            mb = -80000000; // the hero is no part of the map
            blacktm = 0;
            rpaint();
            GRRLIB_Render();
            EXPECT_EQ(window_mismatch(map, column), "");
        }
    }
}

// What moves or changes in play, in view pixels, a margin around each: the
// hero, enemies (fire chains to their reach), effects, lifts down to the
// bottom (stems) where they were built and where they are, and blocks and
// trap objects no longer as built.
struct Built {
    std::vector<int> ta, tb, ttype, txtype, sa, sb, sc, sd, stype, sxtype, sra, srb, src;
    static std::vector<int> of(const int* table, int n) { return {table, table + n}; }
    Built()
        : ta(of(::ta, T_BLOCK)), tb(of(::tb, T_BLOCK)), ttype(of(::ttype, T_BLOCK)), txtype(of(::txtype, T_BLOCK)),
          sa(of(::sa, T_TRAP)), sb(of(::sb, T_TRAP)), sc(of(::sc, T_TRAP)), sd(of(::sd, T_TRAP)),
          stype(of(::stype, T_TRAP)), sxtype(of(::sxtype, T_TRAP)), sra(of(::sra, T_LIFT)), srb(of(::srb, T_LIFT)),
          src(of(::src, T_LIFT)) {}
};

Box around(int x_units, int y_units, int w_px, int h_px, int margin) {
    return {(x_units - fx) / 100 - margin, (y_units - fy) / 100 - margin, w_px + 2 * margin, h_px + 2 * margin};
}

std::vector<Box> moving_parts(const Built& built) {
    constexpr int kMargin = 16;
    std::vector<Box> boxes{{ma / 100 - kMargin, mb / 100 - kMargin, 60 + 2 * kMargin, 60 + 2 * kMargin}};
    for (int i = 0; i < T_ENEMY; ++i) {
        if (aa[i] < kParkedBelow) continue;
        const int reach = atype[i] == 87 || atype[i] == 88 ? 18 * std::max(0, axtype[i] % 100) + 8 : 0;
        const GRRLIB_texImg* s = atype[i] >= 0 && atype[i] < 161 ? grap[atype[i]][3] : nullptr;
        const int w = std::max(anobia[i] / 100, s ? int(s->w) : 0), h = std::max(anobib[i] / 100, s ? int(s->h) : 0);
        boxes.push_back(around(aa[i] - 100 * reach, ab[i] - 100 * reach, w + 2 * reach, h + 2 * reach, kMargin));
    }
    for (int i = 0; i < T_EFFECT; ++i)
        if (ea[i] >= kParkedBelow) boxes.push_back(around(ea[i], eb[i], enobia[i] / 100 + 30, enobib[i] / 100 + 30, kMargin));
    for (int i = 0; i < T_LIFT; ++i) {
        boxes.push_back(around(built.sra[i], built.srb[i], built.src[i] / 100, kMapViewHeight * 2, kMargin));
        boxes.push_back(around(sra[i], srb[i], src[i] / 100, kMapViewHeight * 2, kMargin));
    }
    for (int i = 0; i < T_BLOCK; ++i) {
        if (ta[i] == built.ta[i] && tb[i] == built.tb[i] && ttype[i] == built.ttype[i] && txtype[i] == built.txtype[i])
            continue;
        boxes.push_back(around(built.ta[i], built.tb[i], 30, 30, kMargin));
        boxes.push_back(around(ta[i], tb[i], 30, 30, kMargin));
    }
    for (int i = 0; i < T_TRAP; ++i) {
        if (sa[i] == built.sa[i] && sb[i] == built.sb[i] && sc[i] == built.sc[i] && sd[i] == built.sd[i] &&
            stype[i] == built.stype[i] && sxtype[i] == built.sxtype[i])
            continue;
        boxes.push_back(around(built.sa[i], built.sb[i], built.sc[i] / 100 + 30, built.sd[i] / 100 + 30, kMargin));
        boxes.push_back(around(sa[i], sb[i], sc[i] / 100 + 30, sd[i] / 100 + 30, kMargin));
    }
    // Between whole pixels the game truncates toward zero, so what stands
    // across the left edge, or off the 1 px grid, is drawn a pixel apart.
    if (fx % 100 == 0) return boxes;
    auto split = [&](int x, int y, int w_px, int h_px) {
        if (x - fx < 0 || x % 100 != 0) boxes.push_back(around(x, y, w_px, h_px, kMargin));
    };
    for (int i = 0; i < T_BLOCK; ++i) split(ta[i], tb[i], 30, 30);
    for (int i = 0; i < T_TRAP; ++i) split(sa[i], sb[i], sc[i] / 100 + 30, sd[i] / 100 + 30);
    for (int i = 0; i < T_SCENERY; ++i) {
        const GRRLIB_texImg* s = ntype[i] >= 0 && ntype[i] < 161 ? grap[ntype[i]][4] : nullptr;
        split(na[i], nb[i], s ? int(s->w) : 30, s ? int(s->h) : 30);
    }
    return boxes;
}

bool speech_on_screen() {
    if (mmsgtm > 0) return true;
    for (int i = 0; i < T_ENEMY; ++i)
        if (amsgtm[i] > 0) return true;
    return false;
}

// In the recorded run of every stage the camera moves as play moves it;
// wherever it stands, in whichever section, all that stands still is that
// section's map: from the first whole pixel in view, as the game truncates
// positions toward zero.
TEST_F(RenderMap, RecordedRunsShowTheMapWhereverTheCameraStands) {
    struct Drawn {
        SectionMap map;
        Built built;
        std::vector<int> seen; // columns compared
    };
    std::map<std::string, Drawn> sections; // by file
    for (const Selection& s : section_files()) {
        harness::reset();
        SectionMap map = render_section_map(s.world, s.stage, s.section, false);
        sections[section_file_for(s.world, s.stage, s.section)] = {std::move(map), Built(), {}};
    }
    for (const char* run : {"1-1", "1-2", "1-3", "1-4", "2-1", "2-2", "2-3", "2-4", "3-1"}) {
        SCOPED_TRACE(run);
        const std::string script = harness::read_playthrough(std::string(run) + ".txt");
        ASSERT_FALSE(script.empty());
        harness::reset();
        harness::play_section(run[0] - '0', run[2] - '0', 0);
        harness::feed(script);
        Drawn* shown = nullptr;
        int views = 0;
        for (int u = 1; u <= 5000 && !pads_script_exhausted(); ++u) {
            // An update that starts with nothing built builds the selection.
            if (main_ == 1 && zxon == 0 && tmsgtype == 0) {
                const char* file = section_file_for(sta, stb, stc);
                shown = file ? &sections.at(file) : nullptr;
            }
            // The drawing counts a bubble's time down, so it may show in a
            // frame whose update began or ended with it.
            const bool speech = speech_on_screen();
            harness::updates(1);
            if (!shown || main_ != 1 || zxon != 1 || blacktm > 0 || tmsgtype != 0 || mainmsgtype != 0 || speech ||
                speech_on_screen())
                continue;
            const int column = (fx + 99) / 100;
            if (fx < 0 || fy != 0 || column + kMapViewWidth > shown->map.width) continue;
            if (std::find(shown->seen.begin(), shown->seen.end(), column) != shown->seen.end()) continue;
            shown->seen.push_back(column);
            ++views;
            EXPECT_EQ(window_mismatch(shown->map, column, moving_parts(shown->built)), "") << "update " << u;
        }
        EXPECT_GE(views, 10) << "the run gave too few views to compare";
    }
}

// The fixture: an empty open-air section 1 430 px wide (a block at its end),
// the hero's start at (40, 300), the view stopping at 480 px.
void empty_fixture() {
    harness::empty_section();
    stagecolor = 1;
    scrollx = 48000;
    ma = 4000;
    mb = 30000;
    mnobia = 3000;
    mnobib = 3600;
    mhp = 1;
    ta[640] = 140000;
    tb[640] = 39000;
    ttype[640] = 1;
}

// Pixels where a changes from b, less those where the plain maps change too
// (the object's own drawing).
struct Difference {
    std::vector<char> at;
    int width = 0;
    bool any_near(int x, int y) const {
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i)
                if (i >= 0 && j >= 0 && i < width && at[std::size_t(j) * width + i]) return true;
        return false;
    }
};

Difference marker_difference(const SectionMap& marked, const SectionMap& marked_base, const SectionMap& plain,
                             const SectionMap& plain_base) {
    EXPECT_EQ(marked.width, marked_base.width);
    EXPECT_EQ(marked.height, marked_base.height);
    Difference d;
    d.width = marked.width;
    d.at.assign(marked.pixels.size(), 0);
    for (int y = 0; y < marked.height; ++y)
        for (int x = 0; x < marked.width; ++x) {
            const std::size_t k = std::size_t(y) * marked.width + x;
            const bool drawn = y < plain.height && plain.pixels[k] != plain_base.pixels[k];
            d.at[k] = marked.pixels[k] != marked_base.pixels[k] && !drawn;
        }
    return d;
}

// Each marker appears on what it marks and nowhere else: its pixels lie in
// the allowed boxes (the object, its label to the right) and touch the
// points named.
TEST_F(RenderMap, MarkersSitOnWhatTheyMark) {
    struct Point {
        int x, y;
    };
    struct Case {
        const char* what;
        void (*place)();
        std::vector<Box> allowed; // map pixels
        std::vector<Point> touched;
        std::vector<Point> clear = {}; // the game's drawing shows there unmarked
    };
    const Case cases[] = {
        {"hidden block",
         [] { ta[0] = 6000, tb[0] = 9000, ttype[0] = 110, txtype[0] = 0; },
         {{60, 90, 90, 30}},
         {{60, 90}, {89, 91}, {61, 119}}},
        {"trick block that shows its face: a label, no dashes",
         [] { ta[0] = 6000, tb[0] = 9000, ttype[0] = 100, txtype[0] = 0; },
         {{60, 90, 90, 16}},
         {{100, 95}},
         {{89, 110}, {75, 119}, {60, 118}}},
        {"ground block from the map: nothing",
         [] { ta[0] = 6000, tb[0] = 9000, ttype[0] = 1, txtype[0] = 0; },
         {},
         {},
         {{60, 90}, {89, 119}, {75, 95}}},
        {"trap trigger area",
         [] { sa[0] = 20000, sb[0] = 10000, sc[0] = 12000, sd[0] = 6000, stype[0] = 102, sxtype[0] = 20; },
         {{200, 100, 120, 60}},
         {{200, 100}, {319, 159}, {260, 140}}},
        {"fire bar spawner and its reach",
         [] { ba[0] = 60000, bb[0] = 20000, btype[0] = 87, bxtype[0] = 3; },
         {{600 - 62, 200 - 62, 125, 125}},
         {{600 + 62, 200}, {600, 200 - 62}, {600 - 62, 200}}},
        {"lift label",
         [] { sra[0] = 80000, srb[0] = 30000, src[0] = 6000, sracttype[0] = 1; },
         {{800, 300, 80, 16}},
         {{805, 315}}},
        {"start moved",
         [] { ma = 25000, mb = 15000; },
         {{40, 300 - 16, 60, 52}, {250, 150 - 16, 60, 52}},
         {{40, 300}, {250, 150}, {279, 185}}},
        {"scroll limit moved",
         [] { scrollx = 20000; },
         {{679, 0, 104, 560}, {959, 0, 104, 560}},
         {{680, 200}, {960, 200}, {680, 419}}},
    };
    empty_fixture();
    const SectionMap marked_base = render_built_world(nullptr, true);
    const SectionMap plain_base = render_built_world(nullptr, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty_fixture();
        c.place();
        const SectionMap marked = render_built_world(nullptr, true);
        const SectionMap plain = render_built_world(nullptr, false);
        const Difference d = marker_difference(marked, marked_base, plain, plain_base);
        for (const Point& p : c.touched) EXPECT_TRUE(d.any_near(p.x, p.y)) << "nothing at " << p.x << ", " << p.y;
        for (const Point& p : c.clear) {
            const std::size_t k = std::size_t(p.y) * marked.width + p.x;
            EXPECT_EQ(marked.pixels[k], plain.pixels[k]) << "marked at " << p.x << ", " << p.y;
        }
        int stray = 0;
        for (int y = 0; y < marked.height; ++y)
            for (int x = 0; x < marked.width; ++x) {
                if (!d.at[std::size_t(y) * marked.width + x]) continue;
                const bool inside = std::any_of(c.allowed.begin(), c.allowed.end(), [&](const Box& b) {
                    return x >= b.x - 1 && x <= b.x + b.w && y >= b.y - 1 && y <= b.y + b.h;
                });
                if (!inside && stray++ == 0) ADD_FAILURE() << "marker pixel at " << x << ", " << y;
            }
        EXPECT_EQ(stray, 0);
    }
}

// No label lies over another, in any section, and each stays on the map
// above the legend; a crowd of them (six blocks side by side, three on one
// spot) is spread out rather than stacked on one place.
TEST_F(RenderMap, LabelsNeverOverlap) {
    const auto expect_apart = [](const MapMarkers& m, const std::string& where) {
        const int floor = std::max(kMapViewHeight, map_marker_floor(m));
        for (std::size_t i = 0; i < m.labels.size(); ++i) {
            const MapLabel& a = m.labels[i];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width() <= m.map_width && a.y + a.height() <= floor)
                << where << ": '" << a.text << "' at " << a.x << ", " << a.y << " is off the map";
            for (std::size_t j = 0; j < i; ++j) {
                const MapLabel& b = m.labels[j];
                const bool apart = a.x >= b.x + b.width() || b.x >= a.x + a.width() || a.y >= b.y + b.height() ||
                                   b.y >= a.y + a.height();
                EXPECT_TRUE(apart) << where << ": '" << a.text << "' at " << a.x << ", " << a.y << " over '" << b.text
                                   << "' at " << b.x << ", " << b.y;
            }
        }
    };
    int labels = 0;
    for (const Selection& s : section_files()) {
        harness::reset();
        start_section(s.world, s.stage, s.section);
        stage_build();
        const int width = render_built_world(nullptr, false).width;
        MapMarkers m = collect_map_markers(nullptr);
        m.map_width = width;
        place_map_labels(m);
        labels += int(m.labels.size());
        expect_apart(m, name_of(s));
    }
    EXPECT_GT(labels, 300);

    harness::empty_section();
    for (int i = 0; i < 6; ++i) ta[i] = 30000 + 2900 * i, tb[i] = 20000, ttype[i] = 300, txtype[i] = 1;
    for (int i = 6; i < 9; ++i) ta[i] = 60000, tb[i] = 0, ttype[i] = 110, txtype[i] = 0;
    MapMarkers m = collect_map_markers(nullptr);
    m.map_width = 2000;
    place_map_labels(m);
    expect_apart(m, "crowd");
}

// What play draws fixed to the screen stays out of the map, whatever the
// world holds when it is drawn: the hero, the hint box, the zone banner and
// the screen cover.
TEST_F(RenderMap, TheScreensOwnLayersStayOut) {
    empty_fixture();
    const SectionMap bare = render_built_world(nullptr, false);
    empty_fixture();
    ma = 20000;
    mb = 20000;
    tmsg = 1;
    tmsgtype = 2; // the hint box open, its text shown
    tmsgy = 20000;
    mainmsgtype = 1;
    blacktm = 5;
    const SectionMap busy = render_built_world(nullptr, false);
    EXPECT_EQ(busy.pixels, bare.pixels);
}

// The line marked is where play kills a falling hero: it dies in the update
// its top first reaches the line, on open ground and in a castle alike.
TEST_F(RenderMap, TheFallLineIsWhereAFallingHeroDies) {
    for (int colour : {1, 2, 4, 5}) {
        SCOPED_TRACE("stagecolor " + std::to_string(colour));
        empty_fixture();
        stagecolor = colour;
        const int line = collect_map_markers(nullptr).fall_line;
        const SectionMap marked = render_built_world(nullptr, true);
        ASSERT_GT(marked.height, line);
        // The first dash of the line starts the row at the map's left edge.
        EXPECT_NE(marked.pixels[std::size_t(line) * marked.width], marked.pixels[std::size_t(line - 3) * marked.width]);
        ma = 20000;
        mb = 0;
        int top_before = mb;
        for (int u = 0; u < 200 && mhp > 0; ++u) {
            top_before = mb;
            harness::updates(1);
        }
        ASSERT_LE(mhp, 0) << "never died";
        EXPECT_LT(top_before, line * 100);
        EXPECT_GE(mb, line * 100);
    }
}

// --- the command line ---

fs::path scratch_dir() { return program_run::scratch_dir("pratfall_map_"); }
program_run::Result pratfall(const std::string& args) { return program_run::pratfall(scratch_dir(), args); }

int png_dimension(const std::string& png, int offset) {
    int v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png[std::size_t(offset + k)]);
    return v;
}

TEST(RenderMapCommandLine, BadValuesAreRefusedBeforeAnythingIsDrawn) {
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"--render-map map.png", "W-S-C:FILE.png"},
        {"--render-map 9-9-9:map.png", "'9-9-9' is not a section of the game"},
        {"--render-map 1-1-0:", "no file after the colon"},
        {"--render-map 1-1-0:map.jpg", "ends in .png, not 'map.jpg'"},
        {"--render-map 1-1-0:png", "ends in .png, not 'png'"},
        {"--render-map 1-1-0:missing/dir/map.png", "cannot write missing/dir/map.png"},
        {"--map-markers", "--map-markers goes with --render-map"},
        {"--render-map 1-1-0:map.png --updates 5", "cannot go with --updates"},
        {"--render-map 1-1-0:map.png --stage 1-2-0", "cannot go with --stage"},
        {"--render-map 1-1-0:map.png --shot 1:map.png", "cannot go with --shot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const program_run::Result r = pratfall(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(scratch_dir() / "map.png"));
    }
}

TEST(RenderMapCommandLine, AFailedWriteEndsWithStatus1) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const program_run::Result r = pratfall("--render-map 1-1-0:/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

// A stage file is drawn as read when the program starts: a block added far
// right in a copy of a section widens the map to that column.
TEST(RenderMapCommandLine, AStageFileIsDrawnAsReadAtRunTime) {
    constexpr int kColumn = 300;
    std::ofstream(scratch_dir() / "wide.txt", std::ios::binary)
        << "section 1-1-0\n"
        << slurp(PRATFALL_SOURCE_DIR "/data/stages/1-1-0.txt") << "row 0  " << kColumn << ":1\n";
    ASSERT_EQ(pratfall("--stage-file wide.txt --render-map wide.png").status, 0);
    const std::string png = slurp(scratch_dir() / "wide.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png_dimension(png, 16), 29 * kColumn + 30);
    EXPECT_EQ(png_dimension(png, 20), kMapViewHeight);
}

// The picture is the section's whole map, the same bytes on every run.
TEST(RenderMapCommandLine, WritesTheWholeMapTheSameEveryTime) {
    harness::boot();
    harness::reset();
    const SectionMap plain = render_section_map(1, 2, 0, false);
    const SectionMap marked = render_section_map(1, 2, 0, true);
    for (const SectionMap* map : {&plain, &marked}) {
        const std::string markers = map == &marked ? " --map-markers" : "";
        SCOPED_TRACE(markers);
        ASSERT_EQ(pratfall("--render-map 1-2-0:a.png" + markers).status, 0);
        ASSERT_EQ(pratfall("--render-map=1-2-0:b.png" + markers).status, 0);
        const std::string a = slurp(scratch_dir() / "a.png"), b = slurp(scratch_dir() / "b.png");
        ASSERT_GT(a.size(), 24u);
        EXPECT_EQ(a.substr(1, 3), "PNG");
        EXPECT_EQ(png_dimension(a, 16), map->width);
        EXPECT_EQ(png_dimension(a, 20), map->height);
        EXPECT_EQ(a, b);
    }
}

}  // namespace
