// The hero, a small white cat, and the cat-shaped characters drawn like him.
#include <cmath>

#include "painters.h"

namespace {

// Draws the hero and the cat-shaped characters and enters them in a painter book under pairs of
// numbers. small_cat places tail, feet, arms and body from a CatPose, while muscular_cat and
// box_cat measure themselves against the canvas. The first two hand the head to cat_head, which
// picks eyes and mouth from a Face. Shapes are painted back to front, so the order of calls
// decides what hides what, and the enemy entries mirror the canvas as their last step.
enum class Face { friendly, mean, dazed };

// Points are canvas pixels with y growing downwards. The poses below are filled by position in a
// brace list, so moving or inserting a field shifts the values after it.
struct CatPose {
    Point back_arm_from, back_arm_to;
    Point front_arm_from, front_arm_to;
    Point back_foot, front_foot;
    Face face = Face::friendly;
    double arm_width = 1.9;
};

// Head of the cat: round, pointed ears, facing right.
void cat_head(Canvas& c, double cx, double cy, double rx, double ry, Face face) {
    c.part([&](Canvas& l) {
        l.polygon({{cx - rx * 0.95, cy - ry * 0.1}, {cx - rx * 0.75, cy - ry * 1.25}, {cx - rx * 0.1, cy - ry * 0.7}}, 'w');
        l.polygon({{cx + rx * 0.1, cy - ry * 0.7}, {cx + rx * 0.75, cy - ry * 1.25}, {cx + rx * 0.95, cy - ry * 0.1}}, 'w');
        l.ellipse(cx, cy, rx, ry, 'w');
        // The 'v' ellipse ends at cy + ry and the 'w' one after it at cy + 0.9 ry, so a thin
        // crescent of shade stays along the chin.
        l.ellipse(cx, cy + ry * 0.55, rx * 0.8, ry * 0.45, 'v');
        l.ellipse(cx, cy + ry * 0.35, rx * 0.9, ry * 0.55, 'w');
    });
    c.polygon({{cx - rx * 0.75, cy - ry * 0.55}, {cx - rx * 0.7, cy - ry * 1.0}, {cx - rx * 0.4, cy - ry * 0.7}}, 'q');
    c.polygon({{cx + rx * 0.4, cy - ry * 0.7}, {cx + rx * 0.7, cy - ry * 1.0}, {cx + rx * 0.75, cy - ry * 0.55}}, 'q');
    // The eyes sit at -0.3 and +0.45 of rx, off centre to the right, which turns the face that
    // way. For the small cat (cx 14, rx 10.6) they round to columns 11 and 19.
    const int ex1 = int(std::lround(cx - rx * 0.3)), ex2 = int(std::lround(cx + rx * 0.45));
    const int ey = int(std::lround(cy - ry * 0.2));
    const int eye_h = std::max(3, int(std::lround(ry * 0.45)));
    // A dazed face gets two 4x4 crosses and an open mouth, then returns; the code below would
    // paint ordinary eyes, nose and mouth over them.
    if (face == Face::dazed) {
        for (int ex : {ex1, ex2}) {
            c.line(ex - 1, ey, ex + 2, ey + 3, 'k');
            c.line(ex + 2, ey, ex - 1, ey + 3, 'k');
        }
        c.ellipse(cx + rx * 0.08, cy + ry * 0.55, rx * 0.16, ry * 0.2, 'k');
        return;
    }
    c.rect(ex1, ey, 2, eye_h, 'k');
    c.rect(ex2, ey, 2, eye_h, 'k');
    if (face == Face::mean) {
        c.line(ex1 - 2, ey - 2, ex1 + 2, ey, 'k');
        c.line(ex2 + 3, ey - 2, ex2 - 1, ey, 'k');
    }
    const int nx = int(std::lround(cx + rx * 0.08)), ny = int(std::lround(cy + ry * 0.35));
    c.rect(nx - 1, ny, 2, 1, 'q');
    c.dot(nx - 2, ny + 1, 'k');
    c.dot(nx + 1, ny + 1, 'k');
    c.rect(nx - 1, ny + 2, 2, 1, 'k');
    c.dot(ex1 - 2, ny, 'q');
    c.dot(ex2 + 3, ny, 'q');
}

void limb(Canvas& c, Point from, Point to, double width) {
    c.part([&](Canvas& l) {
        l.stroke(from, to, width, 'w');
        l.ellipse(to.x, to.y, width + 0.6, width + 0.6, 'w');
    });
}

// The hero's 28x36 body; the pose places limbs, feet and the face.
void small_cat(Canvas& c, const CatPose& pose) {
    c.part([](Canvas& l) {
        l.stroke({9, 29}, {4, 28}, 1.6, 'w');
        l.stroke({4, 28}, {2, 22}, 1.6, 'w');
        l.stroke({2, 22}, {4, 19}, 1.6, 'w');
    });
    // An arm raised beside the head would vanish behind it, so it comes in front.
    const bool back_arm_raised = pose.back_arm_to.y < 14;
    if (!back_arm_raised)
        limb(c, pose.back_arm_from, pose.back_arm_to, pose.arm_width);
    // The leg runs from row 28 to the foot: a foot at y 33.2 gives a height of 5, a lifted one at
    // 31.5 gives 3. Below y 29 the height would be zero or negative.
    for (Point foot : {pose.back_foot, pose.front_foot})
        c.part([&](Canvas& l) { l.rect(int(foot.x) - 2, 28, 4, int(foot.y) - 28, 'w'); l.ellipse(foot.x, foot.y, 3.6, 2.6, 'w'); });
    c.part([](Canvas& l) { l.ellipse(14, 24.5, 6.8, 7.5, 'w'); l.ellipse(15, 26, 4, 4.5, 'v'); l.ellipse(14.5, 25, 4, 4.5, 'w'); });
    cat_head(c, 14, 11, 10.6, 8.6, pose.face);
    if (back_arm_raised)
        limb(c, pose.back_arm_from, pose.back_arm_to, pose.arm_width);
    limb(c, pose.front_arm_from, pose.front_arm_to, pose.arm_width);
}

const CatPose standing{{9, 21}, {7, 28}, {19, 21}, {21, 28}, {10, 33.2}, {18.5, 33.2}};
const CatPose walking{{9, 21}, {5, 26}, {19, 21}, {23, 25}, {6.5, 32.8}, {21, 33.2}};
const CatPose one_arm_up{{9, 21}, {6, 27}, {21, 21}, {25.6, 5.5}, {9, 31.5}, {20, 33.2}};
CatPose arms_out() {
    CatPose p{{9, 21}, {1.8, 17}, {19, 21}, {26.2, 17}, {9, 33.2}, {19, 33.2}, Face::dazed};
    return p;
}

// A cat head on a broad, muscled torso, scaled to fill any upright rectangle.
void muscular_cat(Canvas& c, bool hero_face) {
    const double w = c.width(), h = c.height();
    // The ears reach 1.25 head_ry above the head's centre, so a centre at 1.3 head_ry keeps their
    // tips just inside the top edge.
    const double head_ry = h * 0.17, head_cy = head_ry * 1.3;
    const double torso_top = head_cy + head_ry * 0.6;
    c.part([&](Canvas& l) {  // legs
        l.rect(int(w * 0.26), int(h * 0.7), int(w * 0.18), int(h * 0.24), 'w');
        l.rect(int(w * 0.56), int(h * 0.7), int(w * 0.18), int(h * 0.24), 'w');
        l.ellipse(w * 0.32, h * 0.955, w * 0.16, h * 0.045, 'w');
        l.ellipse(w * 0.68, h * 0.955, w * 0.16, h * 0.045, 'w');
    });
    for (double side : {0.0, 1.0})
        c.part([&](Canvas& l) {  // arm: shoulder ball, thick upper arm, fist
            // Measures from the left edge for side 0 and from the right for side 1, so one set of
            // fractions serves both arms: 0.15 becomes 0.85.
            auto x = [&](double f) { return side ? w * (1 - f) : w * f; };
            l.ellipse(x(0.15), torso_top + h * 0.07, w * 0.13, h * 0.08, 'w');
            l.stroke({x(0.13), torso_top + h * 0.1}, {x(0.11), torso_top + h * 0.33}, w * 0.095, 'w');
            l.ellipse(x(0.11), torso_top + h * 0.37, w * 0.1, h * 0.06, 'w');
        });
    c.part([&](Canvas& l) {  // chest and belly
        // The chest overlaps the arms and reaches 0.74 h, past the leg tops at 0.7 h, which hides
        // the joins.
        l.polygon({{w * 0.15, torso_top}, {w * 0.85, torso_top}, {w * 0.72, h * 0.74}, {w * 0.28, h * 0.74}}, 'w');
        l.ellipse(w * 0.5, torso_top + 2, w * 0.36, h * 0.06, 'w');
    });
    const int mid = int(w / 2);
    c.line(mid, int(torso_top + h * 0.05), mid, int(h * 0.68), 'v');
    c.rect(int(w * 0.3), int(torso_top + h * 0.16), int(w * 0.16), 1, 'v');
    c.rect(int(w * 0.54), int(torso_top + h * 0.16), int(w * 0.16), 1, 'v');
    for (int row = 0; row < 3; ++row)
        c.rect(int(w * 0.36), int(torso_top + h * (0.24 + 0.07 * row)), int(w * 0.28), 1, 'v');
    // The head comes last because its chin, at about 0.39 h, hangs over the torso's top at about
    // 0.32 h.
    cat_head(c, w * 0.5, head_cy, w * 0.3, head_ry, hero_face ? Face::friendly : Face::mean);
}

// A cat whose body is a square crate; angry when the hero comes close.
void box_cat(Canvas& c, bool angry) {
    const double w = c.width(), h = c.height();
    c.part([&](Canvas& l) {
        l.polygon({{w * 0.06, h * 0.3}, {w * 0.2, 0}, {w * 0.4, h * 0.22}}, 'w');
        l.polygon({{w * 0.6, h * 0.22}, {w * 0.8, 0}, {w * 0.94, h * 0.3}}, 'w');
        l.rect(0, int(h * 0.18), int(w), int(h * 0.82), 'w');
    });
    c.polygon({{w * 0.13, h * 0.2}, {w * 0.2, h * 0.07}, {w * 0.3, h * 0.19}}, 'q');
    c.polygon({{w * 0.7, h * 0.19}, {w * 0.8, h * 0.07}, {w * 0.87, h * 0.2}}, 'q');
    c.rect(2, int(h * 0.86), int(w) - 4, int(h * 0.1), 'v');
    const int ey = int(h * 0.38), ex1 = int(w * 0.28), ex2 = int(w * 0.66);
    c.rect(ex1, ey, 3, 7, 'k');
    c.rect(ex2, ey, 3, 7, 'k');
    const int my = int(h * 0.62);
    if (angry) {
        c.stroke({w * 0.18, ey - 5.0}, {w * 0.4, ey - 0.5}, 1.0, 'k');
        c.stroke({w * 0.82, ey - 5.0}, {w * 0.6, ey - 0.5}, 1.0, 'k');
        c.rect(int(w * 0.3), my, int(w * 0.4), 8, 'k');
        // Teeth are two pixels wide on a pitch of three, which leaves one dark column between
        // them. At width 40 the mouth covers columns 12 to 27 and the teeth start at 13, 16, 19,
        // 22 and 25.
        for (int x = int(w * 0.3) + 1; x < int(w * 0.7) - 1; x += 3)
            c.rect(x, my + 1, 2, 2, 'w');
        c.rect(int(w * 0.38), my + 5, int(w * 0.24), 2, 'r');
    } else {
        c.rect(int(w * 0.47), my - 3, 3, 2, 'q');
        c.line(int(w * 0.4), my, int(w * 0.47), my + 2, 'k');
        c.line(int(w * 0.5), my + 2, int(w * 0.58), my, 'k');
    }
    for (int side : {0, 1}) {
        const int x = side ? int(w) - 9 : 3;
        c.line(x, my - 2, x + 6, my - 1, 'G');
        c.line(x, my + 2, x + 6, my + 1, 'G');
    }
}

}  // namespace

