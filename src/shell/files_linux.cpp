#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell/file_handle.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/program_folder_linux.hpp"
#include "shell/system_error.hpp"
#include "shell/system_texts.hpp"
#include "shell/unique_fd.hpp"

namespace tarnwick {
namespace {

Status PosixError(int error) {
  std::string reason = SystemErrorText(static_cast<unsigned long>(error));
  if (error == ENOENT || error == ENOTDIR) return Status::NotFound(std::move(reason));
  return Status::IoError(std::move(reason));
}

int Fd(file_handle::Handle handle) { return static_cast<int>(handle); }

FileFacts FactsOf(const struct stat& st) {
  FileFacts facts;
  facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  facts.length = static_cast<std::int64_t>(st.st_size);
  facts.regular = S_ISREG(st.st_mode);
  return facts;
}

std::string DirectoryOf(const std::string& nativePath) {
  const std::size_t slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return nativePath.substr(0, slash);
}

// Closes what `fd` holds: 0, or the close's own error number (the
// descriptor is closed either way).
int CloseError(UniqueFd& fd) {
  const bool injected = file_handle::Injected(FileOperation::kClose);
  if (fd.reset() != 0) return errno;
  return injected ? EIO : 0;
}

// 0, or the error number of an fsync of `fd`.
int SyncError(int fd, FileOperation operation) {
  if (file_handle::Injected(operation)) return EIO;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes a completed rename survive a crash. A file system that cannot sync
// a directory (EINVAL) has nothing to sync.
Status SyncDirectory(const std::string& nativePath) {
  UniqueFd dir(::open(DirectoryOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return PosixError(errno);
  int error = SyncError(dir.get(), FileOperation::kSyncDirectory);
  if (const int closeError = CloseError(dir); error == 0) error = closeError;
  if (error != 0 && error != EINVAL) return PosixError(error);
  return Status::OK();
}

// rename(2), or EIO when the seam says so; the error number is left in errno.
int Rename(const char* from, const char* to) {
  if (file_handle::Injected(FileOperation::kRename)) {
    errno = EIO;
    return -1;
  }
  return ::rename(from, to);
}

// The file that `nativePath` names once symbolic links at its last component
// are followed (even to a file that does not exist yet), so that a replace
// updates the file a link points to and leaves the link a link.
Status FollowLinks(const std::string& nativePath, std::string* target) {
  *target = nativePath;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Status::OK();
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target->c_str(), link.data(), link.size());
    if (n < 0) return PosixError(errno);
    if (static_cast<std::size_t>(n) >= link.size()) return PosixError(ENAMETOOLONG);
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
Status WriteTemporary(const std::string& nativePath, std::string_view bytes,
                      std::optional<mode_t> keepMode, std::string* tempPath) {
  constexpr int kNames = 100;
  UniqueFd fd;
  for (int attempt = 0; attempt < kNames && !fd.valid(); ++attempt) {
    *tempPath = nativePath + ".~" + std::to_string(::getpid()) +
                (attempt == 0 ? "" : "." + std::to_string(attempt)) + ".tmp";
    fd.reset(::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return PosixError(errno);
  }
  if (!fd.valid()) return PosixError(EEXIST);
  if (keepMode) ::fchmod(fd.get(), *keepMode);
  Status status = file_handle::WriteAll(fd.get(), bytes);
  if (status.ok()) {
    if (const int error = SyncError(fd.get(), FileOperation::kFlush); error != 0) {
      status = PosixError(error);
    }
  }
  if (const int error = CloseError(fd); error != 0 && status.ok()) status = PosixError(error);
  if (!status.ok()) ::unlink(tempPath->c_str());
  return status;
}

}  // namespace

namespace file_handle {

Handle OpenExisting(const std::string& gbkPath, bool forWriting, Status* status, bool* writable,
                    Status* whyReadOnly) {
  const auto native = PathToSystem(gbkPath);
  if (!native) return Failed(BadPath(), status);
  *writable = false;
  *whyReadOnly = Status();
  // O_NONBLOCK: opening a pipe must not wait for a writer before it can be
  // refused.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  UniqueFd fd;
  if (forWriting) {
    fd.reset(::open(native->c_str(), O_RDWR | kFlags));
    if (fd.valid()) {
      *writable = true;
    } else if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY) {
      *whyReadOnly = PosixError(errno);
    } else if (errno != EISDIR) {
      return Failed(PosixError(errno), status);
    }
  }
  if (!fd.valid()) fd.reset(::open(native->c_str(), O_RDONLY | kFlags));
  if (!fd.valid()) return Failed(PosixError(errno), status);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Failed(PosixError(errno), status);
  if (S_ISDIR(st.st_mode)) return Failed(PosixError(EISDIR), status);
  if (!S_ISREG(st.st_mode)) {
    return Failed(Status::InvalidArgument(Text(TextId::kReasonNotRegularFile)), status);
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // The mode decides, not only whether the open succeeded: root may open
  // any file for writing, and a file marked read-only is still not written.
  if (forWriting && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    *writable = false;
    *whyReadOnly = Status::IoError(Text(TextId::kReasonReadOnlyMode));
  }
  *status = Status::OK();
  return fd.release();
}

Status Close(Handle handle) {
  UniqueFd fd(Fd(handle));
  if (const int error = CloseError(fd); error != 0) return PosixError(error);
  return Status::OK();
}

bool Seek(Handle handle, std::int64_t offset, Status* status) {
  if (::lseek(Fd(handle), static_cast<off_t>(offset), SEEK_SET) == offset) return true;
  if (status) *status = PosixError(errno);
  return false;
}

std::int64_t ReadOnce(Handle handle, void* buffer, std::size_t size, Status* status) {
  if (Injected(FileOperation::kRead)) {
    *status = PosixError(EIO);
    return -1;
  }
  while (true) {
    const ssize_t n = ::read(Fd(handle), buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      *status = PosixError(errno);
      return -1;
    }
  }
}

std::int64_t WriteOnce(Handle handle, const void* buffer, std::size_t size, Status* status) {
  if (Injected(FileOperation::kWrite)) {
    *status = PosixError(EIO);
    return -1;
  }
  const bool noProgress = Injected(FileOperation::kWriteNoProgress);
  while (true) {
    const ssize_t n = noProgress ? 0 : ::write(Fd(handle), buffer, size);
    if (n > 0) return n;
    if (n == 0) {
      // No progress and no error: retrying would loop for ever.
      *status = PosixError(EIO);
      return -1;
    }
    if (errno != EINTR) {
      *status = PosixError(errno);
      return -1;
    }
  }
}

Status Flush(Handle handle) {
  if (const int error = SyncError(Fd(handle), FileOperation::kFlush); error != 0) {
    return PosixError(error);
  }
  return Status::OK();
}

Status Facts(Handle handle, FileFacts* facts) {
  struct stat st;
  if (::fstat(Fd(handle), &st) != 0) return PosixError(errno);
  *facts = FactsOf(st);
  return Status::OK();
}

}  // namespace file_handle

char PathSeparator() { return '/'; }

Status FactsAt(const std::string& path, FileFacts* facts) {
  const auto native = PathToSystem(path);
  if (!native) return file_handle::BadPath();
  struct stat st;
  if (::stat(native->c_str(), &st) != 0) return PosixError(errno);
  *facts = FactsOf(st);
  return Status::OK();
}

std::string ProgramDirectory() {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
  if (n <= 0) return ".";
  target.resize(static_cast<std::size_t>(n));
  ProgramFolderFacts facts;
  facts.executableFolder = DirectoryOf(target);
  facts.installed = IsInstalledProgramFolder(facts.executableFolder);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) facts.xdgConfigHome = xdg;
  if (const char* home = std::getenv("HOME")) facts.home = home;
  const std::string folder = ChooseProgramFolder(facts);
  // Created on the first run; a folder that cannot be made shows up as
  // the failures of the files kept there, each with its path.
  if (folder != facts.executableFolder) MakeFolders(folder);
  return PathFromSystem(folder).value_or(folder);
}

bool FileExists(const std::string& path) {
  const auto native = PathToSystem(path);
  struct stat st;
  return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  const auto native = PathToSystem(path);
  if (!native) return file_handle::BadPath();
  const UniqueFd fd(::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return PosixError(errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return PosixError(errno);
  if (S_ISDIR(st.st_mode)) return PosixError(EISDIR);
  if (!S_ISREG(st.st_mode)) return Status::InvalidArgument(Text(TextId::kReasonNotRegularFile));
  return file_handle::ReadToEnd(fd.get(), bytes);
}

Status ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const auto native = PathToSystem(path);
  if (!native) return file_handle::BadPath();
  std::string target;
  if (Status followed = FollowLinks(*native, &target); !followed.ok()) return followed;
  std::optional<mode_t> keepMode;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    keepMode = st.st_mode & 07777;
    // A read-only file refuses a write in place; it is not replaced either.
    // The mode decides, not access(2) alone, for which root may write anything.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
      return PosixError(EACCES);
    }
  }
  std::string temp;
  Status written = WriteTemporary(target, bytes, keepMode, &temp);
  if (!written.ok()) return written;
  if (Rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return PosixError(error);
  }
  return SyncDirectory(target);
}

Status CreateNewFile(const std::string& path, std::string_view bytes) {
  const auto native = PathToSystem(path);
  if (!native) return file_handle::BadPath();
  if (::access(native->c_str(), F_OK) == 0) return Status::AlreadyExists(PosixError(EEXIST).reason());
  std::string temp;
  Status written = WriteTemporary(*native, bytes, std::nullopt, &temp);
  if (!written.ok()) return written;
  // The rename refuses to replace a file that appeared meanwhile; where the
  // file system cannot rename that way, a hard link gives the same guarantee.
  const bool injected = file_handle::Injected(FileOperation::kRename);
  int rc = injected ? -1
                    : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, native->c_str(), RENAME_NOREPLACE);
  int error = injected ? EIO : errno;
  if (rc != 0 && error != EEXIST && !injected) {
    rc = ::link(temp.c_str(), native->c_str());
    error = errno;
  }
  ::unlink(temp.c_str());
  if (rc != 0) {
    return error == EEXIST ? Status::AlreadyExists(PosixError(error).reason()) : PosixError(error);
  }
  return SyncDirectory(*native);
}

}  // namespace tarnwick
