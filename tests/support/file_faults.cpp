/*
 * While alive it is the file layer's fault injector. Fails records each operation asked about and
 * returns true once, when the armed countdown ends.
 */
#include "support/file_faults.hpp"

namespace tarnwick::testing {

FileFaults::FileFaults() { SetFileFaultInjector(this); }

FileFaults::~FileFaults() { SetFileFaultInjector(nullptr); }

void FileFaults::FailNth(int n, std::optional<FileOperation> only) {
  countdown_ = n;
  only_ = only;
  fired_ = false;
}

bool FileFaults::Fails(FileOperation operation) {
  seen_.push_back(operation);
  if (countdown_ <= 0 || (only_ && *only_ != operation)) return false;
  // With FailNth(2), the first matching call leaves 1 and passes, and the second reaches 0 and
  // fails. After that the countdown stays at 0, so nothing more fails.
  if (--countdown_ > 0) return false;
  fired_ = true;
  return true;
}

}  // namespace tarnwick::testing
