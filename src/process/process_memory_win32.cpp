// ProcessMemory on Windows: Toolhelp for finding the game, and a link that
// holds one process handle from the moment it is made. The handle keeps the
// process object alive, so its id is not given to another process while the
// link lives, and every transfer through it reaches that process or, once it
// has exited, fails.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "process/process_memory.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/system_error.hpp"
#include "shell/unique_handle.hpp"
#include "shell/gbk_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The one place where the system's error codes become results.
Status WindowsError(DWORD error) {
  if (error == ERROR_ACCESS_DENIED) {
    return Status::AccessDenied(Text(TextId::kReasonAccessDeniedWindows));
  }
  return Status::Fault(SystemErrorText(error));
}

// When `process` was created, as a FILETIME count; 0 if it cannot be told.
std::uint64_t CreationTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// What a link may do with the handle it holds.
constexpr DWORD kReadAccess = PROCESS_VM_READ | PROCESS_QUERY_INFORMATION;
constexpr DWORD kWriteAccess = kReadAccess | PROCESS_VM_WRITE | PROCESS_VM_OPERATION;

// True once `process` has exited. A process that has exited stays openable
// while anyone holds a handle to it.
bool HasExited(HANDLE process) {
  DWORD exitCode = 0;
  return GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
}

LPVOID At(std::uintptr_t address) { return reinterpret_cast<LPVOID>(address); }

// A part of a write's range lying on code pages, with the protection it had.
struct CodeSpan {
  std::uintptr_t begin = 0;
  SIZE_T size = 0;
  DWORD protection = 0;
};

enum class PageKind { kUnreachable, kReadOnly, kWritable, kCode };

PageKind KindOf(const MEMORY_BASIC_INFORMATION& region) {
  if (region.State != MEM_COMMIT || (region.Protect & PAGE_GUARD)) return PageKind::kUnreachable;
  switch (region.Protect & 0xFF) {
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return PageKind::kWritable;
    case PAGE_EXECUTE:
    case PAGE_EXECUTE_READ:
      return PageKind::kCode;
    case PAGE_READONLY:
      return PageKind::kReadOnly;
    default:
      return PageKind::kUnreachable;
  }
}

// Checks every page of [begin, end) for a read or, if `code` is given, for a
// write, whose code spans it then collects. False if some page cannot be
// read (free, reserved, no access, guard) or written (also read-only).
//
// ReadProcessMemory and WriteProcessMemory check this themselves on Windows,
// but Wine reads and writes another process's pages whatever their
// protection, and decommitted pages read there as zeros. Checking here gives
// the same results on both.
bool CheckPages(HANDLE process, std::uintptr_t begin, std::uintptr_t end,
                std::vector<CodeSpan>* code) {
  std::uintptr_t at = begin;
  while (at < end) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQueryEx(process, At(at), &region, sizeof region) == 0) return false;
    const std::uintptr_t regionEnd =
        reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (regionEnd <= at) return false;
    const std::uintptr_t spanEnd = std::min(regionEnd, end);
    switch (KindOf(region)) {
      case PageKind::kUnreachable:
        return false;
      case PageKind::kReadOnly:
        if (code) return false;
        break;
      case PageKind::kCode:
        if (code) code->push_back({at, spanEnd - at, region.Protect});
        break;
      case PageKind::kWritable:
        break;
    }
    at = spanEnd;
  }
  return true;
}

class Win32ProcessLink final : public ProcessLink {
 public:
  explicit Win32ProcessLink(const ProcessIdentity& process) { failure_ = Open(process); }

  Status Check() override {
    if (!failure_.ok()) return failure_;
    return HasExited(handle_.get()) ? ProcessGoneStatus() : Status();
  }

  Status Read(TargetAddress address, void* buffer, std::size_t size) override {
    if (!failure_.ok()) return failure_;
    if (size == 0) return {};
    const std::uintptr_t begin = address;
    if (!CheckPages(handle_.get(), begin, begin + size, nullptr)) return Failed(ERROR_PARTIAL_COPY);
    SIZE_T done = 0;
    if (!ReadProcessMemory(handle_.get(), At(address), buffer, size, &done)) {
      return Failed(GetLastError());
    }
    if (done != size) return Failed(ERROR_PARTIAL_COPY);
    return {};
  }

