#include <string.h>

#include "shell/gbk_convert.hpp"
#include "shell/system_error.hpp"

namespace tarnwick {

std::string SystemErrorText(unsigned long code) {
  char buffer[256];
  // GNU strerror_r returns the text, which need not be in `buffer`.
  return Utf8ToGbkLossy(strerror_r(static_cast<int>(code), buffer, sizeof buffer));
}

}  // namespace tarnwick
