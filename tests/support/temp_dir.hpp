// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's path in GBK, without a trailing separator.
  const std::string& path() const { return path_; }
  // `name` (GBK) inside the directory, in GBK.
  std::string File(std::string_view name) const;

 private:
  std::filesystem::path native_;
  std::string path_;
};

// The system's path for one of the core's paths (GBK; on Linux with the
// escapes of names GBK cannot hold), for the test's own file handling.
std::filesystem::path NativePath(std::string_view gbkPath);

// Whole-file helpers for fixtures; they fail the current test on error.
void WriteFileBytes(std::string_view gbkPath, std::string_view bytes);
std::string ReadFileBytes(std::string_view gbkPath);
void MakeDirectory(std::string_view gbkPath);

}  // namespace tarnwick::testing
