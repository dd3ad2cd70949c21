/*
 * Gives each test its own directory under the system's temporary directory, plus whole-file
 * helpers that take the core's GBK paths and turn them into native paths through NativePath.
 * TempDir holds two forms of one directory: the native path, which its destructor deletes with all
 * its contents, and the GBK form, onto which File joins names.
 */
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"

namespace tarnwick::testing {

std::filesystem::path NativePath(std::string_view gbkPath) {
  const std::optional<std::string> bySystem = PathToSystem(gbkPath);
  EXPECT_TRUE(bySystem.has_value()) << "path is not one of the core's";
  // A path PathToSystem refuses has already failed the test; value_or gives an empty name instead
  // of letting value() throw.
  const std::string name = bySystem.value_or("");
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::mt19937_64 random(static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // Each name mixes a clock-seeded random number with a process-wide counter. A name that already
  // exists makes create_directory return false, and the next attempt tries another.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "tarnwick-test-" + std::to_string(random() % 1000000000) + "-" +
                             std::to_string(counter++);
    native_ = base / name;
    if (std::filesystem::create_directory(native_)) break;
  }
  path_ = Utf16ToGbk(native_.u16string()).value_or("");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(native_, ignored);
}

std::string TempDir::File(std::string_view name) const { return JoinPath(path_, name); }

void WriteFileBytes(std::string_view gbkPath, std::string_view bytes) {
  std::ofstream out(NativePath(gbkPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out.good()) << "cannot write fixture " << gbkPath;
}

std::string ReadFileBytes(std::string_view gbkPath) {
  std::ifstream in(NativePath(gbkPath), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << gbkPath;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeDirectory(std::string_view gbkPath) {
  std::error_code error;
  std::filesystem::create_directories(NativePath(gbkPath), error);
  ASSERT_FALSE(error) << "cannot create " << gbkPath << ": " << error.message();
}

}  // namespace tarnwick::testing
