/*
 * Reads the folder from the wide command line, ignoring argv, and converts its UTF-16 form to GBK,
 * which is empty when the path has no GBK form.
 */
#include "demo/native_arguments.hpp"

#include <windows.h>

#include <shellapi.h>

#include "shell/gbk_convert.hpp"

namespace tarnwick::demo {

std::optional<NativePath> FolderArgument(int, char**) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return std::nullopt;
  std::optional<NativePath> folder;
  if (count == 2) {
    // Copies the argument before LocalFree releases the array; each wchar_t is widened into a
    // char16_t.
    const std::wstring wide(arguments[1]);
    const std::u16string utf16(wide.begin(), wide.end());
    folder = NativePath{std::filesystem::path(wide), Utf16ToGbk(utf16).value_or(std::string())};
  }
  LocalFree(arguments);
  return folder;
}

}  // namespace tarnwick::demo
