// Every heap allocation of the process counted, on every thread: each
// operator new, and each malloc of the C libraries under it (SDL's, the
// decoder's). Linked into the program that counts, in place of glibc's
// names; under a sanitizer, which owns malloc, nothing is replaced and
// available() is false.
#pragma once

namespace counting_allocator {
bool available();
void set_counting(bool on);
long allocations(); // counted since the program started (or the last reset)
void reset();
// The stacks of the first few counted since the last reset, to stderr.
void print_stacks();
}  // namespace counting_allocator
