#include "support/parameter_image.hpp"

namespace tarnwick::testing {

std::int32_t SyntheticPairValue(int index) {
  switch (index) {
    case 1: return 750;
    case 2: return 1000;
    case 3: return 800;
    case 467: return 15;
    default: return 100 + index;
  }
}

std::string SyntheticParameterImage() {
  std::string image(kParameterImageSize, '\0');
  image.replace(0, 4, "ILNK");
  image = WithInt32At(std::move(image), 4, 2);
  const std::int32_t singles[6] = {20, 24, 3768, 127, 0, 1500};
  for (int i = 0; i < 6; ++i) image = WithInt32At(std::move(image), 8 + 4 * i, singles[i]);
  for (int j = 1; j <= 467; ++j) {
    const std::size_t pair = 32 + 8 * static_cast<std::size_t>(j - 1);
    image = WithInt32At(std::move(image), pair, j);
    image = WithInt32At(std::move(image), pair + 4, SyntheticPairValue(j));
  }
  return image;
}

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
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
