// The synthetic AdjustParam.dat that the stand-in game holds by default and
// the tests load as a file: the few values known of the game's own stock
// file (header "ILNK" and 2; singles 20, 24, 3768, 127, 0, 1500; pair j's
// number j; pair values 750, 1000, 800 for pairs 1 to 3 and 15 for pair 467)
// and made-up ones elsewhere (100 + j). It is test data, NOT the game's stock
// file, and must never be shipped or accepted as one. Header-only and free of
// the standard library's heavier parts, so the small stand-in can use it.
#pragma once

#include <cstdint>

namespace tarnwick::synthetic {

inline constexpr std::uint32_t kImageSize = 3768;

// The value of pair `index` (1..467).
inline std::int32_t PairValue(std::uint32_t index) {
  switch (index) {
    case 1: return 750;
    case 2: return 1000;
    case 3: return 800;
    case 467: return 15;
    default: return static_cast<std::int32_t>(100 + index);
  }
}

// Writes the whole image into `out`. REQUIRES: `out` holds kImageSize bytes.
inline void FillImage(unsigned char* out) {
  const auto put = [out](std::uint32_t offset, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i) out[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  for (std::uint32_t i = 0; i < kImageSize; ++i) out[i] = 0;
  out[0] = 'I';
  out[1] = 'L';
  out[2] = 'N';
  out[3] = 'K';
  put(4, 2);
  const std::uint32_t singles[] = {20, 24, 3768, 127, 0, 1500};
  for (std::uint32_t i = 0; i < 6; ++i) put(8 + 4 * i, singles[i]);
  for (std::uint32_t j = 1; j <= 467; ++j) {
    put(32 + 8 * (j - 1), j);
    put(32 + 8 * (j - 1) + 4, static_cast<std::uint32_t>(PairValue(j)));
  }
}

}  // namespace tarnwick::synthetic
