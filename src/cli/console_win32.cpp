/*
 * Carries the command line's UTF-8 text to and from Windows. Standard output and error go to a
 * console as UTF-16 and to a file or pipe as raw bytes; standard input is read whole; the
 * arguments come from the UTF-16 command line. Out stops writing after its first failure and keeps
 * the system's reason as English text from ErrorText.
 */
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "cli/console.hpp"

namespace tarnwick::cli {
namespace {

std::wstring Utf8ToWide(std::string_view utf8) {
  // Returns at once for the empty text, so the size query never gets a zero length. The first call
  // measures and the second fills, and passing the length keeps a terminating null out of the
  // result.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// 0 once every byte is written, else the error code of what failed.
DWORD Write(DWORD which, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console, which tells a console apart from a redirected file
  // or pipe.
  if (GetConsoleMode(handle, &mode)) {
    // A console shows UTF-16 whatever its code page is.
    const std::wstring wide = Utf8ToWide(utf8);
    std::size_t at = 0;
    while (at < wide.size()) {
      DWORD written = 0;
      // WriteConsoleW counts UTF-16 units, so `at` and the 8192-unit chunks are in units, not
      // bytes.
      const DWORD count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      if (!WriteConsoleW(handle, wide.data() + at, count, &written, nullptr)) return GetLastError();
      // A write that makes no progress ends the loop as a fault instead of spinning.
      if (written == 0) return ERROR_WRITE_FAULT;
      at += written;
    }
    return 0;
  }
  while (!utf8.empty()) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(utf8.size(), 1 << 20));
    if (!WriteFile(handle, utf8.data(), count, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    utf8.remove_prefix(written);
  }
  return 0;
}

std::string ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its pointer
  // through the buffer argument, hence the cast of &text and the LocalFree below.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Without a system text the code is given as a number, e.g. "error 5"; trailing line breaks and
  // spaces are then trimmed.
  std::string utf8 = n ? WideToUtf8(std::wstring_view(text, n)) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ')) utf8.pop_back();
  return utf8;
}

}  // namespace

// A Windows program started without a standard handle has none to lend to
// the next file it opens, so there is nothing to fill.
ConsoleStreams::ConsoleStreams() = default;

void ConsoleStreams::Out(std::string_view utf8) {
  if (outState_ != OutState::kOk) return;
  if (const DWORD error = Write(STD_OUTPUT_HANDLE, utf8); error != 0) {
    // ERROR_NO_DATA, a pipe being closed, counts as a broken pipe just as ERROR_BROKEN_PIPE does.
    outState_ = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? OutState::kBrokenPipe : OutState::kFailed;
    outWhy_ = ErrorText(error);
  }
}

// Standard error has nowhere left to say that it failed.
void ConsoleStreams::Err(std::string_view utf8) { Write(STD_ERROR_HANDLE, utf8); }

CliStreams::OutState ConsoleStreams::OutResult(std::string* why) const {
  *why = outWhy_;
  return outState_;
}

bool ReadStandardInput(std::string* text, std::string* why) {
  text->clear();
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    *why = "standard input is closed";
    return false;
  }
  char chunk[65536];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) {
      const DWORD error = GetLastError();
      // The writer closed its end of the pipe: the input is complete.
      if (error == ERROR_BROKEN_PIPE) return true;
      *why = ErrorText(error);
      return false;
    }
    // Zero bytes read is the end of the input.
    if (got == 0) return true;
    text->append(chunk, got);
  }
}

std::vector<std::string> NativeArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  // A failed parse gives no arguments; index 0 is the program's name and is skipped.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace tarnwick::cli
