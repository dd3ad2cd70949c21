/*
 * Simulates process memory for tests: made-up processes hold maps of 4 KiB pages, each with a
 * protection and zero-filled bytes. Links made by Link resolve an identity once, remember the
 * process by serial, and route Read, Write and Check back to LinkedRead, LinkedWrite and
 * LinkedCheck. Those consult armed faults first, then the link's own failure, then whether the
 * bound process still runs, and then the page protections. They log every transfer. Poke, Peek and
 * ProtectionAt work on the pages directly, with no faults and no log.
 */
#include "support/fake_process_memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/gbk_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::testing {
namespace {

// Clears the offset bits, so an address maps to the start of its page: 0x2345 becomes 0x2000.
constexpr TargetAddress kPageMask = ~(FakeProcessMemory::kPageSize - 1);

// Builds the Status that a fake transfer reports for `code`. A code that no path here produces
// fails the running test but still returns a fault.
Status Failure(Status::Code code) {
  switch (code) {
    case Status::Code::kNoProcess:
      return NoProcessStatus();
    case Status::Code::kProcessGone:
      return ProcessGoneStatus();
    case Status::Code::kAccessDenied:
      return Status::AccessDenied(FormatText(TextId::kReasonAccessDeniedLinux, {"tarnwick"}));
    case Status::Code::kFault:
      return Status::Fault("fake: a page of the range cannot be reached");
    default:
      ADD_FAILURE() << "a fake transfer cannot fail with code " << static_cast<int>(code);
      return Status::Fault("fake: unexpected failure");
  }
}

bool Readable(PageProtection p) { return p != PageProtection::kNoAccess; }
// Read-execute pages count as writable, so writes can patch code pages.
bool Writable(PageProtection p) {
  return p == PageProtection::kReadWrite || p == PageProtection::kReadExecute;
}

// Calls `visit(pageAddress, offsetInPage, offsetInRange, length)` for each
// page-sized piece of [address, address + size). REQUIRES: the range does not
// pass 4 GiB.
template <typename Visit>
void ForEachPiece(TargetAddress address, std::size_t size, Visit visit) {
  // Worked example: address 0x1FF0 and size 0x20 give two pieces. The first is page 0x1000 at
  // offset 0xFF0 with 0x10 bytes from range offset 0. The second is page 0x2000 at offset 0 with
  // 0x10 bytes from range offset 0x10. A size of 0 visits nothing.
  std::size_t done = 0;
  while (done < size) {
    const TargetAddress at = address + static_cast<TargetAddress>(done);
    const TargetAddress page = at & kPageMask;
    const std::size_t offset = at - page;
    const std::size_t length = std::min<std::size_t>(size - done, FakeProcessMemory::kPageSize - offset);
    visit(page, offset, done, length);
    done += length;
  }
}

bool PassesFourGiB(TargetAddress address, std::size_t size) {
  // Widened to 64 bits so that address + size cannot wrap. A range ending exactly at 4 GiB still
  // passes.
  return std::uint64_t{address} + size > (std::uint64_t{1} << 32);
}

}  // namespace

ProcessIdentity FakeProcessMemory::AddProcess(std::string_view name, std::int32_t id,
                                              std::uint64_t startTime) {
  // Drops any earlier process with this id first, so Find(id) reaches only the new one. Links to
  // the old one hold its serial, which no process has any more.
  processes_.erase(std::remove_if(processes_.begin(), processes_.end(),
                                  [id](const Process& p) { return p.id == id; }),
                   processes_.end());
  Process process;
  // Serials start at 1 and only grow, so no two processes ever share one.
  process.serial = nextSerial_++;
  process.name = std::string(name);
  process.id = id;
  process.startTime = startTime;
  processes_.push_back(std::move(process));
  return ProcessIdentity{id, startTime};
}

void FakeProcessMemory::SetSelf(std::int32_t id) {
  ASSERT_NE(Find(id), nullptr) << "no fake process " << id;
  self_ = id;
}

void FakeProcessMemory::EndProcess(std::int32_t id) {
  Process* process = Find(id);
  ASSERT_NE(process, nullptr) << "no fake process " << id;
  process->ended = true;
}

