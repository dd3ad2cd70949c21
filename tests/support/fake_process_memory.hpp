// FakeProcessMemory: a ProcessMemory over made-up processes, for tests of
// the handlers. It keeps the contract of the platform ones (the shared
// contract suite in tests/process runs against it too): pages with
// protections, writes that follow Windows' rules, identities with start
// times, processes that end, links bound to one process. On top it injects
// faults and logs every transfer, so a test can make the Nth write fail or
// assert that nothing was written, and counts the links made and the
// checks asked of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/process_memory.hpp"

namespace tarnwick::testing {

enum class PageProtection {
  kReadWrite,    // written as is
  kReadExecute,  // code: readable, and patched by Write as Windows does
  kReadOnly,     // readable; Write refuses it
  kNoAccess,     // neither read nor written
};

class FakeProcessMemory final : public ProcessMemory {
 public:
  static constexpr TargetAddress kPageSize = 0x1000;

  enum class TransferKind { kRead, kWrite };

  // One Read or Write of a link, as made and as answered.
  struct Transfer {
    TransferKind kind = TransferKind::kRead;
    ProcessIdentity process;  // the one the link was made for
    TargetAddress address = 0;
    std::size_t size = 0;
    std::string bytes;  // for a write, the bytes offered
    Status::Code outcome = Status::Code::kOk;
  };

  // Adds a running process named `name` (GBK) with `id` > 0 and `startTime`,
  // with no pages; it replaces any process that had `id` before, as a new
  // process that got an old one's id (links to the old one never reach it).
  // Returns its identity.
  ProcessIdentity AddProcess(std::string_view name, std::int32_t id, std::uint64_t startTime);

  // Process id -1 (the program itself) then means process `id`.
  // REQUIRES: `id` was added.
  void SetSelf(std::int32_t id);

  // Ends process `id`: FindProcess passes it over and every transfer to it
  // fails with kProcessGone. Its pages stay for Peek.
  void EndProcess(std::int32_t id);

  // Maps the whole pages that cover [address, address + size) in process
  // `id`, filled with zeros, with `protection`; pages already mapped keep
  // their bytes and take the new protection. REQUIRES: `id` was added.
  void Map(std::int32_t id, TargetAddress address, std::size_t size, PageProtection protection);
  // Unmaps the whole pages that cover the range.
  void Unmap(std::int32_t id, TargetAddress address, std::size_t size);

  // Test setup and checks, bypassing protections and fault injection and
  // leaving no trace in the log. REQUIRES: every byte is mapped.
  void Poke(std::int32_t id, TargetAddress address, std::string_view bytes);
  std::string Peek(std::int32_t id, TargetAddress address, std::size_t size) const;
  // The protection of the page holding `address`; nullopt when unmapped.
  std::optional<PageProtection> ProtectionAt(std::int32_t id, TargetAddress address) const;

  // Fault injection. The `n`th transfer from now (1 = the next one), or the
  // `n`th write from now, fails with `error` and moves nothing. Each call
  // arms one more fault.
  void FailNthTransfer(int n, Status::Code error = Status::Code::kFault);
  void FailNthWrite(int n, Status::Code error = Status::Code::kFault);
  // Process `id` ends right after the `n`th successful write from now, as a
  // game that exits between two writes: later transfers fail with
  // kProcessGone.
  void EndProcessAfterNthWrite(std::int32_t id, int n);
  // Process `id` ends right before the `n`th read from now, as a game that
  // exits in the middle of a repair tick: that read and later transfers fail
  // with kProcessGone.
  void EndProcessAtNthRead(std::int32_t id, int n);
  // Every transfer fails with `error` until ClearFaults().
  void FailEveryTransfer(Status::Code error = Status::Code::kFault);
  void ClearFaults();

  // Every transfer since the start or the last ClearLog(), in order.
  const std::vector<Transfer>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The number of writes in the log that succeeded.
  std::size_t SuccessfulWrites() const;
  // How many links have been made, and how many times ProcessLink::Check was
  // called on any of them, since the start.
  std::size_t linksMade() const { return linksMade_; }
  std::size_t checksMade() const { return checksMade_; }

  ProcessIdentity FindProcess(std::string_view name) override;
  std::vector<ProcessIdentity> FindProcesses(std::string_view name) override;
  std::unique_ptr<ProcessLink> Link(const ProcessIdentity& process) override;

 private:
  class FakeLink;

  struct Page {
    PageProtection protection = PageProtection::kReadWrite;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kPageSize, 0);
  };
  struct Process {
    std::uint64_t serial = 0;  // tells this process from any other that had its id
    std::string name;
    std::int32_t id = 0;
    std::uint64_t startTime = 0;
    bool ended = false;
    std::map<TargetAddress, Page> pages;  // by page address
  };
  struct Fault {
    bool writesOnly = false;
    int countdown = 0;
    Status::Code error = Status::Code::kFault;
  };

  Process* Find(std::int32_t id);
  const Process* Find(std::int32_t id) const;
  // The process `identity` names now, or the failure to report.
  Status Resolve(const ProcessIdentity& identity, Process** process);
  // The process with `serial` if it still runs, or the failure to report.
  Status Bound(std::uint64_t serial, Process** process);
  // The transfers of a link bound to the process with `serial`, or failing
  // with `failure` when the link could not be made.
  Status LinkedRead(const ProcessIdentity& identity, const Status& failure, std::uint64_t serial,
                    TargetAddress address, void* buffer, std::size_t size);
  Status LinkedWrite(const ProcessIdentity& identity, const Status& failure, std::uint64_t serial,
                     TargetAddress address, const void* buffer, std::size_t size);
  Status LinkedCheck(const Status& failure, std::uint64_t serial);
  // The fault armed for this transfer, if any; counts the transfer.
  std::optional<Status::Code> TakeFault(TransferKind kind);
  // True if every byte of the range lies on a page whose protection `allows`.
  bool Accessible(const Process& process, TargetAddress address, std::size_t size,
                  bool (*allows)(PageProtection)) const;

  std::vector<Process> processes_;  // in the order FindProcess sees them
  std::uint64_t nextSerial_ = 1;
  std::size_t linksMade_ = 0;
  std::size_t checksMade_ = 0;
  std::int32_t self_ = 0;
  std::vector<Fault> faults_;
  std::optional<Status::Code> failEvery_;
  std::int32_t endingId_ = 0;
  int writesBeforeEnding_ = 0;
  std::int32_t readEndingId_ = 0;
  int readsBeforeEnding_ = 0;
  std::vector<Transfer> log_;
};

}  // namespace tarnwick::testing
