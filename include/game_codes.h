// The codes of the game's two state machines, named once for the game, the
// route solver and the tests: the screen (main_) and the hero's state (mtype).
#pragma once

// Screens (main_).
namespace screen {
constexpr int kPlay = 1, kEnding = 2, kIntro = 10, kTitle = 100;
}  // namespace screen

// The hero's states (mtype): the plain ones up to kLastPlainState, then the
// special states the player step runs (player_states.cpp).
namespace hero {
constexpr int kNormal = 0, kGiant = 1, kSpringLaunch = 2, kDeadlyLaunch = 3, kLastPlainState = 9,
              kInPipe = 100, kDying = 200, kGoalPole = 300, kGoalItem = 301, kGoalObject = 302,
              kToDeath = 2000;
}  // namespace hero
