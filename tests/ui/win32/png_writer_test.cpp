/*
 * Checks the PNG writer from the reader's side. One test compares both checksums with known check
 * values. The other encodes a 200 × 120 image, walks its chunks verifying each CRC and the IHDR
 * fields, unwraps the stored deflate blocks by hand, and compares the result with the
 * filter-prefixed rows.
 */
#include "png_writer.hpp"

#include <gtest/gtest.h>

namespace tarnwick::testing {
namespace {

// Reads the 4 bytes at `at` as a big-endian number; the caller keeps at + 4 within `bytes`.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(PngWriterTest, ChecksumsMatchTheirPublishedCheckValues) {
  const struct {
    std::string input;
    std::uint32_t crc;
    std::uint32_t adler;
  } cases[] = {
      {"", 0x00000000u, 0x00000001u},
      {"123456789", 0xCBF43926u, 0x091E01DEu},
      {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc32(c.input), c.crc) << c.input;
    EXPECT_EQ(Adler32(c.input), c.adler) << c.input;
  }
}

TEST(PngWriterTest, ImageIsFramedAsAPngWithStoredBlocks) {
  // 200 x 120 RGB rows of 601 bytes make 72,120 bytes: two stored blocks.
  RgbImage image;
  image.width = 200;
  image.height = 120;
  image.rgb.resize(200 * 120 * 3);
  // i * 7 truncated to a byte varies along and across rows, so a misplaced row would not compare
  // equal.
  for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<std::uint8_t>(i * 7);
  const std::string png = EncodePng(image);

  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Walk the chunks, checking each CRC; collect the image data.
  std::vector<std::string> types;
  std::string zlib;
  std::size_t at = 8;
  // Each chunk has 12 bytes of framing around its data: length, type and CRC.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    // `typed` holds the type and data, the bytes the CRC covers; the IHDR fields therefore start
    // at offset 4.
    const std::string typed = png.substr(at + 4, 4 + length);
    EXPECT_EQ(BigEndian32(png, at + 8 + length), Crc32(typed)) << typed.substr(0, 4);
    types.push_back(typed.substr(0, 4));
    if (types.back() == "IHDR") {
      EXPECT_EQ(BigEndian32(typed, 4), 200u);
      EXPECT_EQ(BigEndian32(typed, 8), 120u);
      EXPECT_EQ(typed.substr(12, 5), std::string("\x08\x02\x00\x00\x00", 5));
    }
    if (types.back() == "IDAT") zlib += typed.substr(4);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // Undo the stored blocks and compare with the filtered rows.
  ASSERT_GE(zlib.size(), 6u);
  // The two zlib header bytes, read as a big-endian number, must be a multiple of 31.
  EXPECT_EQ((static_cast<unsigned char>(zlib[0]) * 256 + static_cast<unsigned char>(zlib[1])) % 31, 0);
  std::string raw;
  std::size_t pos = 2;
  bool last = false;
  int blocks = 0;
  while (!last) {
    ASSERT_LE(pos + 5, zlib.size());
    // Bit 0 is BFINAL; bits 1 and 2 are BTYPE, which is zero for a stored block.
    last = zlib[pos] & 1;
    EXPECT_EQ(zlib[pos] & 6, 0) << "stored block";
    const unsigned length = static_cast<unsigned char>(zlib[pos + 1]) | (static_cast<unsigned char>(zlib[pos + 2]) << 8);
    const unsigned complement = static_cast<unsigned char>(zlib[pos + 3]) | (static_cast<unsigned char>(zlib[pos + 4]) << 8);
    EXPECT_EQ(length ^ 0xFFFFu, complement);
    raw += zlib.substr(pos + 5, length);
    pos += 5 + length;
    ++blocks;
  }
  // The 72,120 bytes split into blocks of 65,535 and 6,585.
  EXPECT_EQ(blocks, 2);
  // Exactly the 4-byte Adler-32 must follow the last block.
  ASSERT_EQ(pos + 4, zlib.size());
  EXPECT_EQ(BigEndian32(zlib, pos), Adler32(raw));
  ASSERT_EQ(raw.size(), 120u * 601u);
  for (int y = 0; y < 120; ++y) {
    EXPECT_EQ(raw[y * 601], 0) << "row " << y;
    EXPECT_EQ(raw.substr(y * 601 + 1, 600),
              std::string(reinterpret_cast<const char*>(image.rgb.data()) + y * 600, 600));
  }
}

}  // namespace
}  // namespace tarnwick::testing
