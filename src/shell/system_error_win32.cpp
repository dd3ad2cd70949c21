/*
 * Asks FormatMessageW for the system's text of an error code and lets it allocate the buffer,
 * which LocalFree releases. Trailing CR, LF and spaces are stripped before the text is converted
 * to GBK.
 */
#include <windows.h>

#include "shell/gbk_convert.hpp"
#include "shell/system_error.hpp"

namespace tarnwick {

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (n > 0 && text) message.assign(reinterpret_cast<const char16_t*>(text), n);
  if (text) LocalFree(text);
  while (!message.empty() &&
         (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' ')) {
    message.pop_back();
  }
  // A code the system has no text for gives a numbered fallback, e.g. code 1234 gives "Windows
  // error 1234".
  if (message.empty()) return "Windows error " + std::to_string(code);
  return Utf16ToGbkLossy(message);
}

}  // namespace tarnwick
