/*
 * Windows side of the child-process helpers. CreateProcessW starts the program with anonymous
 * pipes as its standard handles, and ReadFile, WriteFile and WaitForSingleObject on the kept
 * HANDLEs then drive it. HANDLEs travel as intptr_t through AsHandle and FromHandle. Each pipe is
 * created inheritable, and this program's end is then made non-inheritable, so with inheritance
 * switched on only the child's ends cross over. Those ends are closed here right after the start.
 */
#include <windows.h>

#include "shell/gbk_convert.hpp"
#include "support/child_pipes.hpp"

namespace tarnwick::testing {
namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::wstring Wide(std::string_view utf8) {
  // An empty input returns at once, because MultiByteToWideChar fails on a zero length.
  if (utf8.empty()) return std::wstring();
  // The first call only measures the UTF-16 length; the second call fills a buffer of that size.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// One argument as the C runtime's and CommandLineToArgvW's parsing reads it
// back: in quotes, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote gets 2n+1 backslashes: n for the n pending ones doubled, and one to escape the
    // quote. Any other character gets back the n pending backslashes unchanged. For example,
    // C:\dir stays C:\dir, while x\" becomes x\\\".
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// A pipe whose end for the child is inheritable and whose end for this
// program is not.
bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  // TRUE makes both ends inheritable at first; the next step takes inheritance away from this
  // program's end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) return false;
  // When the child reads, this program keeps the write end; otherwise this program keeps the read
  // end.
  SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

bool SpawnChild(const std::string& executable, const std::vector<std::string>& arguments,
                ChildErrors errors, ChildPipes* child, std::string* problem) {
  // GBK is converted to UTF-16 and copied into a wstring, since wchar_t holds UTF-16 on Windows.
  const std::optional<std::u16string> path = GbkToUtf16(executable);
  if (!path) {
    *problem = "the path " + GbkToUtf8Lossy(executable) + " is not GBK";
    return false;
  }
  const std::wstring application(path->begin(), path->end());
  // The program's path is also the first item of the command line, quoted like every argument.
  std::wstring commandLine = Quoted(application);
  for (const std::string& a : arguments) commandLine += L" " + Quoted(Wide(a));

  HANDLE childIn = nullptr, toChild = nullptr, fromOut = nullptr, childOut = nullptr,
         fromErr = nullptr, childErr = nullptr;
  // The && stops at the first failed pipe, so later handles stay null and the cleanup below closes
  // only what exists.
  bool made = MakePipe(&childIn, &toChild, true) && MakePipe(&fromOut, &childOut, false);
  if (made && errors == ChildErrors::kPiped) {
    made = MakePipe(&fromErr, &childErr, false);
  } else if (made) {
    // The child's messages go where this program's go; the handle it gets
    // must be inheritable, which this program's own need not be.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                    &childErr, 0, TRUE, DUPLICATE_SAME_ACCESS);
  }
  if (!made) {
    *problem = "CreatePipe failed, error " + std::to_string(GetLastError());
    // Handles still null are skipped.
    for (HANDLE h : {childIn, toChild, fromOut, childOut, fromErr, childErr}) {
      if (h) CloseHandle(h);
    }
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childErr;
  PROCESS_INFORMATION info{};
  // The command line is passed as a writable buffer because CreateProcessW may change it. TRUE
  // turns on handle inheritance. CREATE_NO_WINDOW stops a console child from opening a window.
  const BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // The error is read at once, before the CloseHandle calls below can change it.
  const DWORD error = GetLastError();
  // Closing the child's ends here leaves the child as the only writer, so reads in this program
  // end when the child exits.
  CloseHandle(childIn);
  CloseHandle(childOut);
  // childErr is either the pipe end or the duplicated standard error, and it is closed the same
  // way in both cases.
  if (childErr) CloseHandle(childErr);
  ChildPipes started;
  started.input = FromHandle(toChild);
  started.output = FromHandle(fromOut);
  // In shared mode fromErr stays null, so `error` keeps kNoPipe.
  if (fromErr) started.error = FromHandle(fromErr);
  if (!created) {
    *problem = "cannot start " + GbkToUtf8Lossy(executable) + ", error " + std::to_string(error);
    ClosePipe(&started.input);
    ClosePipe(&started.output);
    ClosePipe(&started.error);
    return false;
  }
  // Only the process handle is needed for waiting; the thread handle is released.
  CloseHandle(info.hThread);
  started.process = FromHandle(info.hProcess);
  *child = started;
  return true;
}

std::size_t WriteSomeToChild(std::intptr_t pipe, std::string_view data) {
  if (pipe == kNoPipe) return 0;
  DWORD written = 0;
  if (!WriteFile(AsHandle(pipe), data.data(), static_cast<DWORD>(data.size()), &written,
                 nullptr)) {
    // A failed WriteFile, as on a pipe whose reader has closed, counts as 0 written.
    return 0;
  }
  return written;
}

bool ReadSomeFromChild(std::intptr_t pipe, std::string* into) {
  if (pipe == kNoPipe) return false;
  char buffer[4096];
  DWORD n = 0;
  // A failed read, as after the child closes its end, and a zero-byte read both count as the end.
  if (!ReadFile(AsHandle(pipe), buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
  into->append(buffer, n);
  return true;
}

void ClosePipe(std::intptr_t* pipe) {
  // Both kNoPipe and 0 count as no handle.
  if (*pipe != kNoPipe && *pipe != 0) CloseHandle(AsHandle(*pipe));
  *pipe = kNoPipe;
}

// Windows has no interrupt here, so the call does nothing.
void InterruptChild(std::intptr_t) {}

std::optional<int> WaitForChild(std::intptr_t* process, bool kill) {
  if (*process == 0) return std::nullopt;
  const HANDLE handle = AsHandle(*process);
  // A process ended this way has exit code 1.
  if (kill) TerminateProcess(handle, 1);
  // The wait has no time limit.
  WaitForSingleObject(handle, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(handle, &code);
  // Once the last handle is closed the process is gone from the system.
  CloseHandle(handle);
  *process = 0;
  // The handle is closed and `*process` cleared before this check, so a failed lookup still
  // releases the child.
  if (!known) return std::nullopt;
  return static_cast<int>(code);
}

}  // namespace tarnwick::testing
