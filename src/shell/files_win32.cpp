#include <windows.h>

#include <algorithm>
#include <string>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"

namespace tarnwick {
namespace {

FileResult WindowsError(DWORD error) {
  FileResult result;
  result.ok = false;
  result.notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n > 0 && text) {
    std::u16string message(reinterpret_cast<char16_t*>(text), n);
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' ||
                                message.back() == u' ')) {
      message.pop_back();
    }
    result.reason = Utf16ToGbkLossy(message);
  } else {
    result.reason = "Windows error " + std::to_string(error);
  }
  if (text) LocalFree(text);
  return result;
}

FileResult BadPath() {
  FileResult result;
  result.ok = false;
  result.reason = Utf8ToGbkLossy("路径含有无法转换的字符");
  return result;
}

std::optional<std::wstring> NativePath(const std::string& path) {
  auto wide = GbkToUtf16(path);
  if (!wide) return std::nullopt;
  return std::wstring(wide->begin(), wide->end());
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Writes `bytes` to a fresh temporary file beside `nativePath` and flushes
// it. The file is made new: whatever already stands at a candidate name is
// left alone and the next name is tried. On success `tempPath` names it.
FileResult WriteTemporary(const std::wstring& nativePath, std::string_view bytes,
                          std::wstring* tempPath) {
  constexpr int kNames = 100;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNames && file == INVALID_HANDLE_VALUE; ++attempt) {
    *tempPath = nativePath + L".~" + std::to_wstring(GetCurrentProcessId()) +
                (attempt == 0 ? L"" : L"." + std::to_wstring(attempt)) + L".tmp";
    file = CreateFileW(tempPath->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return WindowsError(GetLastError());
    }
  }
  if (file == INVALID_HANDLE_VALUE) return WindowsError(ERROR_FILE_EXISTS);
  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(tempPath->c_str());
    return WindowsError(error);
  }
  return FileResult::Success();
}

// The file that `nativePath` names once symbolic links are followed, so that
// a replace updates the file a link points to and leaves the link a link.
// A path that names no existing file stays as it is.
std::wstring FinalPath(const std::wstring& nativePath) {
  HANDLE file = CreateFileW(nativePath.c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nativePath;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()),
                                      VOLUME_NAME_DOS);
  if (n >= resolved.size()) {
    resolved.resize(n);
    n = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()),
                                  VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (n == 0 || n >= resolved.size()) return nativePath;
  resolved.resize(n);
  return resolved;
}

FileResult MoveTemporary(const std::wstring& temp, const std::wstring& target, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(temp.c_str(), target.c_str(), flags)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return WindowsError(error);
  }
  return FileResult::Success();
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

File File::OpenExisting(const std::string& path, FileResult* result) {
  const auto native = NativePath(path);
  if (!native) {
    if (result) *result = BadPath();
    return File();
  }
  HANDLE file = CreateFileW(native->c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (result) *result = WindowsError(GetLastError());
    return File();
  }
  if (result) *result = FileResult::Success();
  return File(reinterpret_cast<std::intptr_t>(file));
}

bool File::IsOpen() const { return handle_ != kNoHandle; }

void File::Close() {
  if (handle_ != kNoHandle) {
    CloseHandle(Handle(handle_));
    handle_ = kNoHandle;
  }
}

bool File::Seek(std::int64_t offset) {
  if (!IsOpen() || offset < 0) return false;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  return SetFilePointerEx(Handle(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::int64_t File::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!ReadFile(Handle(handle_), static_cast<char*>(buffer) + done, want, &got, nullptr)) {
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

bool File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen()) return false;
  return WriteAll(Handle(handle_), std::string_view(static_cast<const char*>(buffer), size));
}

bool File::Flush() { return IsOpen() && FlushFileBuffers(Handle(handle_)) != 0; }

std::optional<std::string> File::ReadAll() {
  if (!Seek(0)) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  while (true) {
    const std::int64_t n = Read(chunk, sizeof chunk);
    if (n < 0) return std::nullopt;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (n < static_cast<std::int64_t>(sizeof chunk)) break;
  }
  return bytes;
}

char PathSeparator() { return '\\'; }

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path.push_back('\\');
  path.append(name);
  return path;
}

std::string ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".";
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t slash = buffer.find_last_of(L"\\/");
  if (slash != std::wstring::npos) buffer.resize(slash);
  return Utf16ToGbkLossy(std::u16string(buffer.begin(), buffer.end()));
}

bool FileExists(const std::string& path) {
  const auto native = NativePath(path);
  if (!native) return false;
  const DWORD attributes = GetFileAttributesW(native->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileResult ReadWholeFile(const std::string& path, std::string* bytes) {
  const auto native = NativePath(path);
  if (!native) return BadPath();
  HANDLE file = CreateFileW(native->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WindowsError(GetLastError());
  bytes->clear();
  char chunk[65536];
  FileResult result;
  while (true) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      result = WindowsError(GetLastError());
      break;
    }
    if (got == 0) break;
    bytes->append(chunk, got);
  }
  CloseHandle(file);
  return result;
}

FileResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const auto native = NativePath(path);
  if (!native) return BadPath();
  const std::wstring target = FinalPath(*native);
  // A read-only file refuses a write in place; it is not replaced either.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return WindowsError(ERROR_ACCESS_DENIED);
  }
  std::wstring temp;
  FileResult written = WriteTemporary(target, bytes, &temp);
  if (!written) return written;
  return MoveTemporary(temp, target, true);
}

FileResult CreateNewFile(const std::string& path, std::string_view bytes) {
  const auto native = NativePath(path);
  if (!native) return BadPath();
  if (GetFileAttributesW(native->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return WindowsError(ERROR_FILE_EXISTS);
  }
  std::wstring temp;
  FileResult written = WriteTemporary(*native, bytes, &temp);
  if (!written) return written;
  // Without MOVEFILE_REPLACE_EXISTING the move fails if the file appeared meanwhile.
  return MoveTemporary(temp, *native, false);
}

}  // namespace tarnwick