void FakeProcessMemory::Map(std::int32_t id, TargetAddress address, std::size_t size,
                            PageProtection protection) {
  Process* process = Find(id);
  ASSERT_NE(process, nullptr) << "no fake process " << id;
  ASSERT_FALSE(PassesFourGiB(address, size));
  // Indexing the page map creates a missing page with zero bytes; a page already mapped keeps its
  // bytes and only its protection changes.
  ForEachPiece(address, size, [&](TargetAddress page, std::size_t, std::size_t, std::size_t) {
    process->pages[page].protection = protection;
  });
}

void FakeProcessMemory::Unmap(std::int32_t id, TargetAddress address, std::size_t size) {
  Process* process = Find(id);
  ASSERT_NE(process, nullptr) << "no fake process " << id;
  ASSERT_FALSE(PassesFourGiB(address, size));
  ForEachPiece(address, size, [&](TargetAddress page, std::size_t, std::size_t, std::size_t) {
    process->pages.erase(page);
  });
}

void FakeProcessMemory::Poke(std::int32_t id, TargetAddress address, std::string_view bytes) {
  Process* process = Find(id);
  ASSERT_NE(process, nullptr) << "no fake process " << id;
  // Any mapped page qualifies here, whatever its protection.
  ASSERT_TRUE(Accessible(*process, address, bytes.size(), [](PageProtection) { return true; }))
      << "poke outside the mapped pages at " << std::hex << address;
  ForEachPiece(address, bytes.size(),
               [&](TargetAddress page, std::size_t offset, std::size_t from, std::size_t length) {
                 std::copy_n(bytes.data() + from, length,
                             process->pages[page].bytes.begin() + offset);
               });
}

std::string FakeProcessMemory::Peek(std::int32_t id, TargetAddress address,
                                    std::size_t size) const {
  const Process* process = Find(id);
  EXPECT_NE(process, nullptr) << "no fake process " << id;
  // The EXPECT calls let the test continue. With no process the result is empty. Unmapped pages
  // are skipped and leave zeros in `out`.
  if (!process) return {};
  EXPECT_TRUE(Accessible(*process, address, size, [](PageProtection) { return true; }))
      << "peek outside the mapped pages at " << std::hex << address;
  std::string out(size, '\0');
  ForEachPiece(address, size,
               [&](TargetAddress page, std::size_t offset, std::size_t to, std::size_t length) {
                 const auto it = process->pages.find(page);
                 if (it == process->pages.end()) return;
                 std::copy_n(it->second.bytes.begin() + offset, length, out.begin() + to);
               });
  return out;
}

std::optional<PageProtection> FakeProcessMemory::ProtectionAt(std::int32_t id,
                                                              TargetAddress address) const {
  const Process* process = Find(id);
  if (!process) return std::nullopt;
  // Any address inside a page finds that page through its rounded-down key.
  const auto it = process->pages.find(address & kPageMask);
  if (it == process->pages.end()) return std::nullopt;
  return it->second.protection;
}

void FakeProcessMemory::FailNthTransfer(int n, Status::Code error) {
  // Each fault holds its own countdown, so several armed faults run side by side; see TakeFault.
  faults_.push_back(Fault{false, n, error});
}

void FakeProcessMemory::FailNthWrite(int n, Status::Code error) {
  faults_.push_back(Fault{true, n, error});
}

void FakeProcessMemory::EndProcessAfterNthWrite(std::int32_t id, int n) {
  endingId_ = id;
  writesBeforeEnding_ = n;
}

void FakeProcessMemory::EndProcessAtNthRead(std::int32_t id, int n) {
  readEndingId_ = id;
  readsBeforeEnding_ = n;
}

void FakeProcessMemory::FailEveryTransfer(Status::Code error) { failEvery_ = error; }

void FakeProcessMemory::ClearFaults() {
  faults_.clear();
  failEvery_.reset();
}

std::size_t FakeProcessMemory::SuccessfulWrites() const {
  // Counted from the log, so ClearLog also resets this count.
  return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(), [](const Transfer& t) {
    return t.kind == TransferKind::kWrite && t.outcome == Status::Code::kOk;
  }));
}

ProcessIdentity FakeProcessMemory::FindProcess(std::string_view name) {
  for (const Process& process : processes_) {
    // The first match that has not ended wins, in the order the processes were added. With no
    // match, a default identity is returned.
    if (!process.ended && EqualsIgnoringAsciiCase(process.name, name)) {
      return ProcessIdentity{process.id, process.startTime};
    }
  }
  return {};
}

