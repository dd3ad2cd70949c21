#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>

#include "cli/console.hpp"

namespace tarnwick::cli {
namespace {

// 0 once every byte is written, else the error number of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Whether standard input was closed when the program started; it reads as
// /dev/null since, which must not pass for an empty input.
bool stdinWasClosed = false;

// True when `fd` was closed and is now /dev/null.
bool FillClosedDescriptor(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // open() takes the lowest free number, which is `fd` while those below it
  // are open; they are, as they are filled first.
  const int opened = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (opened >= 0 && opened != fd) ::close(opened);
  return true;
}

}  // namespace

ConsoleStreams::ConsoleStreams() {
  stdinWasClosed = FillClosedDescriptor(STDIN_FILENO);
  if (FillClosedDescriptor(STDOUT_FILENO)) {
    outState_ = OutState::kFailed;
    outWhy_ = "standard output is closed";
  }
  FillClosedDescriptor(STDERR_FILENO);
}

void ConsoleStreams::Out(std::string_view utf8) {
  if (outState_ != OutState::kOk) return;
  if (const int error = WriteAll(STDOUT_FILENO, utf8); error != 0) {
    outState_ = error == EPIPE ? OutState::kBrokenPipe : OutState::kFailed;
    outWhy_ = ::strerror(error);
  }
}

// Standard error has nowhere left to say that it failed.
void ConsoleStreams::Err(std::string_view utf8) { WriteAll(STDERR_FILENO, utf8); }

CliStreams::OutState ConsoleStreams::OutResult(std::string* why) const {
  *why = outWhy_;
  return outState_;
}

bool ReadStandardInput(std::string* text, std::string* why) {
  text->clear();
  if (stdinWasClosed) {
    *why = "standard input is closed";
    return false;
  }
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = errno == EBADF ? std::string("standard input is closed") : std::string(::strerror(errno));
      return false;
    }
    if (n == 0) return true;
    text->append(chunk, static_cast<std::size_t>(n));
  }
}

std::vector<std::string> NativeArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace tarnwick::cli
