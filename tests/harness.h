// Drives the game in-process on the headless backend, for scenario tests
// and benchmarks: no window, no device, pads fed by input scripts.
#pragma once

#include <cstdint>
#include <string>

namespace harness {

// Once per process: headless platform, graphics kit, pads, mixer, tables.
// On the null backend nothing is drawn: for tests that only read the state.
void boot(bool null_backend = false);
// The world back to its start-up values; pads, script and generator reset.
void reset();
// reset(), then the world emptied as for a new section, which counts as
// built, on the play screen: for tests that lay out their own objects.
void empty_section();
// As --stage W-S-C: play that section with 2 lives (built at the next update).
void play_section(int world, int stage, int section);
// Feeds an input script (see the driver's format); fails the test if bad.
void feed(const std::string& script);
// The text of a recorded run under tests/playthrough/; empty if missing.
std::string read_playthrough(const std::string& name);
// Runs n updates (each drawn and presented twice).
void updates(int n);
// A copy of the last presented frame: 640x480 pixels, 0xRRGGBBAA.
const std::uint32_t* frame();
std::uint32_t pixel(int x, int y);

}  // namespace harness
