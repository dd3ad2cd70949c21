#include "support/renamed_standin.hpp"

#include <filesystem>
#include <random>

namespace tarnwick::testing {

RenamedStandin::RenamedStandin(std::string_view prefix, std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {
  std::random_device random;
  // The remainder keeps the number to at most nine digits; for example, prefix "T" may yield
  // "T123456789.exe".
  name_ = std::string(prefix) + std::to_string(random() % 1000000000) + ".exe";
  executable_ = directory_.File(name_);
  std::error_code error;
  std::filesystem::copy_file(NativePath(StandinProcess::DefaultExecutable()),
                             NativePath(executable_), error);
  if (error) {
    problem_ = "cannot copy the stand-in to " + executable_ + ": " + error.message();
    return;
  }
  process_ = std::make_unique<StandinProcess>(executable_, arguments_);
  if (!process_->running()) problem_ = process_->error();
}

bool RenamedStandin::Restart() {
  // There is no process when the copy failed, so there is nothing to restart.
  if (!process_) return false;
  process_->Exit();
  process_ = std::make_unique<StandinProcess>(executable_, arguments_);
  problem_ = process_->running() ? "" : process_->error();
  return problem_.empty();
}

}  // namespace tarnwick::testing
