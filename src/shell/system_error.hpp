// The system's own description of one of its error codes (errno on Linux,
// GetLastError on Windows), in GBK, without a trailing line end. Written once
// per platform (system_error_linux.cpp, system_error_win32.cpp) and used by
// the file layer and the process layer alike.
#pragma once

#include <string>

namespace tarnwick {

std::string SystemErrorText(unsigned long code);

}  // namespace tarnwick
