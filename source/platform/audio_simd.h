// The few 128-bit integer operations the mixer's filters use, on SSE2 and
// on WebAssembly's SIMD; AUDIO_SIMD is 0 elsewhere and the filters take
// their plain loops. Integer sums come out the same in any order, so either
// form gives exactly the plain loop's result.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define AUDIO_SIMD 1
using Vec = __m128i;
inline Vec vec_load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void vec_store(void* p, Vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline Vec vec_splat32(std::int32_t x) { return _mm_set1_epi32(x); }
inline Vec vec_zero() { return _mm_setzero_si128(); }
// Pairs of 16-bit lanes multiplied and added into 32-bit lanes.
inline Vec vec_madd16(Vec a, Vec b) { return _mm_madd_epi16(a, b); }
inline Vec vec_add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
// The 16-bit lanes of the low (high) halves of a and b, interleaved.
inline Vec vec_low16(Vec a, Vec b) { return _mm_unpacklo_epi16(a, b); }
inline Vec vec_high16(Vec a, Vec b) { return _mm_unpackhi_epi16(a, b); }
inline Vec vec_abs32(Vec a) {
    const Vec sign = _mm_srai_epi32(a, 31);
    return _mm_sub_epi32(_mm_xor_si128(a, sign), sign);
}
inline Vec vec_max32(Vec a, Vec b) {
    const Vec more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, b));
}
inline std::int32_t vec_sum32(Vec v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return _mm_cvtsi128_si32(v);
}
inline Vec vec_shift_right32(Vec a, int bits) { return _mm_srai_epi32(a, bits); }
// Eight 32-bit lanes into 16 bits, each clamped to the 16-bit range.
inline Vec vec_narrow32(Vec a, Vec b) { return _mm_packs_epi32(a, b); }
// The 32-bit lanes of the low (high) halves of a and b, interleaved.
inline Vec vec_low32(Vec a, Vec b) { return _mm_unpacklo_epi32(a, b); }
inline Vec vec_high32(Vec a, Vec b) { return _mm_unpackhi_epi32(a, b); }
// True when some 32-bit lane of a is greater than b's.
inline bool vec_any_greater32(Vec a, Vec b) { return _mm_movemask_epi8(_mm_cmpgt_epi32(a, b)) != 0; }
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define AUDIO_SIMD 1
using Vec = v128_t;
inline Vec vec_load(const void* p) { return wasm_v128_load(p); }
inline void vec_store(void* p, Vec v) { wasm_v128_store(p, v); }
inline Vec vec_splat32(std::int32_t x) { return wasm_i32x4_splat(x); }
inline Vec vec_zero() { return wasm_i32x4_splat(0); }
inline Vec vec_madd16(Vec a, Vec b) { return wasm_i32x4_dot_i16x8(a, b); }
inline Vec vec_add32(Vec a, Vec b) { return wasm_i32x4_add(a, b); }
inline Vec vec_low16(Vec a, Vec b) { return wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
inline Vec vec_high16(Vec a, Vec b) { return wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15); }
inline Vec vec_abs32(Vec a) { return wasm_i32x4_abs(a); }
inline Vec vec_max32(Vec a, Vec b) { return wasm_i32x4_max(a, b); }
inline std::int32_t vec_sum32(Vec v) {
    return wasm_i32x4_extract_lane(v, 0) + wasm_i32x4_extract_lane(v, 1) + wasm_i32x4_extract_lane(v, 2) +
           wasm_i32x4_extract_lane(v, 3);
}
inline Vec vec_shift_right32(Vec a, int bits) { return wasm_i32x4_shr(a, bits); }
inline Vec vec_narrow32(Vec a, Vec b) { return wasm_i16x8_narrow_i32x4(a, b); }
inline Vec vec_low32(Vec a, Vec b) { return wasm_i32x4_shuffle(a, b, 0, 4, 1, 5); }
inline Vec vec_high32(Vec a, Vec b) { return wasm_i32x4_shuffle(a, b, 2, 6, 3, 7); }
inline bool vec_any_greater32(Vec a, Vec b) { return wasm_v128_any_true(wasm_i32x4_gt(a, b)); }
#else
#define AUDIO_SIMD 0
#endif
