// A page of the test program's own memory below 4 GiB, where a TargetAddress
// can reach it, for tests of process id -1. Platform files:
// own_low_page_linux.cpp, own_low_page_win32.cpp.
#pragma once

#include "process/process_memory.hpp"

namespace tarnwick::testing {

class OwnLowPage {
 public:
  static constexpr std::size_t kSize = 0x1000;

  // Allocates a read-write page, filled with zeros; ok() tells whether it could.
  OwnLowPage();
  ~OwnLowPage();
  OwnLowPage(const OwnLowPage&) = delete;
  OwnLowPage& operator=(const OwnLowPage&) = delete;

  bool ok() const { return data_ != nullptr; }
  TargetAddress address() const {
    return static_cast<TargetAddress>(reinterpret_cast<std::uintptr_t>(data_));
  }
  unsigned char* data() const { return data_; }

 private:
  unsigned char* data_ = nullptr;
};

}  // namespace tarnwick::testing
