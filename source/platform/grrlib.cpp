// The graphics kit on our own rasteriser. Every backend draws into the same
// 640x480 frame in memory, so the headless frames, the shots and the window
// show the very same pixels; the platform only shows the finished frame.
#include "grrlib.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform.h"
#include "raster.h"

GRRLIB_Settings_t GRRLIB_Settings;

namespace {
std::uint32_t frame_pixels[std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H];
raster::Surface frame;
// False on the null backend: every drawing call returns at once; the
// textures are still cut, since the game reads their sizes.
bool drawing = false;
bool drawing_held = false;
bool initialised = false;

constexpr std::uint32_t kBlack = 0x000000FF;

// Composition canvas for render-to-texture; only used at start-up.
bool composing = false;
std::vector<std::uint32_t> canvas;

// A new frame starts black all over, past the clip rectangle too. The
// clearing waits for the first drawing: when that is an opaque fill (the
// background, mostly), only what it leaves uncovered is cleared. And the
// frame remembers a box outside of which every pixel is black already
// (`dirty`): clearing and opaque black fills (the border round the play
// area) touch only what lies inside it, so a border stays painted once.
bool clear_pending = false;
raster::Rect dirty{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H};

raster::Rect bounding(raster::Rect a, raster::Rect b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pixels in r (within the clip rectangle) may no longer be black.
void touched(raster::Rect r) { dirty = bounding(dirty, raster::clipped(r, frame.clip)); }

// r is black now: the box shrinks where r spans it whole across.
void blackened(raster::Rect r) {
    const raster::Rect d = dirty;
    if (d.w <= 0 || d.h <= 0) return;
    const int dr = d.x + d.w, db = d.y + d.h, rr = r.x + r.w, rb = r.y + r.h;
    if (r.w <= 0 || r.h <= 0) return;
    if (r.x <= d.x && rr >= dr) { // across the whole width
        if (r.y <= d.y && rb >= db) dirty = {};
        else if (r.y <= d.y && rb > d.y) dirty = {d.x, rb, d.w, db - rb};
        else if (rb >= db && r.y < db) dirty = {d.x, d.y, d.w, r.y - d.y};
    } else if (r.y <= d.y && rb >= db) { // down the whole height
        if (r.x <= d.x && rr > d.x) dirty = {rr, d.y, dr - rr, d.h};
        else if (rr >= dr && r.x < dr) dirty = {d.x, d.y, r.x - d.x, d.h};
    }
}

// Black over the part of r that may not be black yet.
void paint_black(raster::Surface& s, raster::Rect r) {
    r = raster::clipped(r, s.clip);
    raster::fill(s, raster::clipped(r, dirty), kBlack);
    blackened(r);
}

// Every pixel a line or fan through the points can reach.
raster::Rect points_bounds(const float* xy, int points) {
    if (points <= 0) return {};
    int x0 = raster::whole_pixels(xy[0]), y0 = raster::whole_pixels(xy[1]), x1 = x0, y1 = y0;
    for (int i = 1; i < points; ++i) {
        const int x = raster::whole_pixels(xy[2 * i]), y = raster::whole_pixels(xy[2 * i + 1]);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void clear_frame() { clear_pending = true; }
void frame_ready(raster::Rect covered = {}) {
    if (!clear_pending) return;
    clear_pending = false;
    raster::Surface whole = frame;
    raster::set_clip(whole, raster::Rect{0, 0, GRRLIB_FRAME_W, GRRLIB_FRAME_H});
    if (covered.w <= 0 || covered.h <= 0) {
        paint_black(whole, whole.clip);
        return;
    }
    const int right = covered.x + covered.w, bottom = covered.y + covered.h;
    paint_black(whole, raster::Rect{0, 0, GRRLIB_FRAME_W, covered.y});
    paint_black(whole, raster::Rect{0, bottom, GRRLIB_FRAME_W, GRRLIB_FRAME_H - bottom});
    paint_black(whole, raster::Rect{0, covered.y, covered.x, covered.h});
    paint_black(whole, raster::Rect{right, covered.y, GRRLIB_FRAME_W - right, covered.h});
}

void forget_runs(GRRLIB_texImg* tex) {
    raster::free_runs(tex->gpu);
    tex->gpu = nullptr;
}

// The run table, made here only for a texture whose pixels were filled by
// hand after it was created empty.
const raster::RunTable& runs_of(const GRRLIB_texImg* tex) {
    auto* self = const_cast<GRRLIB_texImg*>(tex);
    if (!self->gpu) self->gpu = raster::build_runs(tex->pixels, int(tex->w), int(tex->h));
    return *self->gpu;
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

// The w x h source rectangle at (x, y) scaled and turned about its centre.
// Unscaled and unturned (all the game draws, mirrored or not) it is a
// straight run copy with its top-left at whole pixels.
void draw_textured(const GRRLIB_texImg* tex, raster::Rect src, float x, float y, float degrees, float sx,
                   float sy, std::uint32_t color) {
    if (!tex || !drawing || tex->w == 0 || tex->h == 0) return;
    frame_ready();
    const raster::RunTable& runs = runs_of(tex);
    if (degrees == 0 && std::fabs(sx) == 1 && std::fabs(sy) == 1) {
        const int left = raster::whole_pixels(x), top = raster::whole_pixels(y);
        touched(raster::Rect{left, top, src.w, src.h});
        raster::blit(frame, runs, src, left, top, sx < 0, sy < 0, color);
        return;
    }
    const float w = float(src.w), h = float(src.h);
    const float dw = w * std::fabs(sx), dh = h * std::fabs(sy);
    touched(frame.clip);
    raster::blit_transformed(frame, runs, src, x + (w - dw) / 2, y + (h - dh) / 2, dw, dh, degrees, sx < 0,
                             sy < 0, color);
}
}  // namespace

int GRRLIB_Init() {
    if (drawing || !platform_backend().draws) return 0;
    frame = raster::make_surface(frame_pixels, GRRLIB_FRAME_W, GRRLIB_FRAME_H);
    clear_frame();
    initialised = true;
    drawing = !drawing_held;
    return 0;
}

void grrlib_hold_drawing(bool held) {
    drawing_held = held;
    drawing = initialised && !held;
}

void GRRLIB_ClipDrawing(int x, int y, int width, int height) {
    if (!drawing) return;
    raster::set_clip(frame, raster::Rect{x, y, width, height});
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
    if (drawing) runs_of(tex);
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
    forget_runs(tex);
    if (drawing) runs_of(tex);
}

void GRRLIB_DrawImg(float x, float y, const GRRLIB_texImg* tex, float degrees, float scaleX,
                    float scaleY, std::uint32_t color) {
    if (!tex) return;
    draw_textured(tex, raster::Rect{0, 0, int(tex->w), int(tex->h)}, x, y, degrees, scaleX, scaleY, color);
}

void GRRLIB_DrawPart(float x, float y, float partx, float party, float partw, float parth,
                     const GRRLIB_texImg* tex, float degrees, float scaleX, float scaleY,
                     std::uint32_t color) {
    if (!tex) return;
    if (composing) {
        compose_part(raster::whole_pixels(x), raster::whole_pixels(y), raster::whole_pixels(partx),
                     raster::whole_pixels(party), raster::whole_pixels(partw), raster::whole_pixels(parth), tex);
        return;
    }
    const raster::Rect part{raster::whole_pixels(partx), raster::whole_pixels(party), raster::whole_pixels(partw),
                            raster::whole_pixels(parth)};
    draw_textured(tex, part, x, y, degrees, scaleX, scaleY, color);
}

void GRRLIB_DrawTile(float x, float y, const GRRLIB_texImg* font, float zoom, std::uint32_t color,
                     int tile) {
    if (!font || font->nbtilew == 0 || tile < 0) return;
    int tiles = int(font->nbtilew * (font->h / font->tileh));
    if (tile >= tiles) return;
    raster::Rect src{int(tile % font->nbtilew * font->tilew), int(tile / font->nbtilew * font->tileh),
                     int(font->tilew), int(font->tileh)};
    // Zoom about the tile's top-left, as text is laid out from its first cell.
    float w = font->tilew * zoom, h = font->tileh * zoom;
    draw_textured(font, src, x + (w - font->tilew) / 2, y + (h - font->tileh) / 2, 0, zoom, zoom, color);
}

void GRRLIB_Printf(float x, float y, const GRRLIB_texImg* font, std::uint32_t color, float zoom,
                   const char* format, ...) {
    if (!font || !drawing) return;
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
    if (!drawing) return;
    if (filled) {
        // Whole pixels from the corner; a size under one pixel still fills one.
        const raster::Rect r{raster::whole_pixels(x), raster::whole_pixels(y), std::max(raster::whole_pixels(width), 1),
                            std::max(raster::whole_pixels(height), 1)};
        frame_ready((color & 0xFF) == 0xFF ? raster::clipped(r, frame.clip) : raster::Rect{});
        if (color == kBlack) {
            paint_black(frame, r);
            return;
        }
        touched(r);
        raster::fill(frame, r, color);
        return;
    }
    const float xy[] = {x, y, x + width, y, x + width, y + height, x, y + height, x, y};
    GRRLIB_LineStrip(xy, 5, color);
}

void GRRLIB_Line(float x1, float y1, float x2, float y2, std::uint32_t color) {
    const float xy[] = {x1, y1, x2, y2};
    GRRLIB_LineStrip(xy, 2, color);
}

void GRRLIB_LineStrip(const float* xy, int points, std::uint32_t color) {
    if (!drawing || !xy) return;
    frame_ready();
    touched(points_bounds(xy, points));
    raster::line_strip(frame, xy, points, color);
}

void GRRLIB_TriangleFan(const float* xy, int points, std::uint32_t color) {
    if (!drawing || !xy) return;
    frame_ready();
    touched(points_bounds(xy, points));
    raster::fan(frame, xy, points, color);
}

const std::uint32_t* GRRLIB_FramePixels() {
    if (!drawing) return nullptr;
    frame_ready();
    return frame_pixels;
}

void GRRLIB_Render() {
    if (!drawing) {
        // The null backend still presents: the frame count and the hooks go on.
        if (!platform_backend().draws || drawing_held) platform_show_frame(nullptr);
        return;
    }
    platform_show_frame(GRRLIB_FramePixels());
    clear_frame();
}
