#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"

namespace tarnwick {
namespace {

FileResult PosixError(int error) {
  FileResult result;
  result.ok = false;
  result.notFound = error == ENOENT || error == ENOTDIR;
  char buffer[256];
  // GNU strerror_r returns the text, which need not be in `buffer`.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  result.reason = Utf8ToGbkLossy(text);
  return result;
}

FileResult BadPath() {
  FileResult result;
  result.ok = false;
  result.reason = Utf8ToGbkLossy("路径含有无法转换的字符");
  return result;
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// False with errno set unless every byte was written. A write that takes no
// byte would take none the next time either: it fails with EIO.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& nativePath) {
  const std::size_t slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return nativePath.substr(0, slash);
}

// Makes a completed rename survive a crash. A file system that cannot sync
// a directory (EINVAL) has nothing to sync.
FileResult SyncDirectory(const std::string& nativePath) {
  const int dir = ::open(DirectoryOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return PosixError(errno);
  int error = ::fsync(dir) == 0 ? 0 : errno;
  if (::close(dir) != 0 && error == 0) error = errno;
  if (error != 0 && error != EINVAL) return PosixError(error);
  return FileResult::Success();
}

// The file that `nativePath` names once symbolic links at its last component
// are followed (even to a file that does not exist yet), so that a replace
// updates the file a link points to and leaves the link a link.
FileResult FollowLinks(const std::string& nativePath, std::string* target) {
  *target = nativePath;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FileResult::Success();
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target->c_str(), link.data(), link.size());
    if (n < 0) return PosixError(errno);
    link.resize(static_cast<std::size_t>(n));
    *target = link.starts_with('/') ? link : DirectoryOf(*target) + "/" + link;
  }
  return PosixError(ELOOP);
}

// Writes `bytes` to a fresh temporary file beside `nativePath` and flushes
// it. It gets `keepMode` if given, else the umask's default. The file is made
// new: whatever already stands at a candidate name (a file, or a link that
// would lead the bytes elsewhere) is left alone and the next name is tried.
// On success `tempPath` names it.
FileResult WriteTemporary(const std::string& nativePath, std::string_view bytes,
                          std::optional<mode_t> keepMode, std::string* tempPath) {
  constexpr int kNames = 100;
  int fd = -1;
  for (int attempt = 0; attempt < kNames && fd < 0; ++attempt) {
    *tempPath = nativePath + ".~" + std::to_string(::getpid()) +
                (attempt == 0 ? "" : "." + std::to_string(attempt)) + ".tmp";
    fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return PosixError(errno);
  }
  if (fd < 0) return PosixError(EEXIST);
  if (keepMode) ::fchmod(fd, *keepMode);
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tempPath->c_str());
    return PosixError(error);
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
  const auto native = GbkToUtf8(path);
  if (!native) {
    if (result) *result = BadPath();
    return File();
  }
  const int fd = ::open(native->c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (result) *result = PosixError(errno);
    return File();
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (result) *result = PosixError(EISDIR);
    return File();
  }
  if (result) *result = FileResult::Success();
  return File(fd);
}

bool File::IsOpen() const { return handle_ != kNoHandle; }

void File::Close() {
  if (handle_ != kNoHandle) {
    ::close(Fd(handle_));
    handle_ = kNoHandle;
  }
}

bool File::Seek(std::int64_t offset) {
  if (!IsOpen() || offset < 0) return false;
  return ::lseek(Fd(handle_), static_cast<off_t>(offset), SEEK_SET) == offset;
}

std::int64_t File::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(Fd(handle_), static_cast<char*>(buffer) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen()) return false;
  return WriteAll(Fd(handle_), std::string_view(static_cast<const char*>(buffer), size));
}

bool File::Flush() { return IsOpen() && ::fsync(Fd(handle_)) == 0; }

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

char PathSeparator() { return '/'; }

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != PathSeparator()) path.push_back(PathSeparator());
  path.append(name);
  return path;
}

std::string ProgramDirectory() {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
  if (n <= 0) return ".";
  target.resize(static_cast<std::size_t>(n));
  return Utf8ToGbkLossy(DirectoryOf(target));
}

bool FileExists(const std::string& path) {
  const auto native = GbkToUtf8(path);
  struct stat st;
  return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileResult ReadWholeFile(const std::string& path, std::string* bytes) {
  const auto native = GbkToUtf8(path);
  if (!native) return BadPath();
  const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PosixError(errno);
  bytes->clear();
  char chunk[65536];
  FileResult result;
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = PosixError(errno);
      break;
    }
    if (n == 0) break;
    bytes->append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

FileResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const auto native = GbkToUtf8(path);
  if (!native) return BadPath();
  std::string target;
  if (FileResult followed = FollowLinks(*native, &target); !followed) return followed;
  std::optional<mode_t> keepMode;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    keepMode = st.st_mode & 07777;
    // A read-only file refuses a write in place; it is not replaced either.
    // The mode decides, not access(2), for which root may write anything.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
      return PosixError(EACCES);
    }
  }
  std::string temp;
  FileResult written = WriteTemporary(target, bytes, keepMode, &temp);
  if (!written) return written;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return PosixError(error);
  }
  return SyncDirectory(target);
}

FileResult CreateNewFile(const std::string& path, std::string_view bytes) {
  const auto native = GbkToUtf8(path);
  if (!native) return BadPath();
  if (::access(native->c_str(), F_OK) == 0) return PosixError(EEXIST);
  std::string temp;
  FileResult written = WriteTemporary(*native, bytes, std::nullopt, &temp);
  if (!written) return written;
  // The rename refuses to replace a file that appeared meanwhile; where the
  // file system cannot rename that way, a hard link gives the same guarantee.
  int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, native->c_str(), RENAME_NOREPLACE);
  int error = errno;
  if (rc != 0 && error != EEXIST) {
    rc = ::link(temp.c_str(), native->c_str());
    error = errno;
  }
  ::unlink(temp.c_str());
  if (rc != 0) return PosixError(error);
  return SyncDirectory(*native);
}

}  // namespace tarnwick
