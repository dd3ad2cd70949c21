#include "demo/native_arguments.hpp"

#include "shell/gbk_convert.hpp"

namespace tarnwick::demo {

// Needs exactly one argument; its GBK form is empty when Utf8ToGbk gives no value.
std::optional<NativePath> FolderArgument(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  return NativePath{std::filesystem::path(argv[1]), Utf8ToGbk(argv[1]).value_or(std::string())};
}

}  // namespace tarnwick::demo
