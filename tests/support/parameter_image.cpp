/*
 * Gives tests the synthetic parameter image and its pair values. It also has little-endian 32-bit
 * read and replace helpers that check bounds through std::string::at.
 */
#include "support/parameter_image.hpp"

#include "synthetic_image.hpp"

namespace tarnwick::testing {

std::int32_t SyntheticPairValue(int index) {
  return synthetic::PairValue(static_cast<std::uint32_t>(index));
}

std::string SyntheticParameterImage() {
  std::string image(synthetic::kImageSize, '\0');
  synthetic::FillImage(reinterpret_cast<unsigned char*>(image.data()));
  return image;
}

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Builds the value from the highest byte down, so bytes 78 56 34 12 give 0x12345678. Reading
  // past the end throws std::out_of_range.
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
  }
  return static_cast<std::int32_t>(value);
}

std::string WithInt32At(std::string bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(bits >> (8 * i));
  return bytes;
}

}  // namespace tarnwick::testing
