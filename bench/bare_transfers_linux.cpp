/*
 * Reaches another process's memory through Linux /proc for the benchmarks. MemoryFile keeps
 * /proc/PID/mem open and moves bytes with pread and pwrite, with the target address used as the
 * file offset. PerTransfer opens that file again for every transfer. WriteCheckingEverything opens
 * the /proc/PID directory, compares the start time in stat, reads maps and then writes by the
 * route that MappingView plans. ReadWhole and ProcPath are the shared helpers.
 */
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bare_transfers.hpp"
#include "process/proc_text.hpp"
#include "shell/unique_fd.hpp"

namespace tarnwick::bench {
namespace {

// Reads `name`, relative to the directory fd `dir`, in 16 KB chunks until read returns 0. A read
// error at any point gives nullopt, not the partial text.
std::optional<std::string> ReadWhole(int dir, const char* name) {
  UniqueFd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[16384];
  ssize_t n;
  while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (n < 0) return std::nullopt;
  return text;
}

std::string ProcPath(std::int32_t pid) { return "/proc/" + std::to_string(pid); }

class PerTransfer final : public ProcessLink {
 public:
  explicit PerTransfer(std::int32_t pid) : path_(ProcPath(pid) + "/mem") {}

  // Checks nothing, so a wrong or stale pid shows up only as a failed transfer.
  Status Check() override { return {}; }
  Status Read(TargetAddress address, void* buffer, std::size_t size) override {
    // The file is opened for this one transfer and closed by UniqueFd on return. A failed open or
    // a short pread both count as a failure, reported with an empty message.
    UniqueFd mem(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    const bool read = mem.valid() && ::pread(mem.get(), buffer, size, address) ==
                                         static_cast<ssize_t>(size);
    return read ? Status() : Status::Fault("");
  }
  Status Write(TargetAddress address, const void* buffer, std::size_t size) override {
    UniqueFd mem(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    const bool written = mem.valid() && ::pwrite(mem.get(), buffer, size, address) ==
                                            static_cast<ssize_t>(size);
    return written ? Status() : Status::Fault("");
  }

 private:
  std::string path_;
};

}  // namespace

// If the open fails, fd_ stays negative and valid() reports false. Read and Write then fail,
// because pread and pwrite on a bad fd return -1.
MemoryFile::MemoryFile(std::int32_t pid)
    : fd_(::open((ProcPath(pid) + "/mem").c_str(), O_RDWR | O_CLOEXEC)) {}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MemoryFile::Read(TargetAddress address, void* buffer, std::size_t size) {
  return ::pread(fd_, buffer, size, address) == static_cast<ssize_t>(size);
}

bool MemoryFile::Write(TargetAddress address, const void* buffer, std::size_t size) {
  return ::pwrite(fd_, buffer, size, address) == static_cast<ssize_t>(size);
}

std::unique_ptr<ProcessLink> PerTransferLink(std::int32_t pid) {
  return std::make_unique<PerTransfer>(pid);
}

bool WriteCheckingEverything(const ProcessIdentity& process, TargetAddress address,
                             const void* buffer, std::size_t size) {
  // The directory fd is held so that stat, maps and mem are all opened through openat under the
  // same process entry.
  UniqueFd dir(::open(ProcPath(process.id).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return false;
  const auto stat = ReadWhole(dir.get(), "stat");
  const auto parsed = stat ? ParseProcStat(*stat) : std::nullopt;
  // A start time different from the recorded one means the pid now names another process, so the
  // write is refused.
  if (!parsed || parsed->startTime != process.startTime) return false;
  const auto maps = ReadWhole(dir.get(), "maps");
  if (!maps) return false;
  switch (MappingView(*maps).PlanWrite(address, size)) {
    case WriteRoute::kRefuse:
      return false;
    case WriteRoute::kWritable: {
      // process_vm_writev takes non-const iovecs; the local buffer is only read from.
      iovec local{const_cast<void*>(buffer), size};
      iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
      return ::process_vm_writev(process.id, &local, 1, &remote, 1, 0) ==
             static_cast<ssize_t>(size);
    }
    case WriteRoute::kCode: {
      UniqueFd mem(::openat(dir.get(), "mem", O_WRONLY | O_CLOEXEC));
      return mem.valid() && ::pwrite(mem.get(), buffer, size, address) == static_cast<ssize_t>(size);
    }
  }
  return false;
}

std::size_t CountMappings(std::int32_t pid) {
  UniqueFd dir(::open(ProcPath(pid).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto maps = dir.valid() ? ReadWhole(dir.get(), "maps") : std::nullopt;
  // Counts newline characters, one for each maps line. A directory or read failure also gives 0.
  return maps ? static_cast<std::size_t>(std::count(maps->begin(), maps->end(), '\n')) : 0;
}

}  // namespace tarnwick::bench
