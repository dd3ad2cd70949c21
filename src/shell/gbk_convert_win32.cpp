/*
 * Implements the GBK conversions on Windows with MultiByteToWideChar and WideCharToMultiByte,
 * always naming code page 936 or UTF-8 explicitly. Every conversion passes through UTF-16: ToWide
 * decodes into it and FromWide encodes out of it, each in a strict or a lenient mode. The exact
 * functions return nullopt on any invalid input or any character the target cannot hold. The lossy
 * ones turn a conversion that fails as a whole into empty text. Paths need no escapes here, and a
 * system path that GBK cannot hold is refused.
 */
#include <windows.h>

#include "shell/gbk_convert.hpp"

namespace tarnwick {
namespace {

constexpr UINT kGbkCodePage = 936;

// MultiByteToWideChar over the whole input; nullopt on invalid input when strict.
std::optional<std::u16string> ToWide(UINT codePage, std::string_view in, bool strict) {
  // A zero length would make the API return 0, which below means failure, so empty input is
  // answered directly.
  if (in.empty()) return std::u16string();
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  // The first call, with no buffer, asks for the output length; the second fills a buffer of
  // exactly that size.
  const int n = MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()),
                                    nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(codePage, flags, in.data(), static_cast<int>(in.size()),
                      reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

// WideCharToMultiByte over the whole input. When strict, any character that
// has no exact form in the code page (including best-fit look-alikes) fails.
std::optional<std::string> FromWide(UINT codePage, std::u16string_view in, bool strict) {
  if (in.empty()) return std::string();
  const auto* src = reinterpret_cast<const wchar_t*>(in.data());
  const int srcLen = static_cast<int>(in.size());
  DWORD flags = 0;
  // WC_ERR_INVALID_CHARS applies only to UTF-8. For other code pages, WC_NO_BEST_FIT_CHARS keeps a
  // character from being mapped to a look-alike.
  if (codePage == CP_UTF8) {
    flags = strict ? WC_ERR_INVALID_CHARS : 0;
  } else {
    flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
  }
  BOOL usedDefault = FALSE;
  // The API refuses a used-default pointer for UTF-8, so the pointer is passed only for code page
  // 936. usedDefault then reports a character that had to be replaced by the default character.
  BOOL* usedDefaultOut = (codePage == CP_UTF8) ? nullptr : &usedDefault;
  const int n = WideCharToMultiByte(codePage, flags, src, srcLen, nullptr, 0, nullptr,
                                    usedDefaultOut);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, src, srcLen, out.data(), n, nullptr, usedDefaultOut);
  // For UTF-8, usedDefault stays FALSE, so only invalid UTF-16 makes a strict UTF-8 conversion
  // fail.
  if (strict && usedDefault) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  auto wide = ToWide(kGbkCodePage, gbk, true);
  if (!wide) return std::nullopt;
  return FromWide(CP_UTF8, *wide, true);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  auto wide = ToWide(CP_UTF8, utf8, true);
  if (!wide) return std::nullopt;
  return FromWide(kGbkCodePage, *wide, true);
}

std::optional<std::u16string> GbkToUtf16(std::string_view gbk) {
  return ToWide(kGbkCodePage, gbk, true);
}

std::optional<std::string> Utf16ToGbk(std::u16string_view utf16) {
  return FromWide(kGbkCodePage, utf16, true);
}

// value_or turns a failed step into empty text, so a conversion that fails as a whole shows up as
// empty rather than partial.
std::string GbkToUtf8Lossy(std::string_view gbk) {
  return FromWide(CP_UTF8, ToWide(kGbkCodePage, gbk, false).value_or(std::u16string()), false)
      .value_or(std::string());
}

std::u16string GbkToUtf16Lossy(std::string_view gbk) {
  return ToWide(kGbkCodePage, gbk, false).value_or(std::u16string());
}

std::string Utf8ToGbkLossy(std::string_view utf8) {
  return FromWide(kGbkCodePage, ToWide(CP_UTF8, utf8, false).value_or(std::u16string()), false)
      .value_or(std::string());
}

std::string Utf16ToGbkLossy(std::u16string_view utf16) {
  return FromWide(kGbkCodePage, utf16, false).value_or(std::string());
}

// The wide API's names are converted to UTF-8 by the windows; GBK must hold
// the path exactly, or it would name another file.
std::optional<std::string> PathFromSystem(std::string_view systemPath) { return Utf8ToGbk(systemPath); }

std::optional<std::string> PathToSystem(std::string_view path) { return GbkToUtf8(path); }

// Windows paths never carry escapes, so every path counts as plain GBK.
bool PathIsPlainGbk(std::string_view) { return true; }

}  // namespace tarnwick
