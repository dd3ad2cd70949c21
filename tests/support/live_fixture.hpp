// A fixture for live-mode handler tests: an App whose game is a
// FakeProcessMemory holding the game's memory at its fixed addresses.
#pragma once

#include <cstdint>
#include <string>

#include "support/app_fixture.hpp"
#include "support/fake_process_memory.hpp"

namespace tarnwick::testing {

class LiveFixture : public AppFixture {
 protected:
  static constexpr std::int32_t kGameId = 4242;
  static constexpr std::uint64_t kGameStart = 777;
  static constexpr TargetAddress kImageAddress = 0x035F9BD4;  // byte 0 of the file image
  static constexpr TargetAddress kAnchor = 0x035F9BF0;        // single 6

  LiveFixture();

  FakeProcessMemory& game() { return *fake_; }
  // The App's link to the game: after Attach, to the one StartGame started.
  ProcessLink& link();

  // Starts a game named "San12.exe" whose memory holds `image` (a whole
  // AdjustParam.dat) at the file image's address, and the memory-items sites
  // on code pages.
  void StartGame(const std::string& image);
  // Ends that game and starts another process named "San12.exe" under its
  // id, as a system that reuses ids may, with the same memory as StartGame
  // gives it. Returns the newcomer's identity.
  ProcessIdentity ReplaceGame(const std::string& image);
  // Attaches to it.
  void Attach();

  std::int32_t PeekInt32(TargetAddress address) const;
  void PokeInt32(TargetAddress address, std::int32_t value);

 private:
  void StartGame(const std::string& image, std::uint64_t startTime);

  FakeProcessMemory* fake_;
};

}  // namespace tarnwick::testing
