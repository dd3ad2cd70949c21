// The synthetic AdjustParam.dat (tools/standin/synthetic_image.hpp), the same
// image the stand-in game holds, as the tests use it. It is test data, NOT
// the game's stock file, and must never be shipped or accepted as one.
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick::testing {

// The value the synthetic image holds for pair `index` (1..467).
std::int32_t SyntheticPairValue(int index);

// The synthetic image, 3,768 bytes.
std::string SyntheticParameterImage();

// The little-endian 32-bit value at `offset` of `bytes`.
std::int32_t Int32At(const std::string& bytes, std::size_t offset);

// `bytes` with the 4 bytes at `offset` replaced by `value`, little-endian.
std::string WithInt32At(std::string bytes, std::size_t offset, std::int32_t value);

}  // namespace tarnwick::testing
