#include <cstring>

#include "contract_target.hpp"
#include "own_low_page.hpp"
#include "support/renamed_standin.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick::testing {
namespace {

class PlatformTarget final : public ContractTarget {
 public:
  // The name begins with the two-byte GBK letter that the contract suite checks for at the front
  // of gameName().
  PlatformTarget() : game_(Gbk("Ｓ") + "an12-") {
    problem_ = game_.problem();
    // On any early return pages_ keeps its defaults; SetUp stops on the problem first.
    if (!problem_.empty()) return;
    if (!self_.ok()) {
      problem_ = "cannot allocate a page of this program below 4 GiB";
      return;
    }
    const auto addresses = game_.process().Addresses();
    if (!addresses) {
      problem_ = game_.process().error();
      return;
    }
    pages_.readWrite = addresses->readWrite;
    pages_.readOnly = addresses->readOnly;
    pages_.noAccess = addresses->noAccess;
    pages_.tail = addresses->tail;
    pages_.gap = addresses->gap;
    pages_.code = addresses->code;
  }

  const std::string& problem() const override { return problem_; }
  // The only part under test; every other method bypasses it.
  ProcessMemory& memory() override { return *memory_; }
  const std::string& gameName() const override { return game_.name(); }
  std::int32_t gameId() const override { return game_.process().id(); }
  const ContractPages& pages() const override { return pages_; }

  std::optional<std::string> Peek(TargetAddress address, std::size_t size) override {
    return game_.process().Peek(address, size);
  }
  bool Poke(TargetAddress address, std::string_view bytes) override {
    return game_.process().Poke(address, bytes);
  }
  std::optional<std::string> Protection(TargetAddress address) override {
    return game_.process().Protection(address);
  }
  bool SetProtection(TargetAddress address, std::string_view protection) override {
    return game_.process().SetProtection(address, protection);
  }
  bool EndGame() override { return game_.process().Exit(); }
  bool ReplaceGame() override { return game_.Restart(); }

  // The same 0x40 offset into the low page that the fake uses for its own self page.
  TargetAddress selfAddress() const override { return self_.address() + 0x40; }
  std::string SelfPeek(std::size_t size) const override {
    // Reads this program's memory directly rather than through a link, so writes through id -1 are
    // checked independently.
    return std::string(reinterpret_cast<const char*>(self_.data() + 0x40), size);
  }
  void SelfPoke(std::string_view bytes) override {
    std::memcpy(self_.data() + 0x40, bytes.data(), bytes.size());
  }

 private:
  RenamedStandin game_;
  OwnLowPage self_;
  std::unique_ptr<ProcessMemory> memory_ = CreatePlatformProcessMemory();
  std::string problem_;
  ContractPages pages_;
};

}  // namespace

// Factory for the Platform instantiation of the contract suite.
std::unique_ptr<ContractTarget> MakePlatformTarget() { return std::make_unique<PlatformTarget>(); }

}  // namespace tarnwick::testing