std::vector<ProcessIdentity> FakeProcessMemory::FindProcesses(std::string_view name) {
  std::vector<ProcessIdentity> found;
  for (const Process& process : processes_) {
    if (!process.ended && EqualsIgnoringAsciiCase(process.name, name)) {
      found.push_back({process.id, process.startTime});
    }
  }
  return found;
}

// A link remembers the process it was bound to when it was made, by serial,
// so that a process added later under the same id is never reached.
class FakeProcessMemory::FakeLink final : public ProcessLink {
 public:
  // The identity is resolved once, here. Later changes to the fake reach the link only through the
  // serial or the stored failure.
  FakeLink(FakeProcessMemory& fake, const ProcessIdentity& identity)
      : fake_(fake), identity_(identity) {
    Process* process = nullptr;
    failure_ = fake_.Resolve(identity, &process);
    // A failed resolve leaves serial_ at 0, which no process has. The stored failure answers every
    // call before the serial is looked at.
    if (failure_.ok()) serial_ = process->serial;
  }

  Status Check() override { return fake_.LinkedCheck(failure_, serial_); }
  Status Read(TargetAddress address, void* buffer, std::size_t size) override {
    return fake_.LinkedRead(identity_, failure_, serial_, address, buffer, size);
  }
  Status Write(TargetAddress address, const void* buffer, std::size_t size) override {
    return fake_.LinkedWrite(identity_, failure_, serial_, address, buffer, size);
  }

 private:
  FakeProcessMemory& fake_;
  ProcessIdentity identity_;
  Status failure_;
  std::uint64_t serial_ = 0;
};

std::unique_ptr<ProcessLink> FakeProcessMemory::Link(const ProcessIdentity& identity) {
  ++linksMade_;
  return std::make_unique<FakeLink>(*this, identity);
}

Status FakeProcessMemory::LinkedCheck(const Status& failure, std::uint64_t serial) {
  // Counted even when the link failed to bind.
  ++checksMade_;
  if (!failure.ok()) return failure;
  Process* process = nullptr;
  return Bound(serial, &process);
}

Status FakeProcessMemory::LinkedRead(const ProcessIdentity& identity, const Status& failure,
                                     std::uint64_t serial, TargetAddress address, void* buffer,
                                     std::size_t size) {
  Transfer transfer{TransferKind::kRead, identity, address, size, {}, Status::Code::kOk};
  Process* process = nullptr;
  Status result;
  // The countdown runs before the fault check, so the read that reaches zero already sees the
  // process ended: Bound reports kProcessGone unless an armed fault answers first.
  if (readsBeforeEnding_ > 0 && identity.id == readEndingId_ && --readsBeforeEnding_ == 0) {
    if (Process* ending = Find(readEndingId_)) ending->ended = true;
  }
  // Precedence: an armed fault beats the link's own failure, which beats a vanished or ended
  // process. TakeFault runs on every read, so even reads of a failed link count down the faults.
  if (const auto fault = TakeFault(TransferKind::kRead)) {
    result = Failure(*fault);
  } else if (!failure.ok()) {
    result = failure;
  } else if (result = Bound(serial, &process); result.ok()) {
    // Every page is checked before any byte moves, so a refused read leaves the buffer untouched.
    if (!Accessible(*process, address, size, Readable)) {
      result = Failure(Status::Code::kFault);
    } else {
      auto* out = static_cast<unsigned char*>(buffer);
      ForEachPiece(address, size,
                   [&](TargetAddress page, std::size_t offset, std::size_t to, std::size_t length) {
                     std::copy_n(process->pages[page].bytes.begin() + offset, length, out + to);
                   });
    }
  }
  transfer.outcome = result.code();
  log_.push_back(std::move(transfer));
  return result;
}

