/*
 * Implements the shell's file operations on Windows through the wide Win32 API. Paths arrive as
 * GBK text and are converted exactly to UTF-16 by NativePath; a path that does not convert fails
 * with BadPath before any system call. The file_handle functions work on a handle the caller holds
 * as file_handle::Handle and passes back, and each transfer is capped so that callers loop.
 * Whole-file replacement writes and flushes a temporary file beside the target and then moves it
 * over, so a failure before the move leaves the target as it was. Where file_handle::Injected
 * names an operation, that operation reports a failure, mostly ERROR_IO_DEVICE, although the
 * system did not refuse it.
 */
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "shell/file_handle.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/system_error.hpp"
#include "shell/system_texts.hpp"
#include "shell/unique_handle.hpp"

namespace tarnwick {
namespace {

// Turns a Win32 error code into a Status carrying the system's text for it. Only a missing file or
// a missing folder on the way becomes NotFound; every other code becomes an IoError.
Status WindowsError(DWORD error) {
  std::string reason = SystemErrorText(error);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return Status::NotFound(std::move(reason));
  }
  return Status::IoError(std::move(reason));
}

// Exact GBK-to-UTF-16 conversion, giving nullopt when the bytes are not valid GBK. The char16_t
// units are copied into a wstring, which holds 16-bit units on Windows.
std::optional<std::wstring> NativePath(const std::string& path) {
  auto wide = GbkToUtf16(path);
  if (!wide) return std::nullopt;
  return std::wstring(wide->begin(), wide->end());
}

HANDLE AsHandle(file_handle::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// Fills identity, length and regular from one GetFileInformationByHandle call; on failure facts is
// left untouched.
Status FactsOfHandle(HANDLE handle, FileFacts* facts) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return WindowsError(GetLastError());
  // The volume serial number together with the 64-bit file index tells two paths to the same file
  // apart from paths to two different files.
  facts->identity = {info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  // The size halves are joined as high << 32 | low: a high half of 1 and a low half of 0x10 give
  // 4294967312 bytes.
  facts->length = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                            info.nFileSizeLow);
  // A folder or a device counts as not regular; every other combination of attributes counts as
  // regular.
  facts->regular = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  return Status::OK();
}

// The largest single transfer; ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Closes what `file` holds: 0, or the close's own error code (the handle is
// closed either way).
DWORD CloseError(UniqueHandle& file) {
  // The injection is checked before the close, and the close happens anyway, so an injected close
  // still releases the handle.
  const bool injected = file_handle::Injected(FileOperation::kClose);
  if (!file.reset()) return GetLastError();
  return injected ? ERROR_IO_DEVICE : 0;
}

// 0, or the error code of flushing `file` to the disk.
DWORD FlushError(HANDLE file) {
  if (file_handle::Injected(FileOperation::kFlush)) return ERROR_IO_DEVICE;
  return FlushFileBuffers(file) ? 0 : GetLastError();
}

// Writes `bytes` to a fresh temporary file beside `nativePath` and flushes
// it. The file is made new: whatever already stands at a candidate name is
// left alone and the next name is tried. On success `tempPath` names it.
Status WriteTemporary(const std::wstring& nativePath, std::string_view bytes,
                      std::wstring* tempPath) {
  constexpr int kNames = 100;
  UniqueHandle file;
  // Tries up to 100 names. With process id 1234 the first is target.~1234.tmp, then
  // target.~1234.1.tmp, up to target.~1234.99.tmp. Because of CREATE_NEW, a name that already
  // exists fails with a file-exists code and the next name is tried; any other error stops the
  // loop at once.
  for (int attempt = 0; attempt < kNames && !file.valid(); ++attempt) {
    *tempPath = nativePath + L".~" + std::to_wstring(GetCurrentProcessId()) +
                (attempt == 0 ? L"" : L"." + std::to_wstring(attempt)) + L".tmp";
    // Share mode 0 keeps anyone else from opening the temporary while it is being written.
    file.reset(CreateFileW(tempPath->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = GetLastError();
    if (!file.valid() && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return WindowsError(error);
    }
  }
  // Every candidate name was already taken.
  if (!file.valid()) return WindowsError(ERROR_FILE_EXISTS);
  Status status = file_handle::WriteAll(reinterpret_cast<file_handle::Handle>(file.get()), bytes);
  // The flush is tried only after a complete write, so the data is on disk before the move makes
  // it visible under the target's name.
  if (status.ok()) {
    if (const DWORD error = FlushError(file.get()); error != 0) status = WindowsError(error);
  }
  // The handle is closed whatever happened. A close error replaces only a success, so the first
  // failure is the one reported.
  if (const DWORD error = CloseError(file); error != 0 && status.ok()) status = WindowsError(error);
  // On any failure the partial temporary is removed; tempPath still names it.
  if (!status.ok()) DeleteFileW(tempPath->c_str());
  return status;
}

// The file that `nativePath` names once symbolic links are followed, so that
// a replace updates the file a link points to and leaves the link a link.
// A path that names no existing file stays as it is.
std::wstring FinalPath(const std::wstring& nativePath) {
  // The file is opened with no access rights and with FILE_FLAG_BACKUP_SEMANTICS, so a folder, or
  // a file the caller may not read, can still be resolved.
  const UniqueHandle file(CreateFileW(nativePath.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return nativePath;
  // When the buffer is large enough, GetFinalPathNameByHandleW returns the length without the
  // terminator; when it is not, it returns the needed size including the terminator. For a
  // 300-character path, the first call into 260 units returns 301, the buffer grows to 301, and
  // the second call returns 300.
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file.get(), resolved.data(),
                                      static_cast<DWORD>(resolved.size()), VOLUME_NAME_DOS);
  if (n >= resolved.size()) {
    resolved.resize(n);
    n = GetFinalPathNameByHandleW(file.get(), resolved.data(),
                                  static_cast<DWORD>(resolved.size()), VOLUME_NAME_DOS);
  }
  // A failed call, or a path that grew between the two calls, falls back to the unresolved path.
  if (n == 0 || n >= resolved.size()) return nativePath;
  resolved.resize(n);
  return resolved;
}

// Moves temp onto target, replacing an existing target only when replace is set.
// MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk. On
// failure the temporary is deleted, so no stray .tmp file is left behind.
Status MoveTemporary(const std::wstring& temp, const std::wstring& target, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  const bool injected = file_handle::Injected(FileOperation::kRename);
  if (injected || !MoveFileExW(temp.c_str(), target.c_str(), flags)) {
    const DWORD error = injected ? ERROR_IO_DEVICE : GetLastError();
    DeleteFileW(temp.c_str());
    return WindowsError(error);
  }
  return Status::OK();
}

}  // namespace

namespace file_handle {

// Opens an existing file for reading, and also for writing when forWriting asks for it and the
// file allows it. writable tells which open succeeded. whyReadOnly holds the reason writing was
// refused, and stays an empty Status when writing was not asked for or succeeded. Both are reset
// only after the path has converted. Other processes may keep reading and writing the file but may
// not delete it.
Handle OpenExisting(const std::string& gbkPath, bool forWriting, Status* status, bool* writable,
                    Status* whyReadOnly) {
  const auto native = NativePath(gbkPath);
  if (!native) return Failed(BadPath(), status);
  *writable = false;
  *whyReadOnly = Status();
  auto open = [&](DWORD access) {
    return CreateFileW(native->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE file = INVALID_HANDLE_VALUE;
  if (forWriting) {
    const DWORD attributes = GetFileAttributesW(native->c_str());
    // A read-only attribute is reported without trying the write open.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      *whyReadOnly = Status::IoError(Text(TextId::kReasonReadOnlyAttribute));
    } else {
      file = open(GENERIC_READ | GENERIC_WRITE);
      if (file != INVALID_HANDLE_VALUE) {
        *writable = true;
      } else if (const DWORD error = GetLastError();
                 error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        *whyReadOnly = WindowsError(error);
      } else {
        // Errors other than a refusal of write access, such as a missing file, fail the whole open
        // instead of falling back to reading.
        return Failed(WindowsError(error), status);
      }
    }
  }
  // Reached when writing was not asked for or was refused; the error from this read-only open is
  // then the one reported.
  if (file == INVALID_HANDLE_VALUE) file = open(GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return Failed(WindowsError(GetLastError()), status);
  // A device or a pipe opened by its name is no parameter file.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    // The handle is closed here because it is never handed to the caller.
    CloseHandle(file);
    *writable = false;
    return Failed(Status::InvalidArgument(Text(TextId::kReasonNotRegularFile)), status);
  }
  *status = Status::OK();
  return reinterpret_cast<Handle>(file);
}

Status Close(Handle handle) {
  // Ownership passes to UniqueHandle, so the handle is released even when the close reports an
  // error.
  UniqueHandle file(AsHandle(handle));
  if (const DWORD error = CloseError(file); error != 0) return WindowsError(error);
  return Status::OK();
}

// Moves to an absolute offset from the start of the file. status may be null when the caller wants
// only the bool.
bool Seek(Handle handle, std::int64_t offset, Status* status) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (SetFilePointerEx(AsHandle(handle), distance, nullptr, FILE_BEGIN)) return true;
  if (status) *status = WindowsError(GetLastError());
  return false;
}

// Makes one ReadFile call for at most kMaxTransfer bytes. It returns the count read, which may be
// less than size, and 0 at the end of the file; on failure it returns -1 with status set. Callers
// loop for more.
std::int64_t ReadOnce(Handle handle, void* buffer, std::size_t size, Status* status) {
  if (Injected(FileOperation::kRead)) {
    *status = WindowsError(ERROR_IO_DEVICE);
    return -1;
  }
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &got,
                nullptr)) {
    *status = WindowsError(GetLastError());
    return -1;
  }
  return got;
}

// Makes one WriteFile call for at most kMaxTransfer bytes. It returns the count written, which may
// be less than size, or -1 with status set; it never returns a zero count.
std::int64_t WriteOnce(Handle handle, const void* buffer, std::size_t size, Status* status) {
  if (Injected(FileOperation::kWrite)) {
    *status = WindowsError(ERROR_IO_DEVICE);
    return -1;
  }
  DWORD written = 0;
  if (Injected(FileOperation::kWriteNoProgress)) {
    // As a write that returned success having written nothing.
  } else if (!WriteFile(AsHandle(handle), buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)),
                        &written, nullptr)) {
    *status = WindowsError(GetLastError());
    return -1;
  }
  if (written == 0) {
    // No progress and no error: retrying would loop for ever.
    *status = WindowsError(ERROR_WRITE_FAULT);
    return -1;
  }
  return written;
}

