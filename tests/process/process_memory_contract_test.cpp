// The contract of ProcessMemory, its links and the primitives on top of
// them, run against every ProcessMemory: the fake, and the platform's own
// against the stand-in game as a second process. Every write is checked
// through the target's Peek, which asks the game itself, never through the
// memory under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "contract_target.hpp"
#include "process/primitives.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick::testing {
namespace {

// name labels the parameter in output and in test names; make builds a fresh target for each test.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<ContractTarget>()> make;
};

// gtest finds this overload, so a failing case prints the backend's name instead of raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class ProcessMemoryContract : public ::testing::TestWithParam<Backend> {
 protected:
  // ASSERT failures here stop the test before its body runs. The game must be found by name, with
  // the same id the target reports, before a link is made.
  void SetUp() override {
    target_ = GetParam().make();
    ASSERT_TRUE(target_->problem().empty()) << target_->problem();
    game_ = FindProcessId(memory(), target_->gameName());
    ASSERT_EQ(game_.id, target_->gameId()) << "the game was not found by its own name";
    // The link carries the identity found, start time included, so once the game is ended or
    // replaced it must refuse the process now holding that id.
    link_ = memory().Link(game_);
  }

  ProcessMemory& memory() { return target_->memory(); }
  // The link to the game, made once the game was found.
  ProcessLink& link() { return *link_; }
  const ContractPages& pages() const { return target_->pages(); }

  // The game's own view of its memory; "" (and a failure) if unreachable.
  std::string Peek(TargetAddress address, std::size_t size) {
    // A missing view records a non-fatal failure. The "" it returns also makes any comparison
    // fail.
    const auto bytes = target_->Peek(address, size);
    EXPECT_TRUE(bytes.has_value()) << "the game cannot peek at " << std::hex << address;
    return bytes.value_or("");
  }

  void Poke(TargetAddress address, std::string_view bytes) {
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(target_->Poke(address, bytes)) << "the game cannot poke at " << std::hex << address;
  }

  std::unique_ptr<ContractTarget> target_;
  ProcessIdentity game_;
  std::unique_ptr<ProcessLink> link_;
};

