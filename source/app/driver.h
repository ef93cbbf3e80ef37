// The program around the game: command line, input scripts, dumps, shots.
#pragma once

// Runs the program; returns only for --help, --version and errors.
int run_pratfall(int argc, const char* const* argv);
