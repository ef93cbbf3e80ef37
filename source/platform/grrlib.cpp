// The graphics kit on SDL's software renderer. Every backend draws into the
// same 640x480 software frame, so the headless frames, the shots and the
// window show the very same pixels.
#include "grrlib.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform.h"

GRRLIB_Settings_t GRRLIB_Settings;

namespace {
SDL_Surface* frame = nullptr;
SDL_Renderer* renderer = nullptr;

// Composition canvas for render-to-texture; only used at start-up.
bool composing = false;
std::vector<std::uint32_t> canvas;

std::uint8_t red(std::uint32_t c) { return c >> 24; }
std::uint8_t green(std::uint32_t c) { return c >> 16; }
std::uint8_t blue(std::uint32_t c) { return c >> 8; }
std::uint8_t alpha(std::uint32_t c) { return c; }

void set_draw_color(std::uint32_t c) {
    SDL_SetRenderDrawColor(renderer, red(c), green(c), blue(c), alpha(c));
    // Blending an opaque colour gives the colour itself; copying is far cheaper.
    SDL_SetRenderDrawBlendMode(renderer, alpha(c) == 0xFF ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// The renderer's copy of a texture, made (or remade after a cut-out) on use.
SDL_Texture* gpu_texture(const GRRLIB_texImg* tex) {
    auto* self = const_cast<GRRLIB_texImg*>(tex);
    if (!self->gpu) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888,
                                           SDL_TEXTUREACCESS_STATIC, int(tex->w), int(tex->h));
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, tex->pixels, int(tex->w * 4));
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        self->gpu = t;
    }
    auto* t = static_cast<SDL_Texture*>(self->gpu);
    SDL_SetTextureScaleMode(t, GRRLIB_Settings.antialias ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

void forget_gpu_copy(GRRLIB_texImg* tex) {
    if (tex->gpu) SDL_DestroyTexture(static_cast<SDL_Texture*>(tex->gpu));
    tex->gpu = nullptr;
}

GRRLIB_texImg* new_texture(unsigned w, unsigned h) {
    auto* tex = new GRRLIB_texImg;
    tex->w = w;
    tex->h = h;
    tex->pixels = new std::uint32_t[std::size_t(w) * h]();
    return tex;
}

// Copies a sheet rectangle into the canvas; coordinates outside the sheet
// take the nearest edge pixel, as the console's texture clamping does.
void compose_part(int x, int y, int partx, int party, int partw, int parth,
                  const GRRLIB_texImg* tex) {
    if (tex->w == 0 || tex->h == 0) return;
    for (int j = 0; j < parth; ++j) {
        int sy = std::clamp(party + j, 0, int(tex->h) - 1);
        for (int i = 0; i < partw; ++i) {
            int sx = std::clamp(partx + i, 0, int(tex->w) - 1);
            int cx = x + i, cy = y + j;
            if (cx < 0 || cy < 0 || cx >= GRRLIB_FRAME_W || cy >= GRRLIB_FRAME_H) continue;
            canvas[std::size_t(cy) * GRRLIB_FRAME_W + cx] = tex->pixels[std::size_t(sy) * tex->w + sx];
        }
    }
}

void draw_textured(const GRRLIB_texImg* tex, const SDL_Rect& src, float x, float y, float degrees,
                   float sx, float sy, std::uint32_t color) {
    if (!tex || !renderer || tex->w == 0) return;
    SDL_Texture* t = gpu_texture(tex);
    if (!t) return;
    SDL_SetTextureColorMod(t, red(color), green(color), blue(color));
    SDL_SetTextureAlphaMod(t, alpha(color));
    float w = float(src.w), h = float(src.h);
    float dw = w * std::fabs(sx), dh = h * std::fabs(sy);
    SDL_FRect dst{x + (w - dw) / 2, y + (h - dh) / 2, dw, dh};
    int flip = (sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, t, &src, &dst, degrees, nullptr, SDL_RendererFlip(flip));
}
}  // namespace

int GRRLIB_Init() {
    if (renderer) return 0;
    // Without a renderer every drawing call returns at once; the textures
    // are still cut, since the game reads their sizes.
    if (platform_config().null) return 0;
    frame = SDL_CreateRGBSurfaceWithFormat(0, GRRLIB_FRAME_W, GRRLIB_FRAME_H, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!frame) return -1;
    renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) return -1;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    set_draw_color(0x000000FF);
    SDL_RenderClear(renderer);
    return 0;
}

void GRRLIB_ClipDrawing(int x, int y, int width, int height) {
    if (!renderer) return;
    SDL_Rect clip{x, y, width, height};
    SDL_RenderSetClipRect(renderer, &clip);
}

GRRLIB_texImg* GRRLIB_LoadTexture(const unsigned char* png, std::size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png || !png_image_begin_read_from_memory(&image, png, size)) return new_texture(0, 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return new_texture(0, 0);
    }
    GRRLIB_texImg* tex = new_texture(image.width, image.height);
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        tex->pixels[i] = std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    return tex;
}

GRRLIB_texImg* GRRLIB_CreateEmptyTexture(unsigned w, unsigned h) { return new_texture(w, h); }

