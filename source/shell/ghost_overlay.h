// The ghost's hero over the picture: a sprite blended at half strength,
// drawn on the platform's copy of the frame, cut to the play area.
#pragma once

#include <cstdint>

// The hero's picture (0xRRGGBBAA, by its own alpha), kept by the caller.
void ghost_overlay_picture(const std::uint32_t* pixels, int width, int height);
// Where its top-left corner goes in the 640x480 picture, or nowhere.
void ghost_overlay_place(bool shown, int x = 0, int y = 0, bool mirrored = false);
bool ghost_overlay_shown();
void ghost_overlay_draw(std::uint32_t* out);
