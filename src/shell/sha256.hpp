// SHA-256 from the platform (OpenSSL's libcrypto on Linux, CNG on Windows).
// Platform files: sha256_linux.cpp, sha256_win32.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The SHA-256 digest of `bytes` in lower-case hexadecimal (64 characters);
// empty if the platform cannot compute it.
std::string Sha256Hex(std::string_view bytes);

}  // namespace tarnwick
