/*
 * Builds an App over a FakeProcessMemory and keeps a raw pointer to it for scripting the fake. It
 * can start a San12.exe with the parameter image mapped read-write plus two executable code pages,
 * replace that process under the same id, and read or write little-endian 32-bit values in its
 * memory.
 */
#include "support/live_fixture.hpp"

#include "process/game_link.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

// The base class becomes the owner of the fake, while `out` keeps a pointer so the fixture can
// still reach it.
std::unique_ptr<ProcessMemory> MakeFake(FakeProcessMemory** out) {
  auto fake = std::make_unique<FakeProcessMemory>();
  *out = fake.get();
  return fake;
}

}  // namespace

LiveFixture::LiveFixture() : AppFixture(MakeFake(&fake_)) {}

void LiveFixture::StartGame(const std::string& image) { StartGame(image, kGameStart); }

ProcessIdentity LiveFixture::ReplaceGame(const std::string& image) {
  game().EndProcess(kGameId);
  // A start time one later than kGameStart gives the newcomer an identity that differs from the
  // ended game even though the id is the same.
  StartGame(image, kGameStart + 1);
  return {kGameId, kGameStart + 1};
}

void LiveFixture::StartGame(const std::string& image, std::uint64_t startTime) {
  game().AddProcess("San12.exe", kGameId, startTime);
  game().Map(kGameId, kImageAddress, image.size(), PageProtection::kReadWrite);
  game().Poke(kGameId, kImageAddress, image);
  // The memory-items sites lie in the game's code.
  game().Map(kGameId, 0x479000, 0x1000, PageProtection::kReadExecute);
  game().Map(kGameId, 0x51E000, 0x2000, PageProtection::kReadExecute);
}

void LiveFixture::Attach() { Run(Command::kAttach); }

ProcessLink& LiveFixture::link() { return GameLink(app); }

std::int32_t LiveFixture::PeekInt32(TargetAddress address) const {
  return Int32At(fake_->Peek(kGameId, address, 4), 0);
}

void LiveFixture::PokeInt32(TargetAddress address, std::int32_t value) {
  fake_->Poke(kGameId, address, WithInt32At(std::string(4, '\0'), 0, value));
}

}  // namespace tarnwick::testing
