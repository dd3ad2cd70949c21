// One scratch file for a fuzz run, rewritten with each input. Its name is
// removed as soon as it is made and the file is reached through
// /proc/self/fd, so nothing is left behind however the run ends (libFuzzer
// leaves without exit()).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Makes the file hold exactly `data` and returns a path that opens it.
inline std::string RewriteScratchFile(const std::uint8_t* data, std::size_t size) {
  static const int fd = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                          std::string("/tarnwick-fuzz-XXXXXX");
    const int made = mkstemp(pattern.data());
    if (made < 0) std::abort();
    unlink(pattern.c_str());
    return made;
  }();
  if (ftruncate(fd, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}