TEST_P(ProcessMemoryContract, FindsTheGameIgnoringTheCaseOfAsciiLettersOnly) {
  const std::string& name = target_->gameName();
  const std::string fullWidthS = Gbk("Ｓ");
  ASSERT_EQ(name.substr(0, 2), fullWidthS);
  const std::string rest = name.substr(2);  // "an12-<number>.exe"
  std::string upperRest = rest;
  // Only ASCII letters are uppercased; the two leading GBK bytes stay as they are.
  for (char& c : upperRest) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  struct Case {
    std::string wanted;
    bool found;
  };
  // A match needs the whole name with only ASCII letter case free. Prefixes, a trailing space, the
  // empty name and the other full-width case all miss.
  const Case cases[] = {
      {name, true},
      {fullWidthS + upperRest, true},
      {fullWidthS + "aN" + rest.substr(2), true},
      // A full-width letter in the other case is another character.
      {Gbk("ｓ") + rest, false},
      // The ASCII letter is not the full-width one.
      {"S" + rest, false},
      {name.substr(0, name.size() - 1), false},
      {name + " ", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const ProcessIdentity found = FindProcessId(memory(), c.wanted);
    if (c.found) {
      EXPECT_EQ(found.id, target_->gameId()) << "wanted: " << c.wanted;
      // The start time must match too, so the match is the very process SetUp found.
      EXPECT_EQ(found.startTime, game_.startTime) << "wanted: " << c.wanted;
    } else {
      EXPECT_EQ(found.id, ProcessIdentity::kNone) << "wanted: " << c.wanted;
    }
  }
}

// The prefixed name differs from every running name in the test, so the lookup gives kNone.
TEST_P(ProcessMemoryContract, AnAbsentNameGivesIdZeroAndIdZeroReachesNothing) {
  const ProcessIdentity none =
      FindProcessId(memory(), "Tarnwick-absent-" + target_->gameName());
  EXPECT_EQ(none.id, ProcessIdentity::kNone);

  const TargetAddress at = pages().readWrite;
  const std::string before = Peek(at, 4);
  // A link for id 0 reports kNoProcess, not kProcessGone. The helpers give their failure values:
  // -1 for wider reads, 0 for bytes and writes.
  const std::unique_ptr<ProcessLink> nothing = memory().Link(none);
  EXPECT_EQ(nothing->Check().code(), Status::Code::kNoProcess);
  unsigned char buffer[4];
  EXPECT_EQ(nothing->Read(at, buffer, 4).code(), Status::Code::kNoProcess);
  EXPECT_EQ(ReadDword(*nothing, at), -1);
  EXPECT_EQ(ReadWord(*nothing, at), -1);
  // ReadByte's failure value is 0, not the -1 of wider reads.
  EXPECT_EQ(ReadByte(*nothing, at), 0);
  const Status write = nothing->Write(at, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(write.code(), Status::Code::kNoProcess);
  EXPECT_FALSE(write.reason().empty());
  EXPECT_EQ(WriteDword(*nothing, at, 0x01020304), 0);
  EXPECT_EQ(Peek(at, 4), before);
}

TEST_P(ProcessMemoryContract, ProcessIdMinusOneIsTheProgramItself) {
  // Start time 0 with id -1 reaches this program's own memory.
  const std::unique_ptr<ProcessLink> self = memory().Link({ProcessIdentity::kSelf, 0});
  EXPECT_TRUE(self->Check().ok());
  target_->SelfPoke(HexBytes("78 56 34 12 AA BB"));
  EXPECT_EQ(ReadDword(*self, target_->selfAddress()), 0x12345678);

  // -2 lands as FE FF FF FF in little-endian order, replacing AA BB and the two bytes after them.
  EXPECT_EQ(WriteDword(*self, target_->selfAddress() + 4, -2), 1);
  EXPECT_EQ(target_->SelfPeek(8), HexBytes("78 56 34 12 FE FF FF FF"));
  // The game's memory at the same address is not touched.
  const std::string gameBytes = Peek(pages().readWrite, 8);
  EXPECT_EQ(WriteBytes(*self, target_->selfAddress(), HexBytes("01 02")), 1);
  EXPECT_EQ(target_->SelfPeek(2), HexBytes("01 02"));
  EXPECT_EQ(Peek(pages().readWrite, 8), gameBytes);
}

TEST_P(ProcessMemoryContract, ReadsLittleEndianValuesWithTheirSigns) {
  enum Width { kByte, kWord, kDword };
  struct Case {
    const char* bytes;
    Width width;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"FF FF", kWord, -1},
      {"00 80", kWord, -32768},
      {"34 12", kWord, 4660},
      {"FF 7F", kWord, 32767},
      {"FF", kByte, 255},
      {"7F", kByte, 127},
      {"78 56 34 12", kDword, 0x12345678},
      {"FF FF FF FF", kDword, -1},
      {"00 00 00 80", kDword, INT32_MIN},
  };
  // An odd address, so the reads must not depend on alignment.
  const TargetAddress at = pages().readWrite + 0x101;  // not aligned on purpose
  for (const Case& c : cases) {
    Poke(at, HexBytes(c.bytes));
    std::int32_t got = 0;
    switch (c.width) {
      case kByte:
        // 9 is the fallback; a successful read ignores it. FF read as a byte gives 255, while FF
        // FF as a word gives -1.
        got = ReadByte(link(), at, 9);
        break;
      case kWord:
        got = ReadWord(link(), at, 9, true);
        break;
      case kDword:
        got = ReadDword(link(), at, 9, true);
        break;
    }
    EXPECT_EQ(got, c.expected) << "bytes: " << c.bytes;
  }
}

TEST_P(ProcessMemoryContract, FailedReadsGiveMinusOneOrTheFallback) {
  struct Case {
    const char* what;
    TargetAddress address;
  };
  const Case cases[] = {
      {"unmapped page", pages().gap},
      {"page without access", pages().noAccess},
  };
  // Both cases report kFault with a reason. Word and dword reads return the fallback only when the
  // fourth argument is true, and -1 otherwise. ReadByte returns its fallback without a flag, 0 by
  // default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned char buffer[4];
    const Status read = link().Read(c.address, buffer, 1);
    EXPECT_EQ(read.code(), Status::Code::kFault);
    EXPECT_FALSE(read.reason().empty());
    EXPECT_EQ(ReadDword(link(), c.address), -1);
    EXPECT_EQ(ReadDword(link(), c.address, 7, true), 7);
    EXPECT_EQ(ReadDword(link(), c.address, 7, false), -1);
    EXPECT_EQ(ReadWord(link(), c.address, -2, true), -2);
    EXPECT_EQ(ReadWord(link(), c.address, -2, false), -1);
    EXPECT_EQ(ReadByte(link(), c.address), 0);
    EXPECT_EQ(ReadByte(link(), c.address, 200), 200);
  }
}

