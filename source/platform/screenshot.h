// The screenshot key's files: PNGs of the game's frame in the player's
// pictures folder, named by the date and time they were taken.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The folders tried in turn: $XDG_PICTURES_DIR/pratfall (from the
// environment, else from the desktop's $XDG_CONFIG_HOME/user-dirs.dirs, by
// default ~/.config/user-dirs.dirs), ~/Pictures/pratfall ($HOME), then the
// working folder ("."). The first that exists or can be made is used.
std::string screenshot_folder();

// "pratfall-2026-12-20-14-31-37.png", or with "-2", "-3" ... before ".png"
// for the second and later shot of the same second.
std::string screenshot_name(const std::tm& when, int number);

// Writes a width x height frame of 0xRRGGBBAA pixels into folder under the
// first name of that time not yet taken (never over a file that exists).
// Answers the path written, or false with a one-line reason.
bool screenshot_save(const std::string& folder, const std::tm& when, const std::uint32_t* frame, int width,
                     int height, std::string& path, std::string& error);
