/*
 * Computes SHA-256 through CNG. Sha256Hash opens the SHA-256 provider and one hash object in its
 * constructor and releases them in reverse order in its destructor. Sha256Hex runs Digest once on
 * a fresh object and turns the 32-byte result into hex. A failed open leaves the handle null,
 * Digest then reports failure, and the caller returns empty text.
 */
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "shell/sha256.hpp"

namespace tarnwick {
namespace {

// Owns a CNG algorithm provider and one hash object on it.
class Sha256Hash {
 public:
  Sha256Hash() {
    // CNG calls return NTSTATUS, where any negative value is a failure.
    if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
      algorithm_ = nullptr;
      return;
    }
    if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) < 0) hash_ = nullptr;
  }
  ~Sha256Hash() {
    if (hash_) BCryptDestroyHash(hash_);
    if (algorithm_) BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  Sha256Hash(const Sha256Hash&) = delete;
  Sha256Hash& operator=(const Sha256Hash&) = delete;

  bool Digest(std::string_view bytes, unsigned char (&digest)[32]) {
    if (!hash_) return false;
    // BCryptHashData takes at most ULONG bytes at a time.
    while (!bytes.empty()) {
      // Chunks of 2^30 bytes fit in ULONG, so a 3 GiB input is fed in three calls.
      const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk,
                         0) < 0) {
        return false;
      }
      bytes.remove_prefix(chunk);
    }
    return BCryptFinishHash(hash_, digest, sizeof digest, 0) >= 0;
  }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[32];
  Sha256Hash hash;
  if (!hash.Digest(bytes, digest)) return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xF]);
  }
  return text;
}

}  // namespace tarnwick
