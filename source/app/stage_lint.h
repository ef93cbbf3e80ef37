// The stage lint: a section built as the game builds it, then checked for
// what a player could never meet or never finish: spawners the view never
// reaches, goal walks that run off the ground, triggers out of the hero's
// reach, hints without a text, and stages without their goal. Each finding
// names the file, the line and the reason, so that a level designer can
// mend the section and run the lint again (pratfall --lint FILE).
//
// The lint plays the game itself, in-process: it needs the game booted
// (game_boot) and leaves the world as its last build left it.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

struct CatalogueEntry;
struct SectionData;

namespace stage_lint {

struct Fault {
    std::string file; // as the designer named it
    int line;
    std::string reason;
    std::string text() const { return file + ":" + std::to_string(line) + ": " + reason; }
};
using Faults = std::vector<Fault>;

// One section to lint: the file it was read from, its catalogue entry, the
// section as read, and how the world is built from it after a number of
// midpoint flags reached.
struct Section {
    std::string file;
    const CatalogueEntry* entry;
    const SectionData* data;
    std::function<void(int midpoints)> build;

    void fault(Faults& out, int line, std::string reason) const;
    // The line a built object came from: its placement while the tile pass
    // has left it as placed, otherwise the map row of its cell.
    int line_of(const int* x_field, int slot, int y) const;
};

// The world back to its start-up values, pads and generator too.
void reset_world();
// The section as the game's stage start builds the entry (whatever the
// catalogue builds for it: the embedded file, or a file standing in).
void build_catalogue_section(const CatalogueEntry& e, int midpoints);

// Every rule on the section.
Faults lint(const Section& s);

// Lints the file a designer names, read as --stage-file reads it; a file
// without a `section` line is the section its name says (1-2-1.txt).
// Gives 0 when clean, 1 with findings (each in `lines`, "FILE:LINE:
// reason"), 2 when the file cannot be read or has mistakes (each in
// `errors`). The embedded sections are built again afterwards.
int lint_stage_file(const std::string& path, std::vector<std::string>& lines, std::vector<std::string>& errors);
// The file --stage-file has loaded, as it stands in: its findings.
std::vector<std::string> lint_loaded_stage_file(const std::string& path);

// --- the rules one at a time, and the bands they use ---

// A span of world x, both ends included.
struct Span {
    int first, last;
};

// Where a player can be in a section. The view's left edge starts at the
// section's start or at a midpoint restart, is pushed right up to the
// scroll limit (or a camera stop the hero cannot pass by), and the last
// push may carry it one push further; the hero's box stays on the screen.
struct Reach {
    int view_first, view_stop, view_last;
    int camera_stop_x = INT_MAX; // where the hero passes the camera stop, if any
    Span hero() const;
};
Reach reach_of(const Section& s);
// The farthest the view moves in one update, from the game's own walk.
int camera_push();

// Rule 1: spawners the view never brings in. A spawner fires the first
// time its point is inside the view stretched 40 px to the right and the
// enemy's width to the left, and no more than 90 px above or 40 px below it.
constexpr int kSpawnRight = 4000, kSpawnAbove = 9000, kSpawnBelow = 4000;
Span spawner_view(int t); // the view's left edges from which spawner t fires
bool spawner_height_seen(int t);
void spawners_in_view(const Section& s, const Reach& r, Faults& out);

// Rule 2: goal walks that run off the ground.
void goal_walks_on_ground(const Section& s, const Reach& r, Faults& out);

// Rule 3: triggers out of the hero's reach. The bands of x a trap object
// fires in, as insets from each side the hero's box must pass.
constexpr int kAnyVariant = -1;
constexpr int kTouchInset = 200; // the touch that fires most trap objects
struct Band {
    int kind, variant, left, right;
    const char* name;
};
const std::vector<Band>& trigger_bands();
Span hero_band(int s, const Band& b); // the hero's left edges at which trap s fires
void triggers_in_reach(const Section& s, const Reach& r, Faults& out);

// Rule 4: message blocks without a text.
void hints_have_texts(const Section& s, Faults& out);

// Rule 5: the goals where the stages end, and none elsewhere.
void goals_present(const Section& s, Faults& out);

}  // namespace stage_lint
