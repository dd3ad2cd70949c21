// The files a benchmark opens: a program directory with a settings file
// San12.ini of a given size and a parameter file AdjustParam.dat.
#pragma once

#include <cstddef>
#include <string>

#include "support/temp_dir.hpp"

namespace tarnwick::bench {

class BenchFiles {
 public:
  // San12.ini is GBK, about `settingsBytes` long: sections of the kind a
  // player's file holds, then the parameter catalogue (all 473 keys, "name //
  // comment") late in the file, then the remembered directory, where the
  // program appends it. AdjustParam.dat, in the folder "game", is the
  // synthetic image the stand-in game holds.
  explicit BenchFiles(std::size_t settingsBytes);

  const std::string& programDirectory() const { return directory_.path(); }
  std::string settingsPath() const;
  const std::string& parameterFile() const { return parameterFile_; }

 private:
  testing::TempDir directory_;
  std::string parameterFile_;
};

// The files for a settings file of `settingsBytes`, made at the first call
// for that size and kept until the program ends.
const BenchFiles& FilesFor(std::size_t settingsBytes);

// Catalogue sizes the benchmarks use.
inline constexpr std::size_t k40KB = 40 * 1024;
inline constexpr std::size_t k400KB = 400 * 1024;
inline constexpr std::size_t k4MB = 4 * 1024 * 1024;

}  // namespace tarnwick::bench
