/*
 * Builds the ContractTarget that runs the contract suite against FakeProcessMemory. One in-memory
 * model holds a "System" process, the game under kGameId and the test program under kSelfId.
 * SetSelf makes kSelfId the process that id -1 reaches. The target's own Peek, Poke and protection
 * calls go straight to the model for kGameId without any link, so they give the game's own view
 * that the suite checks writes against. ReplaceGame ends the game and starts another under the
 * same id with a later start time, so the suite can exercise id reuse.
 */
#include <cstring>

#include "contract_target.hpp"
#include "support/fake_process_memory.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick::testing {
namespace {

constexpr std::int32_t kGameId = 4242;
constexpr std::uint64_t kGameStart = 133000000000000000;
constexpr std::int32_t kSelfId = 77;
constexpr TargetAddress kSelfPage = 0x10000000;
// The `& ~(kPage - 1)` masks below round down to a page start, which holds only if the fake's page
// size is a power of two.
constexpr TargetAddress kPage = FakeProcessMemory::kPageSize;

class FakeTarget final : public ContractTarget {
 public:
  // The game's pages are laid out one page apart from readWrite: readOnly, noAccess, tail, then
  // gap. StartGame never maps gap, so a transfer running from tail into gap meets an unmapped
  // page.
  FakeTarget() {
    pages_.readWrite = 0x03400000;
    pages_.readOnly = pages_.readWrite + kPage;
    pages_.noAccess = pages_.readWrite + 2 * kPage;
    pages_.tail = pages_.readWrite + 3 * kPage;
    pages_.gap = pages_.readWrite + 4 * kPage;
    pages_.code = 0x00500000;
    // name_ must be set before StartGame, which registers the game under it.
    name_ = Gbk("Ｓ") + "an12-fake.exe";

    // The game sits between two other processes, so FindProcessId has to pick it out by name.
    memory_.AddProcess("System", 4, 1);
    StartGame(kGameStart);
    memory_.AddProcess("Tarnwick.exe", kSelfId, 99);
    memory_.SetSelf(kSelfId);
    memory_.Map(kSelfId, kSelfPage, kPage, PageProtection::kReadWrite);
  }

  const std::string& problem() const override { return problem_; }
  ProcessMemory& memory() override { return memory_; }
  const std::string& gameName() const override { return name_; }
  std::int32_t gameId() const override { return kGameId; }
  const ContractPages& pages() const override { return pages_; }

  // Any unmapped byte in the range gives nullopt, as a game could not read there. A page without
  // access still has a protection, so it peeks normally.
  std::optional<std::string> Peek(TargetAddress address, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      if (!memory_.ProtectionAt(kGameId, address + static_cast<TargetAddress>(i))) {
        return std::nullopt;
      }
    }
    return memory_.Peek(kGameId, address, size);
  }

  // Writes through the model whatever the page's protection, and reports success every time.
  bool Poke(TargetAddress address, std::string_view bytes) override {
    memory_.Poke(kGameId, address, bytes);
    return true;
  }

  std::optional<std::string> Protection(TargetAddress address) override {
    const auto protection = memory_.ProtectionAt(kGameId, address);
    // An unmapped address gives the text "unmapped", not nullopt. nullopt comes only from a
    // protection value outside the four cases.
    if (!protection) return "unmapped";
    switch (*protection) {
      case PageProtection::kReadWrite:
        return "rw";
      case PageProtection::kReadExecute:
        return "rx";
      case PageProtection::kReadOnly:
        return "r";
      case PageProtection::kNoAccess:
        return "none";
    }
    return std::nullopt;
  }

  bool SetProtection(TargetAddress address, std::string_view protection) override {
    // Rounds down to the page start. Only readWrite, readOnly, noAccess and tail may change,
    // because gap is the first page past tail. The code page lies below readWrite and is refused.
    const TargetAddress page = address & ~(kPage - 1);
    if (page < pages_.readWrite || page >= pages_.gap) return false;
    if (protection == "rw") {
      memory_.Map(kGameId, page, kPage, PageProtection::kReadWrite);
    } else if (protection == "r") {
      memory_.Map(kGameId, page, kPage, PageProtection::kReadOnly);
    } else if (protection == "none") {
      memory_.Map(kGameId, page, kPage, PageProtection::kNoAccess);
    } else {
      return false;
    }
    return true;
  }

  bool EndGame() override {
    memory_.EndProcess(kGameId);
    return true;
  }

  bool ReplaceGame() override {
    memory_.EndProcess(kGameId);
    // Pre-increment gives the newcomer a start time one above the last, so its identity differs
    // although its id is the same.
    StartGame(++start_);
    return true;
  }

  TargetAddress selfAddress() const override { return kSelfPage + 0x40; }
  std::string SelfPeek(std::size_t size) const override {
    return memory_.Peek(kSelfId, selfAddress(), size);
  }
  void SelfPoke(std::string_view bytes) override { memory_.Poke(kSelfId, selfAddress(), bytes); }

 private:
  // Adds the game under kGameId, replacing any process that had it, with
  // its pages as at the start.
  void StartGame(std::uint64_t startTime) {
    memory_.AddProcess(name_, kGameId, startTime);
    memory_.Map(kGameId, pages_.readWrite, kPage, PageProtection::kReadWrite);
    memory_.Map(kGameId, pages_.readOnly, kPage, PageProtection::kReadOnly);
    memory_.Map(kGameId, pages_.noAccess, kPage, PageProtection::kNoAccess);
    memory_.Map(kGameId, pages_.tail, kPage, PageProtection::kReadWrite);
    // pages_.code is rounded down to its page start, so it may point anywhere inside the mapped
    // code page.
    memory_.Map(kGameId, pages_.code & ~(kPage - 1), kPage, PageProtection::kReadExecute);
    // Fills all four data pages with byte i*31+7 truncated to char (7, 38, 69, ...), so
    // neighbouring bytes differ and a stray write shows up.
    std::string pattern(4 * kPage, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 31 + 7);
    memory_.Poke(kGameId, pages_.readWrite, pattern);
    // The contract tests expect this fill byte at pages().code after a patch was refused.
    memory_.Poke(kGameId, pages_.code & ~(kPage - 1), std::string(kPage, '\xCC'));
  }

  FakeProcessMemory memory_;
  std::uint64_t start_ = kGameStart;
  std::string name_;
  std::string problem_;
  ContractPages pages_;
};

}  // namespace

std::unique_ptr<ContractTarget> MakeFakeTarget() { return std::make_unique<FakeTarget>(); }

}  // namespace tarnwick::testing
