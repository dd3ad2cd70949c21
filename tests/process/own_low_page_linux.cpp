#include <sys/mman.h>

#include "own_low_page.hpp"

namespace tarnwick::testing {

OwnLowPage::OwnLowPage() {
  // MAP_32BIT places the page in the first 2 GiB (x86-64 only).
  void* page = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT,
                    -1, 0);
  if (page != MAP_FAILED) data_ = static_cast<unsigned char*>(page);
}

OwnLowPage::~OwnLowPage() {
  if (data_) munmap(data_, kSize);
}

}  // namespace tarnwick::testing
