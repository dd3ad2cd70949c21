// FileFaults: the file layer's fault injector for tests. While it exists it
// counts every file operation the layer asks about and makes the one chosen
// fail, as the system would.
#pragma once

#include <optional>
#include <vector>

#include "shell/file_faults.hpp"

namespace tarnwick::testing {

class FileFaults final : public FileFaultInjector {
 public:
  FileFaults();   // installs itself
  ~FileFaults() override;  // and removes itself
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // The `n`th operation from now (1 = the next one) fails; with `only`, the
  // `n`th operation of that kind. One fault at a time: this replaces the last.
  void FailNth(int n, std::optional<FileOperation> only = std::nullopt);
  // Every operation asked about since this was made, in order.
  const std::vector<FileOperation>& seen() const { return seen_; }
  // True once the armed fault has fired.
  bool fired() const { return fired_; }

  bool Fails(FileOperation operation) override;

 private:
  std::vector<FileOperation> seen_;
  int countdown_ = 0;
  std::optional<FileOperation> only_;
  bool fired_ = false;
};

}  // namespace tarnwick::testing
