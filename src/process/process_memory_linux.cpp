// ProcessMemory on Linux, for a game running under Wine or Proton: a Windows
// address inside such a process is the same Linux address.
//
// Every operation opens /proc/PID once and reads stat, maps and mem through
// that directory, so the start-time check and the mappings it writes by
// belong to one process even if its id is reused meanwhile. The transfers
// themselves go by id (process_vm_readv / process_vm_writev); the gap between
// the check and the transfer is the only window left for a reused id.
#include <dirent.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

Status Gone() { return Status::ProcessGone(Text(TextId::kReasonProcessGone)); }
Status NoProcess() { return Status::NoProcess(Text(TextId::kReasonNoProcess)); }

// `word` as one word of a shell command line: as it is when it holds only
// characters that no shell treats specially, else in single quotes.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-+=.,/:@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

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

// The one place where the system's error numbers become results.
Status PosixError(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      // Yama's ptrace_scope, or a process of another user.
      return AccessDenied();
    case ESRCH:
    case ENOENT:
      return Gone();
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
  char buffer[4096];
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

// A process ready for one transfer.
struct Target {
  pid_t pid = 0;
  UniqueFd dir;
};

// Opens `process` and checks that it is still the one meant. On failure
// returns the result to give and leaves `target` unusable.
Status OpenTarget(const ProcessIdentity& process, Target* target) {
  if (process.id == ProcessIdentity::kSelf) {
    target->pid = ::getpid();
  } else if (process.id > 0) {
    target->pid = process.id;
  } else {
    return NoProcess();
  }
  target->dir = OpenProcDirectory(target->pid);
  if (!target->dir.valid()) {
    if (errno != ENOENT) return PosixError(errno);
    // An id without a process: ended, if it was found with a start time.
    return process.startTime != 0 && process.id != ProcessIdentity::kSelf
               ? Gone()
               : NoProcess();
  }
  if (process.id == ProcessIdentity::kSelf || process.startTime == 0) return {};
  const auto stat = ReadProcFile(target->dir.get(), "stat");
  if (!stat) return PosixError(errno);
  const auto parsed = ParseProcStat(*stat);
  if (!parsed || parsed->startTime != process.startTime || IsGone(parsed->state)) {
    return Gone();
  }
  return {};
}

// Result of a transfer call that returned `n` of `size` bytes.
Status TransferResult(ssize_t n, std::size_t size) {
  if (n < 0) return PosixError(errno);
  // A short count means the range crossed into memory that cannot be reached.
  if (static_cast<std::size_t>(n) != size) return Status::Fault(SystemText(EFAULT));
  return {};
}

class LinuxProcessMemory final : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view name) override {
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return {};
    ProcessIdentity found;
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
        found.id = static_cast<std::int32_t>(pid);
        found.startTime = parsed->startTime;
        break;
      }
    }
    return found;
  }

  Status Read(const ProcessIdentity& process, TargetAddress address, void* buffer,
                    std::size_t size) override {
    Target target;
    if (Status opened = OpenTarget(process, &target); !opened.ok()) return opened;
    if (size == 0) return {};
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
    return TransferResult(::process_vm_readv(target.pid, &local, 1, &remote, 1, 0), size);
  }

  Status Write(const ProcessIdentity& process, TargetAddress address, const void* buffer,
                     std::size_t size) override {
    Target target;
    if (Status opened = OpenTarget(process, &target); !opened.ok()) return opened;
    if (size == 0) return {};
    const auto maps = ReadProcFile(target.dir.get(), "maps");
    if (!maps) return PosixError(errno);
    switch (PlanWrite(*maps, address, size)) {
      case WriteRoute::kRefuse:
        // As WriteProcessMemory on a read-only, no-access or free page.
        return Status::Fault(SystemText(EFAULT));
      case WriteRoute::kWritable: {
        iovec local{const_cast<void*>(buffer), size};
        iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
        return TransferResult(::process_vm_writev(target.pid, &local, 1, &remote, 1, 0), size);
      }
      case WriteRoute::kCode: {
        // The kernel writes through /proc/PID/mem even where the process has
        // no write access (a private copy of the page, as Windows makes when
        // it patches code); PlanWrite has already kept read-only data out.
        UniqueFd mem(::openat(target.dir.get(), "mem", O_WRONLY | O_CLOEXEC));
        if (!mem.valid()) return PosixError(errno);
        return TransferResult(::pwrite(mem.get(), buffer, size, static_cast<off_t>(address)),
                              size);
      }
    }
    return Status::Fault(SystemText(EFAULT));
  }
};

}  // namespace

std::unique_ptr<ProcessMemory> CreatePlatformProcessMemory() {
  return std::make_unique<LinuxProcessMemory>();
}

}  // namespace tarnwick
