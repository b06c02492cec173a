#include "raster/pack.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MARLIX_X86 1
#endif

namespace marlix::raster {
namespace {

// 1 when the sum counts as black, else 0; no branch.
inline unsigned dark(unsigned sum) {
  return static_cast<unsigned>(sum <= static_cast<unsigned>(kBlackThreshold));
}

// Packs `width` dots of `Size` bytes each, 8 a step; `sum_of(p)` is the dot's colour sum.
template <int Size, class Sum>
inline void pack_scalar(const unsigned char* dots, std::uint32_t width, unsigned char* bits,
                        Sum sum_of) {
  const std::uint32_t whole = width / 8;
  for (std::uint32_t byte = 0; byte < whole; ++byte, dots += 8 * Size) {
    unsigned packed = 0;
    for (int bit = 0; bit < 8; ++bit) packed = packed << 1 | dark(sum_of(dots + bit * Size));
    bits[byte] = static_cast<unsigned char>(packed);
  }
  const std::uint32_t rest = width % 8;
  if (rest == 0) return;
  unsigned packed = 0;
  for (std::uint32_t bit = 0; bit < rest; ++bit)
    packed |= dark(sum_of(dots + bit * Size)) << (7 - bit);
  bits[whole] = static_cast<unsigned char>(packed);
}

inline unsigned sum3(const unsigned char* p) {
  return unsigned{p[0]} + p[1] + p[2];
}
inline unsigned grey_sum(const unsigned char* p) {
  return 3u * p[0];
}

void bgrx_scalar(const unsigned char* dots, std::uint32_t width, unsigned char* bits) {
  pack_scalar<4>(dots, width, bits, sum3);
}
void bgr_scalar(const unsigned char* dots, std::uint32_t width, unsigned char* bits) {
  pack_scalar<3>(dots, width, bits, sum3);
}
void grey_scalar(const unsigned char* dots, std::uint32_t width, unsigned char* bits) {
  pack_scalar<1>(dots, width, bits, grey_sum);
}

constexpr PackKernels kScalar{"scalar", bgrx_scalar, bgr_scalar, grey_scalar};

#ifdef MARLIX_X86

// SSSE3: 16 dots a step. The byte shuffles place the dots of each group of 8 in reverse
// order, so that the sign mask of the comparison is already bit 7 first.

#define MARLIX_SSSE3 __attribute__((target("ssse3")))

// Sixteen-bit lanes 0..7 of dots 7..0 of a group: channel `c` of dot `7 - lane` from the
// bytes at `group`, whose dot d starts at byte d * Size. Lanes whose byte lies outside the
// 16 loaded bytes at `offset` are -1 (0x80: zero).
template <int Size>
constexpr std::array<char, 16> lane_mask(int channel, int offset) {
  std::array<char, 16> mask{};
  for (int lane = 0; lane < 8; ++lane) {
    const int at = (7 - lane) * Size + channel - offset;
    mask[static_cast<std::size_t>(2 * lane)] =
        (at >= 0 && at < 16) ? static_cast<char>(at) : '\x80';
    mask[static_cast<std::size_t>(2 * lane + 1)] = '\x80';
  }
  return mask;
}

template <int Size>
MARLIX_SSSE3 inline __m128i load_mask(int channel, int offset) {
  static constexpr std::array<std::array<char, 16>, 6> kMasks{lane_mask<Size>(0, 0),
                                                              lane_mask<Size>(1, 0),
                                                              lane_mask<Size>(2, 0),
                                                              lane_mask<Size>(0, 8 * Size - 16),
                                                              lane_mask<Size>(1, 8 * Size - 16),
                                                              lane_mask<Size>(2, 8 * Size - 16)};
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(
      kMasks[static_cast<std::size_t>(channel + (offset == 0 ? 0 : 3))].data()));
}

// The colour sums of 8 dots in 16-bit lanes, dot 7 in lane 0. A group of 8 dots is 8 x
// Size bytes: read as the first 16 and the last 16 of them (they overlap for Size 3).
template <int Size>
MARLIX_SSSE3 inline __m128i group_sums(const unsigned char* group) {
  constexpr int kTail = 8 * Size - 16;
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
  const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + kTail));
  __m128i sum = _mm_setzero_si128();
  for (int channel = 0; channel < 3; ++channel) {
    // Lanes the head holds come from it, the others from the tail.
    const __m128i from_head = _mm_shuffle_epi8(head, load_mask<Size>(channel, 0));
    const __m128i from_tail = _mm_shuffle_epi8(tail, load_mask<Size>(channel, kTail));
    sum = _mm_add_epi16(sum, _mm_or_si128(from_head, from_tail));
  }
  return sum;
}

template <int Size>
MARLIX_SSSE3 void pack_ssse3(const unsigned char* dots, std::uint32_t width, unsigned char* bits) {
  const __m128i limit = _mm_set1_epi16(kBlackThreshold + 1);
  std::uint32_t x = 0;
  for (; x + 16 <= width; x += 16, dots += 16 * Size, bits += 2) {
    const __m128i first = _mm_cmplt_epi16(group_sums<Size>(dots), limit);
    const __m128i second = _mm_cmplt_epi16(group_sums<Size>(dots + 8 * Size), limit);
    const int mask = _mm_movemask_epi8(_mm_packs_epi16(first, second));
    bits[0] = static_cast<unsigned char>(mask);
    bits[1] = static_cast<unsigned char>(mask >> 8);
  }
  if (x < width) {
    if constexpr (Size == 3) {
      bgr_scalar(dots, width - x, bits);
    } else {
      bgrx_scalar(dots, width - x, bits);
    }
  }
}

MARLIX_SSSE3 void grey_ssse3(const unsigned char* dots, std::uint32_t width, unsigned char* bits) {
  // Reverses each group of 8 bytes, then takes the sign of grey - 128 (black below 128).
  const __m128i reverse = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  std::uint32_t x = 0;
  for (; x + 16 <= width; x += 16, dots += 16, bits += 2) {
    const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dots));
    // As signed bytes grey ^ 0x80 is grey - 128: negative exactly for 0..127.
    const int mask = _mm_movemask_epi8(_mm_shuffle_epi8(_mm_xor_si128(grey, bias), reverse));
    bits[0] = static_cast<unsigned char>(mask);
    bits[1] = static_cast<unsigned char>(mask >> 8);
  }
  if (x < width) grey_scalar(dots, width - x, bits);
}

constexpr PackKernels kSsse3{"ssse3", pack_ssse3<4>, pack_ssse3<3>, grey_ssse3};

#endif

struct KernelList {
  std::array<PackKernels, 2> kernels{};
  std::size_t count = 0;
  KernelList() {
    kernels[count++] = kScalar;
#ifdef MARLIX_X86
    if (__builtin_cpu_supports("ssse3")) kernels[count++] = kSsse3;
#endif
  }
};

const KernelList& kernel_list() {
  static const KernelList list;
  return list;
}

}  // namespace

std::span<const PackKernels> available_pack_kernels() {
  const KernelList& list = kernel_list();
  return {list.kernels.data(), list.count};
}

const PackKernels& pack_kernels() {
  static const PackKernels& widest = available_pack_kernels().back();
  return widest;
}

}  // namespace marlix::raster