void GRRLIB_InitTileSet(GRRLIB_texImg* tex, unsigned tilew, unsigned tileh, unsigned tilestart) {
    if (!tex || tilew == 0 || tileh == 0) return;
    tex->tilew = tilew;
    tex->tileh = tileh;
    tex->tilestart = tilestart;
    tex->nbtilew = tex->w / tilew;
}

void GRRLIB_CompoStart() {
    composing = true;
    canvas.assign(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H, 0);
}

void GRRLIB_CompoEnd(int x, int y, GRRLIB_texImg* tex) {
    composing = false;
    if (!tex) return;
    for (unsigned j = 0; j < tex->h; ++j)
        for (unsigned i = 0; i < tex->w; ++i) {
            int cx = x + int(i), cy = y + int(j);
            bool inside = cx >= 0 && cy >= 0 && cx < GRRLIB_FRAME_W && cy < GRRLIB_FRAME_H;
            tex->pixels[std::size_t(j) * tex->w + i] = inside ? canvas[std::size_t(cy) * GRRLIB_FRAME_W + cx] : 0;
        }
    forget_gpu_copy(tex);
}

void GRRLIB_DrawImg(float x, float y, const GRRLIB_texImg* tex, float degrees, float scaleX,
                    float scaleY, std::uint32_t color) {
    if (!tex) return;
    draw_textured(tex, SDL_Rect{0, 0, int(tex->w), int(tex->h)}, x, y, degrees, scaleX, scaleY, color);
}

void GRRLIB_DrawPart(float x, float y, float partx, float party, float partw, float parth,
                     const GRRLIB_texImg* tex, float degrees, float scaleX, float scaleY,
                     std::uint32_t color) {
    if (!tex) return;
    if (composing) {
        compose_part(int(x), int(y), int(partx), int(party), int(partw), int(parth), tex);
        return;
    }
    draw_textured(tex, SDL_Rect{int(partx), int(party), int(partw), int(parth)}, x, y, degrees,
                  scaleX, scaleY, color);
}

void GRRLIB_DrawTile(float x, float y, const GRRLIB_texImg* font, float zoom, std::uint32_t color,
                     int tile) {
    if (!font || font->nbtilew == 0 || tile < 0) return;
    int tiles = int(font->nbtilew * (font->h / font->tileh));
    if (tile >= tiles) return;
    SDL_Rect src{int(tile % font->nbtilew * font->tilew), int(tile / font->nbtilew * font->tileh),
                 int(font->tilew), int(font->tileh)};
    // Zoom about the tile's top-left, as text is laid out from its first cell.
    float w = font->tilew * zoom, h = font->tileh * zoom;
    draw_textured(font, src, x + (w - font->tilew) / 2, y + (h - font->tileh) / 2, 0, zoom, zoom, color);
}

void GRRLIB_Printf(float x, float y, const GRRLIB_texImg* font, std::uint32_t color, float zoom,
                   const char* format, ...) {
    if (!font || !renderer) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (int i = 0; text[i]; ++i) {
        int code = static_cast<unsigned char>(text[i]);
        float cell_x = x + i * font->tilew * zoom;
        if (code >= int(font->tilestart)) GRRLIB_DrawTile(cell_x, y, font, zoom, color, code - int(font->tilestart));
    }
}

void GRRLIB_Rectangle(float x, float y, float width, float height, std::uint32_t color, bool filled) {
    if (!renderer) return;
    set_draw_color(color);
    if (filled) {
        SDL_FRect r{x, y, width, height};
        SDL_RenderFillRectF(renderer, &r);
        return;
    }
    const float xy[] = {x, y, x + width, y, x + width, y + height, x, y + height, x, y};
    GRRLIB_LineStrip(xy, 5, color);
}

void GRRLIB_Line(float x1, float y1, float x2, float y2, std::uint32_t color) {
    if (!renderer) return;
    set_draw_color(color);
    SDL_RenderDrawLineF(renderer, x1, y1, x2, y2);
}

void GRRLIB_LineStrip(const float* xy, int points, std::uint32_t color) {
    if (!renderer || points < 2) return;
    set_draw_color(color);
    std::vector<SDL_FPoint> pts(points);
    for (int i = 0; i < points; ++i) pts[i] = {xy[2 * i], xy[2 * i + 1]};
    SDL_RenderDrawLinesF(renderer, pts.data(), points);
}

void GRRLIB_TriangleFan(const float* xy, int points, std::uint32_t color) {
    if (!renderer || points < 3) return;
    SDL_Color c{red(color), green(color), blue(color), alpha(color)};
    std::vector<SDL_Vertex> vertices(points);
    for (int i = 0; i < points; ++i) vertices[i] = {{xy[2 * i], xy[2 * i + 1]}, c, {0, 0}};
    std::vector<int> indices;
    indices.reserve(std::size_t(points - 2) * 3);
    for (int i = 1; i + 1 < points; ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), points, indices.data(), int(indices.size()));
}

const std::uint32_t* GRRLIB_FramePixels() {
    if (!renderer) return nullptr;
    SDL_RenderFlush(renderer);
    return static_cast<const std::uint32_t*>(frame->pixels);
}

void GRRLIB_Render() {
    if (!renderer) {
        // The null backend still presents: the frame count and the hooks go on.
        if (platform_config().null) platform_show_frame(nullptr);
        return;
    }
    platform_show_frame(GRRLIB_FramePixels());
    set_draw_color(0x000000FF);
    SDL_RenderClear(renderer);
}
