#include <windows.h>

#include "shell/gbk_convert.hpp"
#include "support/standin_process.hpp"

namespace tarnwick::testing {
namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

void CloseOwned(std::intptr_t* handle) {
  // Both 0 and -1 count as no handle; after closing, -1 marks the handle as gone.
  if (*handle != -1 && *handle != 0) CloseHandle(AsHandle(*handle));
  *handle = -1;
}

// A pipe whose end for the child is inheritable and whose end for this
// program is not.
bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) return false;
  // Clearing inheritance on this program's end keeps the child from holding a copy, so when this
  // program closes it the child sees end of input.
  SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

std::wstring Quoted(const std::u16string& text) {
  // Widens one UTF-16 code unit per character, which fits a 16-bit wchar_t as on Windows. The
  // quotes keep paths with spaces in one piece.
  return L"\"" + std::wstring(text.begin(), text.end()) + L"\"";
}

}  // namespace

bool StandinProcess::Spawn(const std::string& executable,
                           const std::vector<std::string>& arguments) {
  const auto path = GbkToUtf16(executable);
  if (!path) {
    error_ = "the stand-in's path is not GBK";
    return false;
  }
  std::wstring commandLine = Quoted(*path);
  for (const std::string& a : arguments) commandLine += L" " + Quoted(GbkToUtf16Lossy(a));

  HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
  if (!MakePipe(&childIn, &toChild, true)) {
    error_ = "CreatePipe failed, error " + std::to_string(GetLastError());
    return false;
  }
  if (!MakePipe(&fromChild, &childOut, false)) {
    error_ = "CreatePipe failed, error " + std::to_string(GetLastError());
    CloseHandle(childIn);
    CloseHandle(toChild);
    return false;
  }
  // The child's messages go where this program's go; the handle it gets
  // must be inheritable, which this program's own need not be.
  HANDLE childErr = nullptr;
  // If duplication fails, childErr stays null and the child starts without a standard error
  // handle.
  DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                  &childErr, 0, TRUE, DUPLICATE_SAME_ACCESS);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childErr;
  PROCESS_INFORMATION info{};
  const std::wstring application(path->begin(), path->end());
  const BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // Read before the CloseHandle calls, which may change the last error.
  const DWORD error = GetLastError();
  // The child's pipe ends are closed in every case, so this program sees end of file once the
  // child exits.
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (childErr) CloseHandle(childErr);
  if (!created) {
    error_ = "cannot start " + executable + ", error " + std::to_string(error);
    CloseHandle(toChild);
    CloseHandle(fromChild);
    return false;
  }
  // The thread handle is not needed; the process handle is kept for waiting.
  CloseHandle(info.hThread);
  process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
  toChild_ = reinterpret_cast<std::intptr_t>(toChild);
  fromChild_ = reinterpret_cast<std::intptr_t>(fromChild);
  return true;
}

std::size_t StandinProcess::WriteSome(std::string_view data) {
  DWORD written = 0;
  if (!WriteFile(AsHandle(toChild_), data.data(), static_cast<DWORD>(data.size()), &written,
                 nullptr)) {
    return 0;
  }
  return written;
}

bool StandinProcess::ReceiveMore() {
  char buffer[4096];
  DWORD n = 0;
  // A failed read, as when the child's end is closed, and a read of zero bytes both end input.
  if (!ReadFile(AsHandle(fromChild_), buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
  received_.append(buffer, n);
  return true;
}

std::optional<int> StandinProcess::Reap(bool kill) {
  CloseOwned(&toChild_);
  CloseOwned(&fromChild_);
  if (process_ == 0) return std::nullopt;
  HANDLE process = AsHandle(process_);
  // A killed process reports exit code 1.
  if (kill) TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process, &code);
  // Once the last handle is closed the process is gone from the system.
  CloseHandle(process);
  process_ = 0;
  if (!known) return std::nullopt;
  return static_cast<int>(code);
}

}  // namespace tarnwick::testing
