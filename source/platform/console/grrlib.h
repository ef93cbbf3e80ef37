// The 2D graphics kit the game draws with: textures decoded from PNG bytes,
// tile-set fonts, cut-outs, sprites, primitives and frame presentation.
// Our own stand-in, drawing with our own rasteriser (raster.h) into one
// frame in memory, so that every backend shows exactly the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster {
struct RunTable;
}

// A texture: RGBA pixels packed 0xRRGGBBAA, kept in memory for cut-outs.
struct GRRLIB_texImg {
    unsigned w = 0, h = 0;
    std::uint32_t* pixels = nullptr;
    // Tile-set layout, set by GRRLIB_InitTileSet.
    unsigned tilew = 0, tileh = 0, tilestart = 0, nbtilew = 0;
    // The texels sorted into runs for drawing: made when the texture is
    // loaded or cut, or on the first draw of one filled by hand.
    raster::RunTable* gpu = nullptr;
};

struct GRRLIB_Settings_t {
    // Sampling is always nearest-neighbour, which is what the game asks
    // for by setting this false; kept for its start-up.
    bool antialias = true;
};
extern GRRLIB_Settings_t GRRLIB_Settings;

// Called by main at start-up, after the platform is opened.
int GRRLIB_Init();
void GRRLIB_ClipDrawing(int x, int y, int width, int height);

// Textures. A texture whose PNG cannot be decoded is 0x0 and draws nothing.
GRRLIB_texImg* GRRLIB_LoadTexture(const unsigned char* png, std::size_t size);
GRRLIB_texImg* GRRLIB_CreateEmptyTexture(unsigned w, unsigned h);
void GRRLIB_InitTileSet(GRRLIB_texImg* tex, unsigned tilew, unsigned tileh, unsigned tilestart);

// Render-to-texture: between CompoStart and CompoEnd, DrawPart copies sheet
// rectangles unscaled into a composition canvas (coordinates clamped at the
// sheet's edges); CompoEnd copies the canvas at (x, y) into the texture.
void GRRLIB_CompoStart();
void GRRLIB_CompoEnd(int x, int y, GRRLIB_texImg* tex);

// Drawing into the frame being built. Scale and rotation act about the
// centre (a scale of -1 mirrors in place); colour multiplies the texels.
void GRRLIB_DrawImg(float x, float y, const GRRLIB_texImg* tex, float degrees, float scaleX,
                    float scaleY, std::uint32_t color);
void GRRLIB_DrawPart(float x, float y, float partx, float party, float partw, float parth,
                     const GRRLIB_texImg* tex, float degrees, float scaleX, float scaleY,
                     std::uint32_t color);
void GRRLIB_DrawTile(float x, float y, const GRRLIB_texImg* font, float zoom, std::uint32_t color,
                     int tile);
// Formatted text, at most 1 023 characters, one tile per byte.
void GRRLIB_Printf(float x, float y, const GRRLIB_texImg* font, std::uint32_t color, float zoom,
                   const char* format, ...) __attribute__((format(printf, 6, 7)));

// Untextured primitives.
void GRRLIB_Rectangle(float x, float y, float width, float height, std::uint32_t color, bool filled);
void GRRLIB_Line(float x1, float y1, float x2, float y2, std::uint32_t color);
void GRRLIB_LineStrip(const float* xy, int points, std::uint32_t color);
void GRRLIB_TriangleFan(const float* xy, int points, std::uint32_t color);

// Shows the frame, waits for the next tick of the present clock and starts
// the next frame cleared to black.
void GRRLIB_Render();

// The frame being built, 640x480 pixels packed 0xRRGGBBAA (tests, shots).
const std::uint32_t* GRRLIB_FramePixels();
constexpr int GRRLIB_FRAME_W = 640;
constexpr int GRRLIB_FRAME_H = 480;
