// One line of JSON with the world state: the update and frame numbers, the
// state's hash, every scalar by name, the hero's actaon, and optionally every
// object table.
#pragma once

#include <cstdint>
#include <string>

// The whole world after an update as one number, the same on every machine.
// The stream: every scalar, then actaon, then every table, in the order
// main.h lists them, each value as an unsigned 32-bit word. Word k goes to
// lane k mod 4 of four FNV-1a 64 hashes (offset 0xcbf29ce484222325, prime
// 0x100000001b3, one xor-and-multiply per word); the four lanes, each as its
// low then its high 32 bits, are then hashed the same way in one lane. The
// update and frame numbers are not part of it; the dump's options change
// nothing in it.
std::uint64_t state_hash();

// 16 lower-case hex digits.
std::string hash_text(std::uint64_t hash);

std::string state_json(long update, long frame, bool with_tables);
// The same, with the state's hash already taken (a run that also lists hashes).
std::string state_json(long update, long frame, bool with_tables, std::uint64_t hash);
