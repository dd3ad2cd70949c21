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
  // How writing to Out has gone so far.
  enum class OutState {
    kOk,
    kBrokenPipe,  // the reader went away: the program stops saying anything
    kFailed,      // a write failed otherwise (a full disk, a closed output)
  };

  virtual ~CliStreams() = default;
  virtual void Out(std::string_view utf8) = 0;
  virtual void Err(std::string_view utf8) = 0;
  // After the first failure Out writes nothing more; this tells it, and
  // `why` (UTF-8) says what the system reported.
  virtual OutState OutResult(std::string* why) const {
    (void)why;
    return OutState::kOk;
  }
};

// The process's own standard output and error. On Windows a console gets
// the text as UTF-16 (WriteConsoleW), so every character shows whatever the
// console's code page; a file or a pipe gets UTF-8 bytes. On Linux both get
// the UTF-8 bytes.
//
// On Linux, a standard descriptor that the program was started without
// (`>&-`) is first given /dev/null: otherwise the next file opened would
// take its number, and the program's output would be written into it, the
// parameter file among them. Output to a closed stdout then fails as it
// should, and reading a closed stdin says it is closed.
class ConsoleStreams final : public CliStreams {
 public:
  ConsoleStreams();
  void Out(std::string_view utf8) override;
  void Err(std::string_view utf8) override;
  OutState OutResult(std::string* why) const override;

 private:
  OutState outState_ = OutState::kOk;
  std::string outWhy_;
};

// Reads all of standard input into `text`. False when it cannot be read (it
// is closed, or a read fails), with `why` (UTF-8) saying so; an empty input
// is read as the empty text.
bool ReadStandardInput(std::string* text, std::string* why);

// The arguments after the program's name, in UTF-8. On Windows they are
// taken from the UTF-16 command line, so that no character is lost to the
// code page; on Linux argv is taken as it is (UTF-8).
std::vector<std::string> NativeArguments(int argc, char** argv);

}  // namespace tarnwick::cli
