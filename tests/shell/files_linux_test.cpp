// What the file layer refuses on Linux: devices and pipes are no files to
// open or read, and opening one never waits.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "shell/files.hpp"
#include "shell/system_texts.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

TEST(FilesLinuxTest, DevicesAndPipesAreRefusedWithoutWaiting) {
  testing::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(path);
    Status why;
    EXPECT_FALSE(File::OpenExisting(path, &why).IsOpen());
    EXPECT_EQ(why.reason(), Text(TextId::kReasonNotRegularFile));
    EXPECT_FALSE(File::OpenForReading(path, &why).IsOpen());
    EXPECT_EQ(why.reason(), Text(TextId::kReasonNotRegularFile));
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, &bytes).reason(), Text(TextId::kReasonNotRegularFile));
    EXPECT_EQ(bytes, "");
  }
}

}  // namespace
}  // namespace tarnwick
