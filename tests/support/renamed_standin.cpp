#include "support/renamed_standin.hpp"

#include <filesystem>
#include <random>

namespace tarnwick::testing {

RenamedStandin::RenamedStandin(std::string_view prefix) {
  std::random_device random;
  name_ = std::string(prefix) + std::to_string(random() % 1000000000) + ".exe";
  const std::string copy = directory_.File(name_);
  std::error_code error;
  std::filesystem::copy_file(NativePath(StandinProcess::DefaultExecutable()), NativePath(copy),
                             error);
  if (error) {
    problem_ = "cannot copy the stand-in to " + copy + ": " + error.message();
    return;
  }
  process_ = std::make_unique<StandinProcess>(copy);
  if (!process_->running()) problem_ = process_->error();
}

}  // namespace tarnwick::testing
