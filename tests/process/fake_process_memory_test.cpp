// What FakeProcessMemory offers beyond the ProcessMemory contract (which the
// contract suite checks): fault injection, the transfer log, id reuse.
#include "support/fake_process_memory.hpp"

#include <gtest/gtest.h>

#include "process/primitives.hpp"

namespace tarnwick::testing {
namespace {

class FakeProcessMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fake_.AddProcess("San12.exe", 100, 5);
    fake_.Map(100, kPage, 0x1000, PageProtection::kReadWrite);
  }

  static constexpr TargetAddress kPage = 0x00600000;
  FakeProcessMemory fake_;
  ProcessIdentity game_;
};

TEST_F(FakeProcessMemoryTest, TheNthTransferOrWriteFailsAndMovesNothing) {
  fake_.FailNthTransfer(2);
  fake_.FailNthWrite(3, Status::Code::kAccessDenied);
  EXPECT_TRUE(fake_.Write(game_, kPage, "\x01", 1).ok());  // transfer 1, write 1
  EXPECT_EQ(fake_.Write(game_, kPage, "\x02", 1).code(), Status::Code::kFault);  // transfer 2
  EXPECT_EQ(ReadByte(fake_, game_, kPage), 1);  // a read counts only as a transfer
  EXPECT_EQ(fake_.Write(game_, kPage, "\x03", 1).code(), Status::Code::kAccessDenied);  // write 3
  EXPECT_TRUE(fake_.Write(game_, kPage, "\x04", 1).ok());  // every fault is spent
  EXPECT_EQ(fake_.Peek(100, kPage, 1), "\x04");
  EXPECT_EQ(fake_.SuccessfulWrites(), 2u);
}

TEST_F(FakeProcessMemoryTest, EveryTransferFailsUntilCleared) {
  fake_.FailEveryTransfer(Status::Code::kProcessGone);
  EXPECT_EQ(ReadDword(fake_, game_, kPage), -1);
  EXPECT_EQ(WriteDword(fake_, game_, kPage, 9), 0);
  EXPECT_EQ(fake_.Peek(100, kPage, 4), std::string(4, '\0'));
  fake_.ClearFaults();
  EXPECT_EQ(WriteDword(fake_, game_, kPage, 9), 1);
}

TEST_F(FakeProcessMemoryTest, TheLogRecordsEveryTransferWithItsOutcome) {
  fake_.Poke(100, kPage, "\x05");
  EXPECT_TRUE(fake_.log().empty()) << "Poke leaves no trace";
  ReadByte(fake_, game_, kPage);
  WriteBytes(fake_, game_, kPage + 0x1000, "ab");  // unmapped
  WriteBytes(fake_, game_, kPage + 1, "cd");
  ASSERT_EQ(fake_.log().size(), 3u);
  EXPECT_EQ(fake_.log()[0].kind, FakeProcessMemory::TransferKind::kRead);
  EXPECT_EQ(fake_.log()[1].outcome, Status::Code::kFault);
  EXPECT_EQ(fake_.log()[2].address, kPage + 1);
  EXPECT_EQ(fake_.log()[2].bytes, "cd");
  EXPECT_EQ(fake_.SuccessfulWrites(), 1u);
}

TEST_F(FakeProcessMemoryTest, ANewProcessWithAnOldIdIsNotTheOldOne) {
  fake_.EndProcess(100);
  const ProcessIdentity newcomer = fake_.AddProcess("other.exe", 100, 6);
  fake_.Map(100, kPage, 0x1000, PageProtection::kReadWrite);
  EXPECT_EQ(ReadDword(fake_, game_, kPage, 7, true), 7);
  EXPECT_EQ(WriteDword(fake_, game_, kPage, 3), 0);
  EXPECT_EQ(ReadDword(fake_, newcomer, kPage), 0);
  EXPECT_EQ(FindProcessId(fake_, "San12.exe").id, ProcessIdentity::kNone);
}

}  // namespace
}  // namespace tarnwick::testing