void add_cat_painters(PainterBook& book) {
    // The painter captures its pose by value, so it can still run after this function has returned
    // and locals such as mean are gone.
    auto pose = [](CatPose p) { return [p](Canvas& c, const ArtSources&) { small_cat(c, p); }; };
    // Enemies face left until the game mirrors them; the hero faces right.
    auto enemy_pose = [](CatPose p) {
        return [p](Canvas& c, const ArtSources&) {
            small_cat(c, p);
            c.mirror();
        };
    };
    book[{0, 0}] = pose(standing);
    book[{40, 0}] = pose(standing);
    book[{1, 0}] = pose(walking);
    book[{2, 0}] = pose(one_arm_up);
    book[{3, 0}] = pose(arms_out());
    CatPose mean = standing;
    mean.face = Face::mean;
    book[{30, 3}] = enemy_pose(mean);
    // Both hands end at y 5, above the limit of 14, so small_cat paints both arms in front of the
    // head.
    CatPose mean_arms_up{{8, 21}, {2.5, 5}, {20, 21}, {25.5, 5}, {10, 33.2}, {18.5, 33.2}, Face::mean};
    book[{155, 3}] = enemy_pose(mean_arms_up);
    book[{41, 0}] = [](Canvas& c, const ArtSources&) { muscular_cat(c, true); };
    book[{5, 3}] = [](Canvas& c, const ArtSources&) { muscular_cat(c, false); c.mirror(); };
    book[{86, 3}] = [](Canvas& c, const ArtSources&) { box_cat(c, false); c.mirror(); };
    book[{152, 3}] = [](Canvas& c, const ArtSources&) { box_cat(c, true); c.mirror(); };
}