TEST_P(ProcessMemoryContract, AReadCrossingIntoAnUnmappedPageFailsWhole) {
  const TargetAddress gap = pages().gap;
  // Only the last two bytes before gap are mapped. A word there reads, but any read reaching one
  // byte into gap fails whole.
  Poke(gap - 2, HexBytes("34 12"));
  ASSERT_EQ(ReadWord(link(), gap - 2), 4660);  // the mapped part alone reads
  unsigned char buffer[4];
  EXPECT_EQ(link().Read(gap - 2, buffer, 4).code(), Status::Code::kFault);
  EXPECT_EQ(ReadDword(link(), gap - 2), -1);
  EXPECT_EQ(ReadWord(link(), gap - 1), -1);
}

TEST_P(ProcessMemoryContract, WritesTheWholeStringOrItsLeadingBytes) {
  const TargetAddress at = pages().readWrite + 0x200;
  // Zeroed first, so each case's four bytes afterwards are known. The cases use offsets 0, 4, 8
  // and 12 and never overlap.
  Poke(at, HexBytes("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
  struct Case {
    TargetAddress offset;
    const char* bytes;
    std::int32_t length;
    std::int32_t result;
    const char* after;  // the 4 bytes at the offset afterwards
  };
  // Length 0 writes the whole string. 2 and 3 write that many leading bytes, e.g. 44 55 of "44 55
  // 66". A length past the string, or negative, writes nothing and returns 0.
  const Case cases[] = {
      {0, "11 22 33", 0, 1, "11 22 33 00"},
      {4, "44 55 66", 2, 1, "44 55 00 00"},
      {8, "77 88 99", 3, 1, "77 88 99 00"},
      // Lengths outside the string write nothing.
      {12, "AA BB", 3, 0, "00 00 00 00"},
      {12, "AA BB", -1, 0, "00 00 00 00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteBytes(link(), at + c.offset, HexBytes(c.bytes), c.length), c.result)
        << "bytes " << c.bytes << ", length " << c.length;
    EXPECT_EQ(Peek(at + c.offset, 4), HexBytes(c.after))
        << "bytes " << c.bytes << ", length " << c.length;
  }
  EXPECT_EQ(WriteDword(link(), at, 0x12345678), 1);
  EXPECT_EQ(WriteDword(link(), at + 4, -2), 1);
  EXPECT_EQ(Peek(at, 8), HexBytes("78 56 34 12 FE FF FF FF"));
}

TEST_P(ProcessMemoryContract, WritingNoBytesSucceedsAndChangesNothing) {
  const TargetAddress at = pages().readWrite;
  const std::string before = Peek(at, 4);
  EXPECT_TRUE(link().Write(at, "", 0).ok());
  // A zero-length write still counts as success, returning 1.
  EXPECT_EQ(WriteBytes(link(), at, ""), 1);
  EXPECT_EQ(Peek(at, 4), before);
}

TEST_P(ProcessMemoryContract, WritesThatReachAnUnwritableByteFailWholeAndChangeNothing) {
  struct Case {
    const char* what;
    TargetAddress address;
    std::size_t visible;  // how many of the 4 bytes the game can peek at
  };
  // gap - 2 has only two mapped bytes, so only those two can be compared. Each failing write
  // leaves even its writable leading bytes unchanged.
  const Case cases[] = {
      {"read-only page", pages().readOnly, 4},
      {"page without access", pages().noAccess, 4},
      {"from a read-write page into a read-only one", pages().readOnly - 2, 4},
      {"from a read-write page into an unmapped one", pages().gap - 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Peek(c.address, c.visible);
    const Status write = link().Write(c.address, "\x11\x22\x33\x44", 4);
    EXPECT_EQ(write.code(), Status::Code::kFault);
    EXPECT_FALSE(write.reason().empty());
    EXPECT_EQ(WriteDword(link(), c.address, 0x01020304), 0);
    EXPECT_EQ(WriteBytes(link(), c.address, HexBytes("AA BB CC DD")), 0);
    EXPECT_EQ(Peek(c.address, c.visible), before);
  }
  // The refused writes must not have changed the pages' protections either.
  EXPECT_EQ(target_->Protection(pages().readOnly), "r");
  EXPECT_EQ(target_->Protection(pages().noAccess), "none");
}

TEST_P(ProcessMemoryContract, ACodePageIsPatchedAndStaysCode) {
  const TargetAddress at = pages().code;
  ASSERT_EQ(target_->Protection(at), "rx");
  // The page stays rx around the patch. The sixth byte is never written and keeps its earlier
  // content.
  EXPECT_EQ(WriteDword(link(), at, 0x0BADC0DE), 1);
  EXPECT_EQ(WriteBytes(link(), at + 4, HexBytes("4D")), 1);
  EXPECT_EQ(Peek(at, 6), HexBytes("DE C0 AD 0B 4D CC"));
  EXPECT_EQ(target_->Protection(at), "rx");
  EXPECT_EQ(ReadDword(link(), at), 0x0BADC0DE);
}

TEST_P(ProcessMemoryContract, AGameThatHasEndedIsGoneForEveryOperation) {
  unsigned char buffer[4];
  ASSERT_TRUE(link().Check().ok());
  ASSERT_TRUE(link().Read(pages().readWrite, buffer, 4).ok());
  // After the game ends, every operation of the old link reports kProcessGone rather than
  // kNoProcess. ReadByte returns its fallback 5.
  ASSERT_TRUE(target_->EndGame());
  EXPECT_EQ(link().Check().code(), Status::Code::kProcessGone);
  const Status read = link().Read(pages().readWrite, buffer, 4);
  EXPECT_EQ(read.code(), Status::Code::kProcessGone);
  EXPECT_FALSE(read.reason().empty());
  EXPECT_EQ(link().Write(pages().readWrite, buffer, 4).code(), Status::Code::kProcessGone);
  EXPECT_EQ(ReadDword(link(), pages().readWrite), -1);
  EXPECT_EQ(ReadByte(link(), pages().readWrite, 5), 5);
  EXPECT_EQ(WriteDword(link(), pages().readWrite, 1), 0);
  EXPECT_EQ(WriteBytes(link(), pages().code, HexBytes("90")), 0);
  // Linked only now, the ended game is just as gone.
  const std::unique_ptr<ProcessLink> late = memory().Link(game_);
  EXPECT_EQ(late->Check().code(), Status::Code::kProcessGone);
  EXPECT_EQ(late->Read(pages().readWrite, buffer, 4).code(), Status::Code::kProcessGone);
  // The ended game can no longer be found by name.
  EXPECT_EQ(FindProcessId(memory(), target_->gameName()).id, ProcessIdentity::kNone);
}

TEST_P(ProcessMemoryContract, AnIdThatNowNamesAnotherProcessFailsAndTouchesNothing) {
  // The game's id with another start time stands for a process that got the
  // id after the game ended.
  ASSERT_NE(game_.startTime, 0u) << "the game must be found with its start time";
  // Start time + 1 names the same id but a different process, so nothing may pass through this
  // link.
  const std::unique_ptr<ProcessLink> other = memory().Link({game_.id, game_.startTime + 1});
  const TargetAddress at = pages().readWrite + 0x300;
  Poke(at, HexBytes("34 12 00 00"));

  EXPECT_EQ(other->Check().code(), Status::Code::kProcessGone);
  unsigned char buffer[4];
  EXPECT_EQ(other->Read(at, buffer, 4).code(), Status::Code::kProcessGone);
  EXPECT_EQ(ReadDword(*other, at), -1);
  EXPECT_EQ(other->Write(at, "\x01\x02\x03\x04", 4).code(), Status::Code::kProcessGone);
  EXPECT_EQ(WriteDword(*other, at, 7), 0);
  EXPECT_EQ(WriteBytes(*other, pages().code, HexBytes("90")), 0);
  EXPECT_EQ(Peek(at, 4), HexBytes("34 12 00 00"));
  EXPECT_EQ(Peek(pages().code, 1), HexBytes("CC"));

  // The right identity, and the id alone with the start time unchecked, reach it.
  EXPECT_EQ(ReadDword(link(), at), 0x1234);
  // A start time of 0 skips the start-time check, so the bare id reaches the game.
  EXPECT_EQ(ReadDword(*memory().Link({game_.id, 0}), at), 0x1234);
}

TEST_P(ProcessMemoryContract, ALinkNeverReachesTheProcessThatTookItsGamesPlace) {
  const TargetAddress at = pages().readWrite + 0x340;
  // The link has already made a successful transfer before the game is replaced, so a link that
  // was in use must also stop working.
  ASSERT_EQ(WriteDword(link(), at, 0x1111), 1);
  ASSERT_TRUE(target_->ReplaceGame());
  // Pokes the newcomer directly, so any stray write through the old link would show in the Peeks
  // below.
  Poke(at, HexBytes("22 22 00 00"));

  // Every operation of the old link fails, and none touches the newcomer,
  // which the fake has given the old game's id.
  EXPECT_EQ(link().Check().code(), Status::Code::kProcessGone);
  unsigned char buffer[4];
  EXPECT_EQ(link().Read(at, buffer, 4).code(), Status::Code::kProcessGone);
  EXPECT_EQ(link().Write(at, "\x01\x02\x03\x04", 4).code(), Status::Code::kProcessGone);
  EXPECT_EQ(WriteDword(link(), pages().readWrite, 7), 0);
  EXPECT_EQ(WriteBytes(link(), pages().code, HexBytes("90")), 0);
  EXPECT_EQ(Peek(at, 4), HexBytes("22 22 00 00"));
  EXPECT_EQ(Peek(pages().code, 1), HexBytes("CC"));
  // Nor does a link made now for the old identity.
  EXPECT_EQ(WriteDword(*memory().Link(game_), at, 7), 0);
  EXPECT_EQ(Peek(at, 4), HexBytes("22 22 00 00"));

  // Found anew, the newcomer is reached through a link of its own.
  const ProcessIdentity newcomer = FindProcessId(memory(), target_->gameName());
  ASSERT_EQ(newcomer.id, target_->gameId());
  const std::unique_ptr<ProcessLink> relinked = memory().Link(newcomer);
  EXPECT_TRUE(relinked->Check().ok());
  EXPECT_EQ(ReadDword(*relinked, at), 0x2222);
  EXPECT_EQ(WriteDword(*relinked, at, 0x3333), 1);
  EXPECT_EQ(Peek(at, 4), HexBytes("33 33 00 00"));
}

TEST_P(ProcessMemoryContract, ALinkFollowsPagesThatBecomeReachableAfterItsFirstTransfers) {
  // The link has met the read-only page and the page without access...
  ASSERT_EQ(WriteDword(link(), pages().readOnly, 1), 0);
  ASSERT_EQ(ReadDword(link(), pages().noAccess, 9, true), 9);
  ASSERT_EQ(WriteDword(link(), pages().readWrite, 1), 1);
  // ...which the game then opens up.
  ASSERT_TRUE(target_->SetProtection(pages().readOnly, "rw"));
  ASSERT_TRUE(target_->SetProtection(pages().noAccess, "r"));
  EXPECT_EQ(WriteDword(link(), pages().readOnly + 8, 0x0A0B0C0D), 1);
  EXPECT_EQ(Peek(pages().readOnly + 8, 4), HexBytes("0D 0C 0B 0A"));
  Poke(pages().noAccess + 4, HexBytes("34 12"));
  EXPECT_EQ(ReadWord(link(), pages().noAccess + 4, -9, true), 0x1234);
}

// Two instantiations give each test a Fake and a Platform run, named after Backend::name.
INSTANTIATE_TEST_SUITE_P(Fake, ProcessMemoryContract,
                         ::testing::Values(Backend{"Fake", MakeFakeTarget}),
                         [](const auto& info) { return std::string(info.param.name); });
// A platform run fails in SetUp whenever the target's constructor recorded a problem.
INSTANTIATE_TEST_SUITE_P(Platform, ProcessMemoryContract,
                         ::testing::Values(Backend{"Platform", MakePlatformTarget}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick::testing
