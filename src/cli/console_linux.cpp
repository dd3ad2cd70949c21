#include <unistd.h>

#include <cerrno>

#include "cli/console.hpp"

namespace tarnwick::cli {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A closed pipe or a full disk: there is nowhere left to say so.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void ConsoleStreams::Out(std::string_view utf8) { WriteAll(STDOUT_FILENO, utf8); }
void ConsoleStreams::Err(std::string_view utf8) { WriteAll(STDERR_FILENO, utf8); }

std::vector<std::string> NativeArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace tarnwick::cli
