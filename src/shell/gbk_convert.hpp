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

// Paths. The core holds a path as GBK text, as San12.ini and every message
// hold it; the system names a file otherwise. On Windows the system's form
// is UTF-8 (from the wide API) and a path that GBK cannot hold is refused.
// On Linux a file's name is whatever bytes it is: those that GBK cannot hold
// (a character outside GBK, or bytes that are not UTF-8) travel in the core
// as escapes, two bytes for each byte, from rows of GBK's user-defined area
// that no converted text ever holds. So every name reaches the system as it
// came, and the lossy conversions above show an escaped name as the
// characters it is made of.
//
// The core's form of `systemPath`; nullopt where the core cannot hold it.
std::optional<std::string> PathFromSystem(std::string_view systemPath);
// The system's form of the core's `path`; nullopt when it is not one.
std::optional<std::string> PathToSystem(std::string_view path);
// Whether GBK text holds `path` as it is (no escapes): only such a path may
// be written where GBK text is kept, as San12.ini.
bool PathIsPlainGbk(std::string_view path);

}  // namespace tarnwick
