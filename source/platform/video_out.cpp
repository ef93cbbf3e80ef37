// The presented frames as a YUV4MPEG2 stream, converted with BT.601's
// studio-range integer weights (Y 16-235, U and V 16-240).
#include "video_out.h"

#include <vector>

#include "platform.h"
#include "system.h"

const char* const kVideoHeader = "YUV4MPEG2 W640 H480 F30:1 Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n";

namespace {
OutputFile video;
std::vector<std::uint8_t> frame_bytes;

// Each present's frame is the game's; the second of a pair is the one shown
// last in its update.
void write_with_present(const std::uint32_t* frame, long long number) {
    if (number % 2 != 0 || video.failed()) return;
    video_frame_of(frame, frame_bytes.data());
    video.write(frame_bytes.data(), frame_bytes.size());
}
}  // namespace

// Two rows at a time (each 2x2 block gives four lumas and one chroma pair),
// in unsigned arithmetic with the offsets folded in, so the compiler takes
// the rows in wide steps.
void video_frame_of(const std::uint32_t* pixels, std::uint8_t* out) {
    static const char kFrame[] = "FRAME\n";
    for (int i = 0; i < 6; ++i) out[i] = std::uint8_t(kFrame[i]);
    std::uint8_t* y_plane = out + 6;
    std::uint8_t* u_plane = y_plane + kVideoWidth * kVideoHeight;
    std::uint8_t* v_plane = u_plane + kVideoWidth * kVideoHeight / 4;
    for (int row = 0; row < kVideoHeight; row += 2) {
        const std::uint32_t* top = pixels + row * kVideoWidth;
        const std::uint32_t* bottom = top + kVideoWidth;
        std::uint8_t* y_top = y_plane + row * kVideoWidth;
        std::uint8_t* y_bottom = y_top + kVideoWidth;
        std::uint8_t* u = u_plane + row / 2 * (kVideoWidth / 2);
        std::uint8_t* v = v_plane + row / 2 * (kVideoWidth / 2);
        for (int x = 0; x < kVideoWidth / 2; ++x) {
            const std::uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            const std::uint32_t ra = a >> 24, rb = b >> 24, rc = c >> 24, rd = d >> 24;
            const std::uint32_t ga = a >> 16 & 0xFF, gb = b >> 16 & 0xFF, gc = c >> 16 & 0xFF, gd = d >> 16 & 0xFF;
            const std::uint32_t ba = a >> 8 & 0xFF, bb = b >> 8 & 0xFF, bc = c >> 8 & 0xFF, bd = d >> 8 & 0xFF;
            y_top[2 * x] = std::uint8_t((66 * ra + 129 * ga + 25 * ba + 128 + (16 << 8)) >> 8);
            y_top[2 * x + 1] = std::uint8_t((66 * rb + 129 * gb + 25 * bb + 128 + (16 << 8)) >> 8);
            y_bottom[2 * x] = std::uint8_t((66 * rc + 129 * gc + 25 * bc + 128 + (16 << 8)) >> 8);
            y_bottom[2 * x + 1] = std::uint8_t((66 * rd + 129 * gd + 25 * bd + 128 + (16 << 8)) >> 8);
            const std::uint32_t r = ra + rb + rc + rd, g = ga + gb + gc + gd, bl = ba + bb + bc + bd;
            u[x] = std::uint8_t((112 * bl + 512 + (128 << 10) - 38 * r - 74 * g) >> 10);
            v[x] = std::uint8_t((112 * r + 512 + (128 << 10) - 94 * g - 18 * bl) >> 10);
        }
    }
}

bool video_out_open(const std::string& path, std::string& error) {
    if (!video.open(path, error)) return false;
    frame_bytes.resize(kVideoFrameBytes);
    const std::string header = kVideoHeader;
    video.write(header.data(), header.size());
    platform_add_present_hook(write_with_present);
    return true;
}