  Status Write(TargetAddress address, const void* buffer, std::size_t size) override {
    if (!failure_.ok()) return failure_;
    if (!canWrite_) return Failed(ERROR_ACCESS_DENIED);
    if (size == 0) return {};
    // WriteProcessMemory unprotects code pages itself on Windows; Wine writes
    // its own process only where it may already write. Patching code
    // explicitly gives the same result on both.
    const std::uintptr_t begin = address;
    std::vector<CodeSpan> code;
    if (!CheckPages(handle_.get(), begin, begin + size, &code)) return Failed(ERROR_NOACCESS);
    std::size_t unprotected = 0;
    DWORD error = ERROR_SUCCESS;
    for (const CodeSpan& span : code) {
      DWORD old = 0;
      if (!VirtualProtectEx(handle_.get(), At(span.begin), span.size, PAGE_EXECUTE_READWRITE,
                            &old)) {
        error = GetLastError();
        break;
      }
      ++unprotected;
    }
    if (error == ERROR_SUCCESS) {
      SIZE_T done = 0;
      if (!WriteProcessMemory(handle_.get(), At(begin), buffer, size, &done)) {
        error = GetLastError();
      } else if (done != size) {
        error = ERROR_PARTIAL_COPY;
      }
    }
    for (std::size_t i = 0; i < unprotected; ++i) {
      DWORD ignored = 0;
      VirtualProtectEx(handle_.get(), At(code[i].begin), code[i].size, code[i].protection,
                       &ignored);
    }
    if (!code.empty()) FlushInstructionCache(handle_.get(), At(begin), size);
    if (error != ERROR_SUCCESS) return Failed(error);
    return {};
  }

 private:
  // Opens `process` and checks that it still runs and is the one meant; the
  // failure to keep for every operation otherwise. A process that lets this
  // program read but not write is linked for reading: its writes are refused.
  Status Open(const ProcessIdentity& process) {
    if (process.id == ProcessIdentity::kSelf) {
      handle_ = UniqueHandle(GetCurrentProcess());
      return {};
    }
    if (process.id <= 0) return NoProcessStatus();
    const auto id = static_cast<DWORD>(process.id);
    handle_ = UniqueHandle(OpenProcess(kWriteAccess, FALSE, id));
    if (!handle_.valid() && GetLastError() == ERROR_ACCESS_DENIED) {
      handle_ = UniqueHandle(OpenProcess(kReadAccess, FALSE, id));
      canWrite_ = false;
    }
    if (!handle_.valid()) {
      const DWORD error = GetLastError();
      // OpenProcess reports an id without a process as an invalid parameter.
      if (error != ERROR_INVALID_PARAMETER) return WindowsError(error);
      return process.startTime != 0 ? ProcessGoneStatus() : NoProcessStatus();
    }
    if (HasExited(handle_.get())) return ProcessGoneStatus();
    if (process.startTime != 0 && CreationTime(handle_.get()) != process.startTime) return ProcessGoneStatus();
    return {};
  }

  // The result of a transfer that failed with `error`: the process has gone,
  // or the error stands.
  Status Failed(DWORD error) {
    return HasExited(handle_.get()) ? ProcessGoneStatus() : WindowsError(error);
  }

  Status failure_;
  UniqueHandle handle_;
  bool canWrite_ = true;
};

class Win32ProcessMemory final : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view name) override {
    const std::vector<ProcessIdentity> found = Scan(name, /*all=*/false);
    return found.empty() ? ProcessIdentity{} : found.front();
  }

  std::vector<ProcessIdentity> FindProcesses(std::string_view name) override {
    return Scan(name, /*all=*/true);
  }

  std::unique_ptr<ProcessLink> Link(const ProcessIdentity& process) override {
    return std::make_unique<Win32ProcessLink>(process);
  }

 private:
  // The processes named `name` in the order the system's snapshot lists
  // them: every one with `all`, else the first.
  static std::vector<ProcessIdentity> Scan(std::string_view name, bool all) {
    std::vector<ProcessIdentity> found;
    // No process is named nothing, though Wine's snapshot can list one with
    // an empty name while it starts or ends.
    if (name.empty()) return found;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      const std::u16string_view exe(reinterpret_cast<const char16_t*>(entry.szExeFile));
      if (entry.th32ProcessID == 0 || !EqualsIgnoringAsciiCase(Utf16ToGbkLossy(exe), name)) {
        continue;
      }
      ProcessIdentity identity;
      identity.id = static_cast<std::int32_t>(entry.th32ProcessID);
      // Without the creation time the identity goes unchecked, and a process
      // that denies even this much will deny the transfers too.
      UniqueHandle process(
          OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
      if (process.valid()) identity.startTime = CreationTime(process.get());
      found.push_back(identity);
      if (!all) break;
    }
    return found;
  }
};

}  // namespace

std::unique_ptr<ProcessMemory> CreatePlatformProcessMemory() {
  return std::make_unique<Win32ProcessMemory>();
}

}  // namespace tarnwick
