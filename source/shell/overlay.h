// The platform's own words over the game's picture (pause, volume,
// screenshots), in the game's 8x16 font. Drawn into a copy: the game's frame,
// its shots and its recordings never see them.
#pragma once

#include <cstdint>
#include <string_view>

// 640x480 0xRRGGBBAA pictures.
constexpr int kOverlayWidth = 640;
constexpr int kOverlayHeight = 480;

// out = frame darkened to a quarter of its brightness.
void overlay_dim(const std::uint32_t* frame, std::uint32_t* out);

// The text in the font at (x, y), in colour (0xRRGGBBAA, white by
// default), each glyph pixel a zoom x zoom block blended by its own alpha;
// characters the font lacks show as '?', and whatever falls outside the
// picture is cut off.
constexpr std::uint32_t kOverlayWhite = 0xFFFFFFFF;
void overlay_text(std::uint32_t* picture, int x, int y, std::string_view text, std::uint32_t colour = kOverlayWhite,
                  int zoom = 1);
int overlay_text_width(std::string_view text, int zoom = 1);

// The rectangle blended with colour by the colour's own alpha, cut to the picture.
void overlay_fill(std::uint32_t* picture, int x, int y, int w, int h, std::uint32_t colour);

// A line of text centred on a dark band whose top is at y.
void overlay_banner(std::uint32_t* picture, int y, std::string_view text);
constexpr int kBannerHeight = 24;
