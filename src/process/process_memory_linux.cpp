// ProcessMemory on Linux, for a game running under Wine or Proton: a Windows
// address inside such a process is the same Linux address.
//
// A link holds two descriptors opened when it is made: the process's /proc
// directory, checked then against the start time, and its memory file
// /proc/PID/mem, opened through that directory. Both stay bound to that one
// process: once it has been reaped the directory yields nothing, and the
// memory file is bound to the process's address space, so reads and writes
// through it return nothing once the process has ended (or execs), and can
// never reach a process that gets the id later. Every transfer is one
// pread or pwrite on the memory file; the start time is never read again.
//
// The memory file ignores page protection, so the link keeps its own view of
// the mappings (/proc/PID/maps, read through the directory) and decides each
// transfer by it, as Windows would: reads need readable pages, writes
// writable or code pages (a code page is written as the process's private
// copy, which is what Windows does when it patches code). Looking an address
// up costs O(log n) in the number of mappings, so a transfer costs the same
// however many mappings the game has. The view is read when the first
// transfer needs it and read again only when it refuses a transfer or lacks
// an address: a page mapped, or made readable or writable, since the view was
// read is found at once, and only a refused transfer pays for reading the
// mappings. A page whose protection the game lowers after the view was read
// (writable to read-only, or readable to no access) is not seen until the
// view is next read: a write there lands in the game's private copy of the
// page where Windows would refuse it, and a read returns its bytes.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "process/proc_text.hpp"
#include "process/process_memory.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"
#include "shell/system_error.hpp"
#include "shell/unique_fd.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

std::string SystemText(int error) { return SystemErrorText(static_cast<unsigned long>(error)); }

// Why access was refused and what the user can do, with the running
// program's own path in the command that grants it access.
Status AccessDenied() {
  std::string program(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", program.data(), program.size());
  program.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (program.empty()) program = "tarnwick";
  return Status::AccessDenied(
      FormatText(TextId::kReasonAccessDeniedLinux, {Utf8ToGbkLossy(ShellWord(program))}));
}

// A byte the process cannot reach: unmapped, or without the access needed.
Status Unreachable() { return Status::Fault(SystemText(EFAULT)); }

// The one place where the system's error numbers become results.
Status PosixError(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      // Yama's ptrace_scope, or a process of another user.
      return AccessDenied();
    case ESRCH:
    case ENOENT:
      return ProcessGoneStatus();
    case EIO:
      // How the memory file reports a byte it cannot reach.
      return Unreachable();
    default:
      return Status::Fault(SystemText(error));
  }
}

