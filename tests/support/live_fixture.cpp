#include "support/live_fixture.hpp"

#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

std::unique_ptr<ProcessMemory> MakeFake(FakeProcessMemory** out) {
  auto fake = std::make_unique<FakeProcessMemory>();
  *out = fake.get();
  return fake;
}

}  // namespace

LiveFixture::LiveFixture() : AppFixture(MakeFake(&fake_)) {}

void LiveFixture::StartGame(const std::string& image) {
  game().AddProcess("San12.exe", kGameId, kGameStart);
  game().Map(kGameId, kImageAddress, image.size(), PageProtection::kReadWrite);
  game().Poke(kGameId, kImageAddress, image);
  // The memory-items sites lie in the game's code.
  game().Map(kGameId, 0x479000, 0x1000, PageProtection::kReadExecute);
  game().Map(kGameId, 0x51E000, 0x2000, PageProtection::kReadExecute);
}

void LiveFixture::Attach() { Run(Command::kAttach); }

std::int32_t LiveFixture::PeekInt32(TargetAddress address) const {
  return Int32At(fake_->Peek(kGameId, address, 4), 0);
}

void LiveFixture::PokeInt32(TargetAddress address, std::int32_t value) {
  fake_->Poke(kGameId, address, WithInt32At(std::string(4, '\0'), 0, value));
}

}  // namespace tarnwick::testing
