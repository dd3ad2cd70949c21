#include <windows.h>

#include "own_low_page.hpp"

namespace tarnwick::testing {

OwnLowPage::OwnLowPage() {
  // VirtualAlloc has no "below 4 GiB" request; try allocation-granularity
  // steps from 256 MiB up until one is free.
  for (std::uintptr_t at = 0x10000000; at < 0xF0000000 && !data_; at += 0x10000) {
    data_ = static_cast<unsigned char*>(VirtualAlloc(reinterpret_cast<void*>(at), kSize,
                                                     MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  }
}

OwnLowPage::~OwnLowPage() {
  if (data_) VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace tarnwick::testing
