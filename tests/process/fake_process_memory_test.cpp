// What FakeProcessMemory offers beyond the ProcessMemory contract (which the
// contract suite checks): fault injection, the transfer log, id reuse, the
// counts of links and checks.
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
    link_ = fake_.Link(game_);
  }

  static constexpr TargetAddress kPage = 0x00600000;
  FakeProcessMemory fake_;
  ProcessIdentity game_;
  std::unique_ptr<ProcessLink> link_;
};

TEST_F(FakeProcessMemoryTest, TheNthTransferOrWriteFailsAndMovesNothing) {
  fake_.FailNthTransfer(2);
  fake_.FailNthWrite(3, Status::Code::kAccessDenied);
  EXPECT_TRUE(link_->Write(kPage, "\x01", 1).ok());  // transfer 1, write 1
  EXPECT_EQ(link_->Write(kPage, "\x02", 1).code(), Status::Code::kFault);  // transfer 2
  EXPECT_EQ(ReadByte(*link_, kPage), 1);  // a read counts only as a transfer
  EXPECT_EQ(link_->Write(kPage, "\x03", 1).code(), Status::Code::kAccessDenied);  // write 3
  EXPECT_TRUE(link_->Write(kPage, "\x04", 1).ok());  // every fault is spent
  EXPECT_EQ(fake_.Peek(100, kPage, 1), "\x04");
  EXPECT_EQ(fake_.SuccessfulWrites(), 2u);
}

TEST_F(FakeProcessMemoryTest, EveryTransferFailsUntilCleared) {
  fake_.FailEveryTransfer(Status::Code::kProcessGone);
  EXPECT_EQ(ReadDword(*link_, kPage), -1);
  EXPECT_EQ(WriteDword(*link_, kPage, 9), 0);
  EXPECT_EQ(fake_.Peek(100, kPage, 4), std::string(4, '\0'));
  fake_.ClearFaults();
  EXPECT_EQ(WriteDword(*link_, kPage, 9), 1);
}

TEST_F(FakeProcessMemoryTest, TheLogRecordsEveryTransferWithItsOutcome) {
  fake_.Poke(100, kPage, "\x05");
  EXPECT_TRUE(fake_.log().empty()) << "Poke leaves no trace";
  ReadByte(*link_, kPage);
  WriteBytes(*link_, kPage + 0x1000, "ab");  // unmapped
  WriteBytes(*link_, kPage + 1, "cd");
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
  // Neither the link made before nor one made now for the old identity
  // reaches the newcomer.
  EXPECT_EQ(ReadDword(*link_, kPage, 7, true), 7);
  EXPECT_EQ(WriteDword(*link_, kPage, 3), 0);
  EXPECT_EQ(WriteDword(*fake_.Link(game_), kPage, 3), 0);
  EXPECT_EQ(ReadDword(*fake_.Link(newcomer), kPage), 0);
  EXPECT_EQ(FindProcessId(fake_, "San12.exe").id, ProcessIdentity::kNone);
}

TEST_F(FakeProcessMemoryTest, LinksAndChecksAreCounted) {
  EXPECT_EQ(fake_.linksMade(), 1u);
  EXPECT_EQ(fake_.checksMade(), 0u);
  EXPECT_TRUE(link_->Check().ok());
  ReadByte(*link_, kPage);
  EXPECT_EQ(fake_.checksMade(), 1u);
  EXPECT_EQ(fake_.Link(ProcessIdentity{})->Check().code(), Status::Code::kNoProcess);
  EXPECT_EQ(fake_.linksMade(), 2u);
  EXPECT_EQ(fake_.checksMade(), 2u);
}

}  // namespace
}  // namespace tarnwick::testing
