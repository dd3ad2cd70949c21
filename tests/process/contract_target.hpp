// What the process-memory contract suite needs from each ProcessMemory it
// runs against: the memory under test, a game process to use it on, and a
// way to see and set that game's memory that bypasses the memory under test.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "process/process_memory.hpp"

namespace tarnwick::testing {

// Addresses of the game's test pages.
struct ContractPages {
  TargetAddress readWrite = 0;  // a read-write page, followed by `readOnly`
  TargetAddress readOnly = 0;   // a read-only page
  TargetAddress noAccess = 0;   // a page without access
  TargetAddress tail = 0;       // a read-write page followed by `gap`
  TargetAddress gap = 0;        // an unmapped page
  TargetAddress code = 0;       // a spot on an executable, non-writable page
};

class ContractTarget {
 public:
  virtual ~ContractTarget() = default;

  // Empty when the target is ready for a test; else why it is not.
  virtual const std::string& problem() const = 0;

  virtual ProcessMemory& memory() = 0;

  // The name the game runs under, in GBK: the full-width letter "Ｓ" followed
  // by ASCII text, unique to this target.
  virtual const std::string& gameName() const = 0;
  // The game's id as the target knows it without asking memory().
  virtual std::int32_t gameId() const = 0;
  virtual const ContractPages& pages() const = 0;

  // The game's memory as the game itself sees it, whatever the protection;
  // nullopt when it cannot be reached.
  virtual std::optional<std::string> Peek(TargetAddress address, std::size_t size) = 0;
  // Sets the game's memory from its own side; false if it cannot.
  virtual bool Poke(TargetAddress address, std::string_view bytes) = 0;
  // The protection of the game's page at `address`: "rw", "rx", "r", "none"
  // or "unmapped".
  virtual std::optional<std::string> Protection(TargetAddress address) = 0;

  // Gives the test page holding `address` (readWrite, readOnly, noAccess or
  // tail) the protection "rw", "r" or "none" from the game's own side;
  // false if it cannot.
  virtual bool SetProtection(TargetAddress address, std::string_view protection) = 0;

  // Ends the game; returns once it has ended. False if it could not.
  virtual bool EndGame() = 0;

  // Ends the game and starts another process under the game's name, with the
  // game's pages as they were at the start; gameId() and the other
  // operations then concern the new one. The fake gives it the ended game's
  // id, as a system does that reuses ids; a system need not. False if it
  // could not.
  virtual bool ReplaceGame() = 0;

  // A read-write spot of at least 16 bytes in the memory that process id -1
  // reaches, and direct access to it.
  virtual TargetAddress selfAddress() const = 0;
  virtual std::string SelfPeek(std::size_t size) const = 0;
  virtual void SelfPoke(std::string_view bytes) = 0;
};

// FakeProcessMemory with a game whose pages mirror the stand-in's.
std::unique_ptr<ContractTarget> MakeFakeTarget();
// The platform's ProcessMemory with the stand-in game as a second process.
std::unique_ptr<ContractTarget> MakePlatformTarget();

}  // namespace tarnwick::testing