Status FakeProcessMemory::LinkedWrite(const ProcessIdentity& identity, const Status& failure,
                                      std::uint64_t serial, TargetAddress address,
                                      const void* buffer, std::size_t size) {
  const auto* in = static_cast<const unsigned char*>(buffer);
  // The offered bytes are logged even when the write then fails.
  Transfer transfer{TransferKind::kWrite, identity, address, size,
                    std::string(reinterpret_cast<const char*>(in), size), Status::Code::kOk};
  Process* process = nullptr;
  Status result;
  if (const auto fault = TakeFault(TransferKind::kWrite)) {
    result = Failure(*fault);
  } else if (!failure.ok()) {
    result = failure;
  } else if (result = Bound(serial, &process); result.ok()) {
    if (!Accessible(*process, address, size, Writable)) {
      result = Failure(Status::Code::kFault);
    } else {
      ForEachPiece(address, size,
                   [&](TargetAddress page, std::size_t offset, std::size_t from, std::size_t length) {
                     std::copy_n(in + from, length, process->pages[page].bytes.begin() + offset);
                   });
      // Only a write that succeeds counts toward ending the process. Example: with n = 2, the
      // second successful write lands its bytes and then ends the process, and the next transfer
      // fails with kProcessGone.
      if (writesBeforeEnding_ > 0 && process->id == endingId_ && --writesBeforeEnding_ == 0) {
        process->ended = true;
      }
    }
  }
  transfer.outcome = result.code();
  log_.push_back(std::move(transfer));
  return result;
}

FakeProcessMemory::Process* FakeProcessMemory::Find(std::int32_t id) {
  for (Process& process : processes_) {
    if (process.id == id) return &process;
  }
  return nullptr;
}

const FakeProcessMemory::Process* FakeProcessMemory::Find(std::int32_t id) const {
  // Reuses the non-const search; nothing is modified through the pointer.
  return const_cast<FakeProcessMemory*>(this)->Find(id);
}

Status FakeProcessMemory::Resolve(const ProcessIdentity& identity, Process** process) {
  // The self id resolves to SetSelf's process. With none set, self_ is 0 and the result is
  // kNoProcess.
  if (identity.id == ProcessIdentity::kSelf) {
    *process = self_ != 0 ? Find(self_) : nullptr;
    return *process ? Status{} : Failure(Status::Code::kNoProcess);
  }
  if (identity.id <= 0) return Failure(Status::Code::kNoProcess);
  *process = Find(identity.id);
  if (!*process) {
    // As on the systems: an id without a process is "gone" when it was found
    // with a start time, else there simply is no such process.
    return Failure(identity.startTime != 0 ? Status::Code::kProcessGone : Status::Code::kNoProcess);
  }
  // A start time of 0 in the identity matches any start time; a nonzero one must equal the
  // process's own.
  if ((*process)->ended ||
      (identity.startTime != 0 && identity.startTime != (*process)->startTime)) {
    return Failure(Status::Code::kProcessGone);
  }
  return {};
}

Status FakeProcessMemory::Bound(std::uint64_t serial, Process** process) {
  // Looked up by serial rather than by pointer, so links survive reallocation of processes_. A
  // process replaced by AddProcess is gone from the vector and reads as kProcessGone.
  for (Process& candidate : processes_) {
    if (candidate.serial == serial && !candidate.ended) {
      *process = &candidate;
      return {};
    }
  }
  return Failure(Status::Code::kProcessGone);
}

std::optional<Status::Code> FakeProcessMemory::TakeFault(TransferKind kind) {
  std::optional<Status::Code> hit;
  for (Fault& fault : faults_) {
    // Reads pass over write-only faults, which count only writes.
    if (fault.writesOnly && kind != TransferKind::kWrite) continue;
    // Each matching fault counts down. When two reach zero on the same transfer, the one armed
    // first supplies the error, and both are removed.
    if (--fault.countdown == 0 && !hit) hit = fault.error;
  }
  // Removes spent faults. A fault armed with n of 0 or less goes below zero at once and is removed
  // without firing.
  faults_.erase(std::remove_if(faults_.begin(), faults_.end(),
                               [](const Fault& f) { return f.countdown <= 0; }),
                faults_.end());
  // Armed faults take precedence over the blanket failure.
  if (!hit && failEvery_) hit = failEvery_;
  return hit;
}

bool FakeProcessMemory::Accessible(const Process& process, TargetAddress address,
                                   std::size_t size, bool (*allows)(PageProtection)) const {
  // Checked first, because ForEachPiece requires the range to stay below 4 GiB. A size of 0 visits
  // no page and counts as accessible.
  if (PassesFourGiB(address, size)) return false;
  bool ok = true;
  ForEachPiece(address, size, [&](TargetAddress page, std::size_t, std::size_t, std::size_t) {
    const auto it = process.pages.find(page);
    if (it == process.pages.end() || !allows(it->second.protection)) ok = false;
  });
  return ok;
}

}  // namespace tarnwick::testing
