// The command line's terminal: where its text goes and where its arguments
// come from. Text is UTF-8 throughout the command line; each platform file
// hands it to the system as the system wants it.
// Platform files: console_linux.cpp, console_win32.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::cli {

// Where the command line writes: data to Out, messages to Err. Every call
// reaches the system at once (nothing is held back), so a line written
// before a long wait is seen before it.
class CliStreams {
 public:
  virtual ~CliStreams() = default;
  virtual void Out(std::string_view utf8) = 0;
  virtual void Err(std::string_view utf8) = 0;
};

// The process's own standard output and error. On Windows a console gets
// the text as UTF-16 (WriteConsoleW), so every character shows whatever the
// console's code page; a file or a pipe gets UTF-8 bytes. On Linux both get
// the UTF-8 bytes.
class ConsoleStreams final : public CliStreams {
 public:
  void Out(std::string_view utf8) override;
  void Err(std::string_view utf8) override;
};

// The arguments after the program's name, in UTF-8. On Windows they are
// taken from the UTF-16 command line, so that no character is lost to the
// code page; on Linux argv is taken as it is (UTF-8).
std::vector<std::string> NativeArguments(int argc, char** argv);

}  // namespace tarnwick::cli
