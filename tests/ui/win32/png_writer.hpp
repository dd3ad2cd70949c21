// A minimal PNG encoder for the GUI tests' screenshots: 8-bit RGB, no
// filtering, the image data in stored (uncompressed) deflate blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::testing {

// The CRC-32 that PNG chunks carry (ISO 3309 / ITU-T V.42, as in zlib).
std::uint32_t Crc32(std::string_view bytes);
// The Adler-32 checksum that ends a zlib stream.
std::uint32_t Adler32(std::string_view bytes);

// An image: `rgb` holds width × height pixels of 3 bytes, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The PNG file of `image`. REQUIRES: rgb.size() == width * height * 3.
std::string EncodePng(const RgbImage& image);

}  // namespace tarnwick::testing
