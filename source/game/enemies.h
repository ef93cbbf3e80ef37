// The enemy pass in pieces: each kind's own behaviour, the common motion
// with the terrain collision, and the contact with the hero. Every piece
// works on the enemy whose slot is in the global loop counter `t`.
#pragma once

namespace enemy {

// Parking values: where an enemy's x goes when it leaves play, by reason.
constexpr int kLeftTheView = -9000000;
constexpr int kStomped = -900000;
constexpr int kRunOver = -800000;
constexpr int kGiantItemUsed = -80000000;
constexpr int kPickedUp = -90000000;

// Motion classes (azimentype).
constexpr int kFreeFlight = 0;    // no gravity, no terrain, no extra speed
constexpr int kWalking = 1;       // gravity and terrain
constexpr int kFallsThrough = 2;  // gravity, no terrain
constexpr int kSelfDriven = 5;    // terrain; moves itself, no fall-speed limit
constexpr int kSpringLaunched = 30;

// Items: the hero picks these up instead of being hurt by them.
constexpr bool is_item(int kind) { return kind >= 100 && kind <= 199; }

// Enemy t runs over enemy u: their boxes overlap by more than 5 px across
// and t's feet lie from 8 px above u's top to feet_bound below it.
bool runs_over(int t, int u, int feet_bound = 6299);

// The kind's own rule for enemy t at screen position (ex, ey), taken before
// this update's motion; gives the walking speed in the facing direction.
int kind_behaviour(int ex, int ey);

// Stomps, touches and item pick-ups between the hero and enemy t.
void contact_with_hero();

}  // namespace enemy

// Resolves enemy t against the ground pieces and the blocks.
void tekizimen();
