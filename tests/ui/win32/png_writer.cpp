/*
 * Builds a PNG file in memory from an 8-bit RGB image. EncodePng writes the signature, then an
 * IHDR, one IDAT and an empty IEND chunk, each framed by AppendChunk with its length and CRC-32.
 * The rows, each led by a filter byte of 0, pass through StoredZlib, which wraps them uncompressed
 * between a zlib header and their Adler-32.
 */
#include "png_writer.hpp"

#include <algorithm>
#include <array>

namespace tarnwick::testing {
namespace {

// Writes the most significant byte first; the char cast keeps only the low 8 bits of each shifted
// value.
void AppendBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length field counts only `data`, while the CRC covers type and data together, hence the
// joined copy `typed`.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed.append(data);
  out.append(typed);
  AppendBigEndian32(out, Crc32(typed));
}

// A zlib stream of `raw` in stored deflate blocks (at most 65,535 bytes each).
std::string StoredZlib(std::string_view raw) {
  std::string out;
  out.push_back(static_cast<char>(0x78));  // deflate, 32 KiB window
  out.push_back(static_cast<char>(0x01));  // no dictionary; 0x7801 is a multiple of 31
  std::size_t pos = 0;
  // A do-while, so an empty `raw` still yields one final, empty block, which a complete stream
  // needs.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + length == raw.size();
    out.push_back(static_cast<char>(last ? 1 : 0));  // BFINAL, BTYPE 00
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    // NLEN, the ones' complement of LEN: length 6,585 (0x19B9) gives the bytes B9 19 and then 46
    // E6.
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(raw.substr(pos, length));
    pos += length;
  } while (pos < raw.size());
  AppendBigEndian32(out, Adler32(raw));
  return out;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  // The 256-entry table is built once, on the first call, and reused by every later call.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  // Starts from all ones and inverts the result, so the empty input gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::string_view bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (unsigned char byte : bytes) {
    // Reducing at every step keeps a and b below the modulus, so neither can overflow; the empty
    // input gives 1.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

std::string EncodePng(const RgbImage& image) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(image.width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(image.height));
  header.push_back(8);  // bits per sample
  header.push_back(2);  // colour type: RGB
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering (each row says "none")
  header.push_back(0);  // no interlace
  AppendChunk(png, "IHDR", header);

  // Each row is 3 bytes per pixel, read straight from `rgb` at y * rowBytes, which relies on the
  // REQUIRES size.
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  std::string raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    raw.append(reinterpret_cast<const char*>(image.rgb.data()) + y * rowBytes, rowBytes);
  }
  AppendChunk(png, "IDAT", StoredZlib(raw));
  AppendChunk(png, "IEND", "");
  return png;
}

}  // namespace tarnwick::testing
