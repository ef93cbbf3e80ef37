// The speedrun timer over the picture (F3, or `timer = on`): game time and
// real time in the top right corner, and for two seconds after a split its
// time and its difference with the personal best. The driver hands the
// figures over; this draws them on the platform's copy of the frame.
#pragma once

#include <cstdint>
#include <string>

// Game time and real time as shown ("1:04.10"), as of the update now being shown.
void timer_overlay_set(const std::string& game, const std::string& real);

enum class TimerMark { none, ahead, behind, gold };
// A split made: its line ("1-2 1:04.10 -0:01.23", the difference with the
// best when there is one) and its colour (green ahead, red behind, gold for
// a best segment).
void timer_overlay_split(const std::string& line, TimerMark mark);

// What the overlay draws now, into out; false when the timer is off.
bool timer_overlay_shown();
void timer_overlay_draw(std::uint32_t* out);
// Milliseconds until the split's line goes, -1 when none shows.
int timer_overlay_wakes_in_ms();
