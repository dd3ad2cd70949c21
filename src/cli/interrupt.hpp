// Waiting between two ticks of a command that runs until the user stops it
// (Ctrl+C in a terminal, SIGINT or SIGTERM on Linux, the console's Ctrl+C or
// Ctrl+Break on Windows).
// Platform files: interrupt_linux.cpp, interrupt_win32.cpp.
#pragma once

namespace tarnwick::cli {

// While it exists, an interrupt does not end the program: it is kept for
// WaitFor, which returns at once when one came in meanwhile. Its destruction
// restores what an interrupt did before. One at a time.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Waits `milliseconds` or until an interrupt; true if interrupted.
  bool WaitFor(int milliseconds);
};

}  // namespace tarnwick::cli
