// One line of JSON with the world state: the update and frame numbers, the
// state's hash, every scalar by name, the hero's actaon, and optionally every
// object table.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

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

// The hash as a hash list writes it: 11 characters of the URL-safe base-64
// alphabet (A-Z a-z 0-9 - _), most significant bits first, the first
// character holding only 4 of them. A long run's list stays small with it:
// 100 000 updates take 1.8 MB where hex digits would take 2.3.
constexpr std::size_t kListHashSize = 11;
void list_hash_text(std::uint64_t hash, char (&text)[kListHashSize + 1]);
// Reads either form back (16 lower-case hex digits, or the list's 11
// characters); false for anything else.
bool read_hash_text(std::string_view text, std::uint64_t& hash);

std::string state_json(long update, long long frame, bool with_tables);
// The same, with the state's hash already taken (a run that also lists hashes).
std::string state_json(long update, long long frame, bool with_tables, std::uint64_t hash);
