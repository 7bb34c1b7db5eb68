// Byte order of the FITS data: stored big-endian, reversed right after reading
// and before writing on this little-endian host. Every reversal of the system
// goes through here: the bulk routines of both halves of the library (swap2,
// swap4 and the by-reference swap2_, swap4_) and the readers and writers that
// turn values on their way. Inline, so that the second half, which links
// nothing of the first, takes it as a header.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pgc {

static_assert(std::endian::native == std::endian::little, "FITS data are reversed on reading");

inline std::uint16_t reversed(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t reversed(std::uint32_t v) { return __builtin_bswap32(v); }
inline float reversed(float f) {
  return std::bit_cast<float>(reversed(std::bit_cast<std::uint32_t>(f)));
}

// 16 bytes on vector lanes: eight 16-bit or four 32-bit values.
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));
inline U16x8 reversed(U16x8 v) { return (v << 8) | (v >> 8); }
inline U32x4 reversed(U32x4 v) {
#ifdef __SSE2__
  // Bytes within each 16-bit half, then the halves: two shuffles, no masks.
  __m128i x = (__m128i)v;
  x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
  x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
  return (U32x4)x;
#else
  return (v << 24) | ((v << 8) & 0x00ff0000u) | ((v >> 8) & 0x0000ff00u) | (v >> 24);
#endif
}

// The host value of the big-endian bytes at p (any alignment).
inline std::uint16_t load_be16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return reversed(v);
}
inline float load_be32f(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return std::bit_cast<float>(reversed(v));
}

// Every complete group of sizeof(Word) bytes among the first n bytes of p
// reversed in place; a trailing partial group is left alone. Sixteen bytes a
// step (Lanes), so that whole frames go in one streaming pass.
template <class Word, class Lanes>
inline void reverse_groups(unsigned char* p, std::size_t n) {
  n -= n % sizeof(Word);
  std::size_t i = 0;
  for (; i + sizeof(Lanes) <= n; i += sizeof(Lanes)) {
    Lanes v;
    std::memcpy(&v, p + i, sizeof v);
    v = reversed(v);
    std::memcpy(p + i, &v, sizeof v);
  }
  for (; i < n; i += sizeof(Word)) {
    Word v;
    std::memcpy(&v, p + i, sizeof v);
    v = reversed(v);
    std::memcpy(p + i, &v, sizeof v);
  }
}
inline void reverse2(unsigned char* p, std::size_t n) {
  reverse_groups<std::uint16_t, U16x8>(p, n);
}
inline void reverse4(unsigned char* p, std::size_t n) {
  reverse_groups<std::uint32_t, U32x4>(p, n);
}

}  // namespace pgc