// The whole file `name` under the directory `dir`; nullopt with errno set on
// failure. /proc files report no size, so they are read until the end.
std::optional<std::string> ReadProcFile(int dir, const char* name) {
  UniqueFd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

UniqueFd OpenProcDirectory(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid);
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool IsGone(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

// What a process's stat file says of it: ok if it still runs and, unless
// `startTime` is 0, started then.
Status CheckStat(int dir, std::uint64_t startTime) {
  const auto stat = ReadProcFile(dir, "stat");
  if (!stat) return PosixError(errno);
  const auto parsed = ParseProcStat(*stat);
  if (!parsed || IsGone(parsed->state)) return ProcessGoneStatus();
  if (startTime != 0 && parsed->startTime != startTime) return ProcessGoneStatus();
  return {};
}

class LinuxProcessLink final : public ProcessLink {
 public:
  explicit LinuxProcessLink(const ProcessIdentity& process) { failure_ = Open(process); }

  Status Check() override {
    if (!failure_.ok()) return failure_;
    return CheckStat(dir_.get(), 0);
  }

  Status Read(TargetAddress address, void* buffer, std::size_t size) override {
    if (!failure_.ok()) return failure_;
    if (size == 0) return {};
    if (!view_.AllowsRead(address, size)) {
      if (Status renewed = RenewView(); !renewed.ok()) return renewed;
      if (!view_.AllowsRead(address, size)) return Unreachable();
    }
    return Result(::pread(mem_.get(), buffer, size, static_cast<off_t>(address)), size);
  }

  Status Write(TargetAddress address, const void* buffer, std::size_t size) override {
    if (!failure_.ok()) return failure_;
    if (size == 0) return {};
    // Writable and code pages are both written through the memory file; the
    // view only keeps the write off the pages Windows would refuse.
    if (view_.PlanWrite(address, size) == WriteRoute::kRefuse) {
      if (Status renewed = RenewView(); !renewed.ok()) return renewed;
      if (view_.PlanWrite(address, size) == WriteRoute::kRefuse) return Unreachable();
    }
    return Result(::pwrite(mem_.get(), buffer, size, static_cast<off_t>(address)), size);
  }

 private:
  // Opens the directory and the memory file of `process`, after checking it
  // is the one meant; the failure to keep for every operation otherwise.
  Status Open(const ProcessIdentity& process) {
    const bool self = process.id == ProcessIdentity::kSelf;
    if (process.id <= 0 && !self) return NoProcessStatus();
    const pid_t pid = self ? ::getpid() : process.id;
    dir_ = OpenProcDirectory(pid);
    if (!dir_.valid()) {
      if (errno != ENOENT) return PosixError(errno);
      // An id without a process: ended, if it was found with a start time.
      return process.startTime != 0 && !self ? ProcessGoneStatus() : NoProcessStatus();
    }
    if (!self) {
      if (Status same = CheckStat(dir_.get(), process.startTime); !same.ok()) return same;
    }
    // Opened through the directory, so it belongs to the process just checked.
    mem_ = UniqueFd(::openat(dir_.get(), "mem", O_RDWR | O_CLOEXEC));
    if (!mem_.valid()) return PosixError(errno);
    return {};
  }

  // Reads the mappings again. A process without mappings has ended: its
  // address space is gone even if the process is not yet reaped.
  Status RenewView() {
    const auto maps = ReadProcFile(dir_.get(), "maps");
    if (!maps) return PosixError(errno);
    if (maps->empty()) return ProcessGoneStatus();
    view_ = MappingView(*maps);
    return {};
  }

  // Result of a pread or pwrite on the memory file that returned `n` of
  // `size` bytes.
  static Status Result(ssize_t n, std::size_t size) {
    if (n < 0) return PosixError(errno);
    // Nothing at all: the process's address space is gone.
    if (n == 0) return ProcessGoneStatus();
    if (static_cast<std::size_t>(n) != size) return Unreachable();
    return {};
  }

  Status failure_;
  UniqueFd dir_;
  UniqueFd mem_;
  MappingView view_;  // empty until a transfer needs it
};

class LinuxProcessMemory final : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view name) override {
    const std::vector<ProcessIdentity> found = Scan(name, /*all=*/false);
    return found.empty() ? ProcessIdentity{} : found.front();
  }

  std::vector<ProcessIdentity> FindProcesses(std::string_view name) override {
    return Scan(name, /*all=*/true);
  }

  std::unique_ptr<ProcessLink> Link(const ProcessIdentity& process) override {
    return std::make_unique<LinuxProcessLink>(process);
  }

 private:
  // The processes named `name` in the order /proc lists them (rising ids):
  // every one with `all`, else the first.
  static std::vector<ProcessIdentity> Scan(std::string_view name, bool all) {
    std::vector<ProcessIdentity> found;
    // No process is named nothing, whatever a kernel thread or a process
    // that is ending shows.
    if (name.empty()) return found;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return found;
    while (const dirent* entry = ::readdir(proc.get())) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (*end != '\0' || pid <= 0 || pid > INT32_MAX) continue;
      // Processes that end or deny access during the scan are passed over.
      const UniqueFd dir = OpenProcDirectory(static_cast<pid_t>(pid));
      if (!dir.valid()) continue;
      const auto stat = ReadProcFile(dir.get(), "stat");
      const auto parsed = stat ? ParseProcStat(*stat) : std::nullopt;
      if (!parsed || IsGone(parsed->state)) continue;
      const auto cmdline = ReadProcFile(dir.get(), "cmdline");
      const auto comm = ReadProcFile(dir.get(), "comm");
      if (!cmdline || !comm) continue;
      if (EqualsIgnoringAsciiCase(ExecutableNameFromProc(*cmdline, *comm), name)) {
        found.push_back({static_cast<std::int32_t>(pid), parsed->startTime});
        if (!all) break;
      }
    }
    return found;
  }
};

}  // namespace

std::unique_ptr<ProcessMemory> CreatePlatformProcessMemory() {
  return std::make_unique<LinuxProcessMemory>();
}

}  // namespace tarnwick
