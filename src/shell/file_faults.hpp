// A test seam under the file layer: makes chosen operations fail as the
// system would make them fail, so that what is built on files can be checked
// against every failure (as LevelDB's fault-injection Env and SQLite's I/O
// error tests do). The program itself never installs an injector.
#pragma once

namespace tarnwick {

// The operations an injector can make fail.
enum class FileOperation {
  kRead,             // a read from an open file
  kWrite,            // a write to an open file, which fails with an error
  kWriteNoProgress,  // a write to an open file that writes nothing and says nothing
  kFlush,            // writing a file's buffers through to the disk
  kClose,            // closing a file (it is closed all the same)
  kRename,           // moving a written temporary file into its place
  kSyncDirectory,    // making a rename survive a crash
};

class FileFaultInjector {
 public:
  virtual ~FileFaultInjector() = default;
  // Asked before each operation; true makes it fail.
  virtual bool Fails(FileOperation operation) = 0;
};

// Installs `injector` for every file operation of this process until it is
// replaced; nullptr removes it. REQUIRES: tests only; `injector` outlives its
// installation.
void SetFileFaultInjector(FileFaultInjector* injector);

}  // namespace tarnwick