Status Flush(Handle handle) {
  if (const DWORD error = FlushError(AsHandle(handle)); error != 0) return WindowsError(error);
  return Status::OK();
}

Status Facts(Handle handle, FileFacts* facts) { return FactsOfHandle(AsHandle(handle), facts); }

}  // namespace file_handle

char PathSeparator() { return '\\'; }

// Gets the facts of the file or folder that path names without opening it for reading; a folder
// gives regular false.
Status FactsAt(const std::string& path, FileFacts* facts) {
  const auto native = NativePath(path);
  if (!native) return file_handle::BadPath();
  // No access rights are needed to ask; FILE_FLAG_BACKUP_SEMANTICS lets a
  // folder be opened too, so that it can be told apart from a file.
  const UniqueHandle file(CreateFileW(native->c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return WindowsError(GetLastError());
  return FactsOfHandle(file.get(), facts);
}

// Returns the folder of the running executable as lossy GBK, or "." when the module name cannot be
// read.
std::string ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    // When the buffer is too small, the name comes back cut short and n equals the buffer size, so
    // the buffer doubles and the call repeats: 260, 520, 1040 and so on.
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".";
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  // Everything from the last backslash or slash onward is cut off: C:\Games\app.exe becomes
  // C:\Games. A name with neither keeps its whole text.
  const std::size_t slash = buffer.find_last_of(L"\\/");
  if (slash != std::wstring::npos) buffer.resize(slash);
  // The conversion is lossy: a character GBK cannot hold is replaced, so the result may not name
  // the folder exactly.
  return Utf16ToGbkLossy(std::u16string(buffer.begin(), buffer.end()));
}

// True only for an existing entry that is not a folder. A path that is not valid GBK, or whose
// attributes cannot be read for any reason, counts as absent.
bool FileExists(const std::string& path) {
  const auto native = NativePath(path);
  if (!native) return false;
  const DWORD attributes = GetFileAttributesW(native->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Status ReadWholeFile(const std::string& path, std::string* bytes) {
  // Cleared first, so an early failure leaves bytes empty.
  bytes->clear();
  const auto native = NativePath(path);
  if (!native) return file_handle::BadPath();
  // Other processes may go on reading, writing or deleting the file while it is read.
  const UniqueHandle file(CreateFileW(native->c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return WindowsError(GetLastError());
  // A device or a pipe opened by its name is refused before any read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    return Status::InvalidArgument(Text(TextId::kReasonNotRegularFile));
  }
  return file_handle::ReadToEnd(reinterpret_cast<file_handle::Handle>(file.get()), bytes);
}

Status ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const auto native = NativePath(path);
  if (!native) return file_handle::BadPath();
  // Links are resolved first, so the read-only check and the temporary both concern the file the
  // link points to, and the link itself stays in place.
  const std::wstring target = FinalPath(*native);
  // A read-only file refuses a write in place; it is not replaced either.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return WindowsError(ERROR_ACCESS_DENIED);
  }
  std::wstring temp;
  // The temporary sits in the same folder as the target, so the move is a rename within one
  // volume.
  Status written = WriteTemporary(target, bytes, &temp);
  if (!written.ok()) return written;
  return MoveTemporary(temp, target, true);
}

Status CreateNewFile(const std::string& path, std::string_view bytes) {
  const auto native = NativePath(path);
  if (!native) return file_handle::BadPath();
  // A path that exists in any form, a folder included, is refused before anything is written.
  if (GetFileAttributesW(native->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return Status::AlreadyExists(WindowsError(ERROR_FILE_EXISTS).reason());
  }
  std::wstring temp;
  Status written = WriteTemporary(*native, bytes, &temp);
  if (!written.ok()) return written;
  // Without MOVEFILE_REPLACE_EXISTING the move fails if the file appeared meanwhile.
  Status moved = MoveTemporary(temp, *native, false);
  // A failed move is reported as AlreadyExists only when the target now exists; other move errors
  // pass through unchanged.
  if (!moved.ok() && GetFileAttributesW(native->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return Status::AlreadyExists(moved.reason());
  }
  return moved;
}

}  // namespace tarnwick
