// Process-level services: the program's random generator, pauses and exit.
#pragma once

#include <cstdint>

// The platform's generator: unseeded, the same sequence on every run.
std::uint32_t platform_rand();
void platform_rand_reset(); // back to the start of the sequence (tests)
// Where the sequence stands, for saving and restoring a whole run (the solver).
std::uint32_t platform_rand_state();
void platform_rand_set_state(std::uint32_t state);

// Ends the program: runs the exit hooks (recording, audio file, devices)
// in reverse order of registration, then exits with this status.
[[noreturn]] void platform_exit(int status);
void platform_on_exit(void (*hook)());
