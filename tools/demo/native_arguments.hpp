// The demo tool's command line as the system gives it: on Windows the wide
// command line (the narrow one loses what the code page cannot hold), on
// Linux the bytes of argv, which are UTF-8.
// Platform files: native_arguments_win32.cpp, native_arguments_linux.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::demo {

struct NativePath {
  std::filesystem::path native;
  std::string gbk;  // empty when the path has no GBK form
};

// The one argument after the program's name, or nullopt unless there is
// exactly one.
std::optional<NativePath> FolderArgument(int argc, char** argv);

}  // namespace tarnwick::demo
