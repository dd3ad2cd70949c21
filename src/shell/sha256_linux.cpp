/*
 * Hashes the bytes with OpenSSL's one-shot EVP_Digest and writes the digest as lower-case hex, two
 * characters per byte, or returns empty text when EVP_Digest reports failure.
 */
#include <openssl/evp.h>

#include "shell/sha256.hpp"

namespace tarnwick {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    return std::string();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 0xF]);
  }
  return text;
}

}  // namespace tarnwick
