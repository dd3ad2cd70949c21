/*
 * Windows versions of the same ChildProcess members. Spawn quotes each argument into a single
 * command line, starts the program with CreateProcessW on three anonymous pipes, and keeps this
 * program's ends in input_, output_ and error_ and the process handle in process_. ReadSome and
 * WriteAll use ReadFile and WriteFile, and Reap waits on the process handle. Interrupt does
 * nothing on this platform.
 */
#include <windows.h>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/cli_process.hpp"

namespace tarnwick::testing {
namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::wstring Wide(std::string_view utf8) {
  // An empty input returns early, because MultiByteToWideChar fails on a zero length.
  if (utf8.empty()) return std::wstring();
  // The first call measures the length and the second fills the buffer.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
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
    // A quote is preceded by 2n+1 backslashes, the n pending ones doubled and one to escape it;
    // any other character keeps the pending backslashes as they were. Example: a"b becomes a\"b,
    // and C:\x stays C:\x.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Trailing backslashes are doubled so that the closing quote is not escaped.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// A pipe whose end for the child is inheritable and whose end for this
// program is not.
bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  // Both ends start inheritable; the next step takes inheritance away from this program's end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) return false;
  // When the child reads, this program keeps the write end; otherwise it keeps the read end.
  SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

// The Windows file name carries the .exe extension.
std::string CliExecutable() { return JoinPath(ProgramDirectory(), "tarnwick-cli.exe"); }

bool ChildProcess::Spawn(const std::string& executable, const std::vector<std::string>& arguments) {
  const std::optional<std::u16string> path = GbkToUtf16(executable);
  if (!path) {
    problem_ = "the program's path is not GBK";
    return false;
  }
  const std::wstring application(path->begin(), path->end());
  std::wstring commandLine = Quoted(application);
  // The program's path is the first item of the command line, and every UTF-8 argument is widened
  // and quoted after it.
  for (const std::string& a : arguments) commandLine += L" " + Quoted(Wide(a));

  HANDLE childIn = nullptr, toChild = nullptr, fromOut = nullptr, childOut = nullptr,
         fromErr = nullptr, childErr = nullptr;
  // The || stops at the first failure, so handles not yet made stay null and the cleanup skips
  // them.
  if (!MakePipe(&childIn, &toChild, true) || !MakePipe(&fromOut, &childOut, false) ||
      !MakePipe(&fromErr, &childErr, false)) {
    problem_ = "CreatePipe failed, error " + std::to_string(GetLastError());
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
  // TRUE lets the child inherit the handles in startup; CREATE_NO_WINDOW keeps a console program
  // from opening a window.
  const BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // The error is read before the CloseHandle calls can overwrite it.
  const DWORD error = GetLastError();
  // Closing the child's ends here means reads on output_ and error_ end once the program exits.
  CloseHandle(childIn);
  CloseHandle(childOut);
  CloseHandle(childErr);
  input_ = FromHandle(toChild);
  output_ = FromHandle(fromOut);
  error_ = FromHandle(fromErr);
  if (!created) {
    problem_ = "cannot start " + executable + ", error " + std::to_string(error);
    ClosePipe(&input_);
    ClosePipe(&output_);
    ClosePipe(&error_);
    return false;
  }
  // Only the process handle is kept for Reap.
  CloseHandle(info.hThread);
  process_ = FromHandle(info.hProcess);
  return true;
}

bool ChildProcess::ReadSome(std::intptr_t pipe, std::string* into) {
  if (pipe == -1) return false;
  char buffer[4096];
  DWORD n = 0;
  // A failed read and a zero-byte read both mean the pipe has ended.
  if (!ReadFile(AsHandle(pipe), buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
  into->append(buffer, n);
  return true;
}

void ChildProcess::WriteAll(std::intptr_t pipe, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(AsHandle(pipe), bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written,
                   nullptr) ||
        written == 0) {
      // A failed write or one that writes nothing stops the loop, leaving the rest unsent.
      return;
    }
    at += written;
  }
}

void ChildProcess::ClosePipe(std::intptr_t* pipe) {
  // Both -1 and 0 are treated as no handle; the value is reset to -1 afterwards.
  if (*pipe != -1 && *pipe != 0) CloseHandle(AsHandle(*pipe));
  *pipe = -1;
}

void ChildProcess::Interrupt() {}

int ChildProcess::Reap(bool kill) {
  if (process_ == 0) return -1;
  const HANDLE process = AsHandle(process_);
  // A terminated process reports exit code 1.
  if (kill) TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool known = GetExitCodeProcess(process, &code);
  // The process handle is released whether or not the exit code was known.
  CloseHandle(process);
  process_ = 0;
  return known ? static_cast<int>(code) : -1;
}

}  // namespace tarnwick::testing
