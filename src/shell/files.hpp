// Files, reached through paths in GBK; the platform files (files_linux.cpp,
// files_win32.cpp) convert a path to the system's own form at the edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// Outcome of a file operation. On failure `reason` is the system's own
// description in GBK, and `notFound` tells a missing file or directory apart.
struct FileResult {
  bool ok = true;
  bool notFound = false;
  std::string reason;

  static FileResult Success() { return {}; }
  explicit operator bool() const { return ok; }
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

  // Opens the existing file at `path` for reading and writing, leaving other
  // programs free to read and write it meanwhile. On failure returns a File
  // that is not open and, if `result` is given, says why there.
  static File OpenExisting(const std::string& path, FileResult* result = nullptr);

  bool IsOpen() const;
  // Closes the file; no effect when it is not open.
  void Close();

  // Moves the position to `offset` bytes from the start. False if it cannot.
  bool Seek(std::int64_t offset);
  // Reads up to `size` bytes at the position; returns the number read (fewer
  // at the end of the file), or -1 on failure.
  std::int64_t Read(void* buffer, std::size_t size);
  // Writes all `size` bytes at the position; false unless every byte was written.
  bool Write(const void* buffer, std::size_t size);
  // Writes the file's buffers through to the disk; false on failure.
  bool Flush();
  // The whole content, from the start; nullopt on failure.
  std::optional<std::string> ReadAll();

 private:
  explicit File(std::intptr_t handle) : handle_(handle) {}
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
};

// The separator that the system's paths use ('\' on Windows, '/' on Linux).
char PathSeparator();

// `directory` and `name` joined with one separator between them.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory of the running program, without a trailing separator, in GBK.
std::string ProgramDirectory();

// True if a file (not a directory) exists at `path`.
bool FileExists(const std::string& path);

// Reads the whole file at `path` into `bytes`.
FileResult ReadWholeFile(const std::string& path, std::string* bytes);

// Makes the file at `path` hold exactly `bytes`, whole or not at all: the
// bytes go to a new temporary file beside it, are flushed to disk, and the
// temporary file then replaces the old one (whose permissions it keeps). When
// `path` is a symbolic link, the file it points to is replaced and the link
// stays. A read-only file (no write permission in its mode, or the read-only
// attribute) is left unchanged and the call fails, as a write in place would.
// Fails too if the replace cannot be made durable (the directory's sync).
FileResult ReplaceFileContents(const std::string& path, std::string_view bytes);

// Like ReplaceFileContents, but fails if a file already stands at `path`,
// which is then left untouched.
FileResult CreateNewFile(const std::string& path, std::string_view bytes);

}  // namespace tarnwick
