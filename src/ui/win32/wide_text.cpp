/*
 * Converts text between the core's GBK byte strings and the wide strings of the W Windows APIs.
 * GBK and UTF-16 go through the shell's lossy converters, with wchar_t units read as char16_t.
 * UTF-8 comes from WideCharToMultiByte.
 */
#include "ui/win32/wide_text.hpp"

#include "shell/gbk_convert.hpp"

namespace tarnwick::win32 {

// wchar_t is 16 bits on Windows, so a UTF-16 string and a wide string share
// their code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Wide(std::string_view gbk) {
  const std::u16string utf16 = GbkToUtf16Lossy(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring Wide(TextId id) { return Wide(Text(id)); }

std::string GbkLossy(std::wstring_view wide) {
  return Utf16ToGbkLossy(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  // The first call, with a null buffer, returns the byte count needed; the second fills a string
  // of exactly that size, so no terminator is added.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  // One extra unit for the terminator GetWindowTextW writes; the string is then cut to the count
  // it reports, or emptied if it reports none.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace tarnwick::win32
