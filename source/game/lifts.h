// Lifts: thin platforms for the hero and for walking enemies. The lift
// pass (game.h) moves them and lands both on them; the enemy side is also
// here so that enemies ride lifts without any lift rule in their own pass.
#pragma once

namespace lift {

// Motion kinds (sracttype).
enum Motion {
    kStatic = 0,
    kFallsWhenStoodOn = 1,
    kSlides = 2,
    kRisesOrSinks = 3,
    kSlidesToo = 4,
    kElevator = 5,
    kFallsWhenTouched = 6,
    kSpringy = 7
};

// Surface kinds (srtype).
enum Surface { kPlain = 0, kDropTrigger = 1, kHarmfulUnderside = 2 };

// Special effects (srsp); other values only change the look.
enum Special {
    kBreaks = 1,
    kConveyorLeft = 2,
    kConveyorRight = 3,
    kFallsWhenNear = 11,
    kBouncesOff = 12
};
// The looks (srsp) the drawing tells apart: 10-19 a mushroom platform (on
// its stem up to 14, when wide enough), 15 with bricks on top, 21 grey.
constexpr int kMushroomFirst = 10, kMushroomOnStemLast = 14, kBrickTopped = 15, kMushroomLast = 19,
              kGrey = 21;

constexpr int kBrokenAway = -70000000;       // sra of a lift that broke
constexpr int kFirstDropLift = 10;           // the two lifts a drop trigger sinks
constexpr int kSecondDropLift = 11;
// A lift whose top is this far above or below the play area no longer moves
// up or down: it is out of everyone's reach, and a fall that kept going for
// minutes would run past the range of its coordinates.
constexpr int kOutOfReach = 200000;

// Lands every walking enemy on lift s. y0 is the lift's world y and x0 its
// world x before this update's motion; depth is how deep below the top a
// foot may be and still land.
void carry_enemies(int s, int x0, int y0, int depth);

}  // namespace lift
