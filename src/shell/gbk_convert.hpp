// Conversions between the core's GBK texts and Unicode. Code page 936 (GBK)
// is always named explicitly, never taken from the system's locale, so the
// program reads the same on every language of Windows and Linux.
// Platform files: gbk_convert_linux.cpp (iconv), gbk_convert_win32.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// Exact conversions: nullopt when the input is not valid in its encoding or a
// character has no form in the target encoding. Use these for paths and for
// anything that is written back.
std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);
std::optional<std::u16string> GbkToUtf16(std::string_view gbk);
std::optional<std::string> Utf16ToGbk(std::u16string_view utf16);

// For display only: bytes that cannot be converted become U+FFFD (to Unicode)
// or "?" (to GBK).
std::string GbkToUtf8Lossy(std::string_view gbk);
std::u16string GbkToUtf16Lossy(std::string_view gbk);
std::string Utf8ToGbkLossy(std::string_view utf8);
std::string Utf16ToGbkLossy(std::u16string_view utf16);

}  // namespace tarnwick
