// tarnwick_demo FOLDER: makes FOLDER a demo folder (see demo_files.hpp).
// Beside a copy of the program, its San12.ini names every parameter, and its
// game folder holds an AdjustParam.dat to open. Run it as the program will
// run (the Windows build under Wine for Tarnwick.exe), so that the folder it
// remembers is written as the program reads it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "demo/demo_files.hpp"
#include "demo/native_arguments.hpp"
#include "shell/gbk_convert.hpp"

int main(int argc, char** argv) {
  const std::optional<tarnwick::demo::NativePath> folder = tarnwick::demo::FolderArgument(argc, argv);
  if (!folder) {
    std::fputs("usage: tarnwick_demo FOLDER\n", stderr);
    return 2;
  }
  if (folder->gbk.empty()) {
    std::fputs("tarnwick_demo: the folder's path cannot be written in GBK, as the program reads paths\n",
               stderr);
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(folder->native / "game", error);
  if (error) {
    std::fprintf(stderr, "tarnwick_demo: cannot create %s: %s\n",
                 tarnwick::GbkToUtf8Lossy(folder->gbk).c_str(), error.message().c_str());
    return 1;
  }
  const tarnwick::Status written = tarnwick::demo::WriteDemoFolder(folder->gbk);
  if (!written.ok()) {
    std::fprintf(stderr, "tarnwick_demo: cannot write %s\n",
                 tarnwick::GbkToUtf8Lossy(written.reason()).c_str());
    return 1;
  }
  return 0;
}
