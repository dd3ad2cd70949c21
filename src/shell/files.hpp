// Files, reached through paths in GBK; the platform files (files_linux.cpp,
// files_win32.cpp) convert a path to the system's own form at the edge and
// make the system calls. What does not differ between the platforms is
// written once, in files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/status.hpp"

namespace tarnwick {

// Which file a path or an open file is, as the system tells it: device and
// inode on Linux, volume serial number and file index on Windows. Two paths
// or handles with the same identity are the same file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the system tells of a file.
struct FileFacts {
  FileIdentity identity;
  std::int64_t length = 0;
  bool regular = false;  // a plain file: not a folder, a device or a pipe
};

// An open file; closed when destroyed. A default-constructed File is "no
// file" (the file number 0 of the records): every operation on it fails.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens the existing regular file at `path` for reading and writing,
  // leaving other programs free to read and write it meanwhile. A file that
  // may not be written (its mode gives no one write permission, even when
  // the program could write it anyway as root; the read-only attribute; the
  // system refusing write access) is opened for reading only: IsWritable()
  // is then false and WhyReadOnly() says why. A folder, a device or a pipe
  // is refused (never waited on). On failure returns a File that is not open
  // and, if `status` is given, says why there.
  static File OpenExisting(const std::string& path, Status* status = nullptr);
  // The same for reading only.
  static File OpenForReading(const std::string& path, Status* status = nullptr);

  bool IsOpen() const;
  // True when the file was opened for writing; Write fails otherwise.
  bool IsWritable() const { return IsOpen() && writable_; }
  // Why an open file is not writable: its reason names what forbids it and
  // how to allow it. OK when it is writable.
  const Status& WhyReadOnly() const { return whyReadOnly_; }
  // Closes the file; OK and no effect when it is not open. The file is closed
  // afterwards whatever the result; a failure says what the close reported.
  Status Close();

  // Moves the position to `offset` bytes from the start. False if it cannot.
  bool Seek(std::int64_t offset);
  // Reads up to `size` bytes at the position; returns the number read (fewer
  // at the end of the file), or -1 on failure.
  std::int64_t Read(void* buffer, std::size_t size);
  // Writes all `size` bytes at the position; fails unless every byte was written.
  Status Write(const void* buffer, std::size_t size);
  // Writes the file's buffers through to the disk.
  Status Flush();
  // The whole content, from the start, into `bytes`.
  Status ReadAll(std::string* bytes);
  // At most `limit` bytes from the start into `bytes` (fewer when the file is
  // shorter), never reading further.
  Status ReadFirst(std::size_t limit, std::string* bytes);
  // Which file this is and how long it is now.
  Status Facts(FileFacts* facts) const;

 private:
  static File Open(const std::string& path, bool forWriting, Status* status);
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  bool writable_ = false;
  Status whyReadOnly_;
};

// The separator that the system's paths use ('\' on Windows, '/' on Linux).
char PathSeparator();

// `directory` and `name` joined with one separator between them.
std::string JoinPath(std::string_view directory, std::string_view name);

// The program's directory, without a trailing separator, in GBK: where
// San12.ini and the stock copy are kept. On Windows, and on Linux for a
// program run from its build tree or a folder of the user's, the folder of
// the running program; for an installed Linux program, the user's
// configuration folder for it, made on the first run (see
// program_folder_linux.hpp).
std::string ProgramDirectory();

// What stands at `path` (a link is followed); NotFound when nothing does.
Status FactsAt(const std::string& path, FileFacts* facts);

// True if a file (not a directory) exists at `path`.
bool FileExists(const std::string& path);

// Reads the whole file at `path` into `bytes`; a folder, a device or a pipe
// is refused.
Status ReadWholeFile(const std::string& path, std::string* bytes);

// Makes the file at `path` hold exactly `bytes`, whole or not at all: the
// bytes go to a new temporary file beside it, are flushed to disk, and the
// temporary file then replaces the old one (whose permissions it keeps). When
// `path` is a symbolic link, the file it points to is replaced and the link
// stays. A read-only file (no write permission in its mode, or the read-only
// attribute) is left unchanged and the call fails, as a write in place would.
// Fails too if the replace cannot be made durable (the directory's sync).
Status ReplaceFileContents(const std::string& path, std::string_view bytes);

// Like ReplaceFileContents, but fails with AlreadyExists if a file already
// stands at `path`, which is then left untouched. Any other failure may come
// after the file was put in place (the directory's sync): the file is then
// there but not known to survive a crash.
Status CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace tarnwick
