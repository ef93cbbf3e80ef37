// The hero's special states: launches, pipes, dying and the goals. Each
// runs one step per update inside the player step, between the death
// trigger and the motion.
#pragma once

#include "game_codes.h"

namespace hero {

// Parked far above the world: out of sight and out of every pass's reach.
constexpr int kHidden = -80000000;
// The update of the pole's goal at which the hero has walked into the castle
// and is parked out of sight.
constexpr int kGoalInCastle = 110;

bool in_goal_state();
// The death trigger: the same sequence whatever brought the hit points down.
void start_dying();
// One update of the current state; normal and giant have none.
void state_step();

}  // namespace hero
