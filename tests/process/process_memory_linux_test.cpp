// Linux only: a refusal by the system reaches the caller as kAccessDenied
// with the text that says what to do, and a link never reaches a process
// that got its process's id.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "process/primitives.hpp"
#include "process/process_memory.hpp"
#include "support/gbk_literal.hpp"
#include "support/renamed_standin.hpp"
#include "shell/system_texts.hpp"
#include "shell/unique_fd.hpp"

namespace tarnwick::testing {
namespace {

// Exit codes of the child below.
enum ChildOutcome {
  kAllDenied = 0,
  kCannotChangeUser = 10,
  kReadNotDenied = 11,
  kWriteNotDenied = 12,
  kCodeWriteNotDenied = 13,
};

TEST(LinuxProcessMemoryTest, AnotherUsersProcessIsAccessDeniedAndUntouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  RenamedStandin game("San12-denied-");
  ASSERT_TRUE(game.problem().empty()) << game.problem();
  const auto addresses = game.process().Addresses();
  ASSERT_TRUE(addresses.has_value()) << game.process().error();
  const auto dataBefore = game.process().Peek(addresses->readWrite, 4);
  const auto codeBefore = game.process().Peek(addresses->code, 4);
  ASSERT_TRUE(dataBefore && codeBefore);

  // The reason names this program in the command that grants it access.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  ASSERT_EQ(program.find_first_of(" '\"$"), std::string::npos) << "a path the shell takes as it is";
  const std::string reason = FormatText(TextId::kReasonAccessDeniedLinux, {program});
  ASSERT_NE(reason.find("sudo setcap cap_sys_ptrace=eip " + program + "\n"), std::string::npos);

  const ProcessIdentity target{game.process().id(), 0};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As "nobody", the root-owned stand-in is another user's process.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(kCannotChangeUser);
    }
    const auto link = CreatePlatformProcessMemory()->Link(target);
    unsigned char bytes[4] = {1, 2, 3, 4};
    Status result = link->Read(addresses->readWrite, bytes, 4);
    if (result.code() != Status::Code::kAccessDenied ||
        result.reason() != reason) {
      ::_exit(kReadNotDenied);
    }
    if (link->Write(addresses->readWrite, bytes, 4).code() != Status::Code::kAccessDenied) {
      ::_exit(kWriteNotDenied);
    }
    if (link->Write(addresses->code, bytes, 4).code() != Status::Code::kAccessDenied) {
      ::_exit(kCodeWriteNotDenied);
    }
    ::_exit(kAllDenied);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kAllDenied)
      << "10: cannot change user, 11: read, 12: data write, 13: code write not denied";
  EXPECT_EQ(game.process().Peek(addresses->readWrite, 4), dataBefore);
  EXPECT_EQ(game.process().Peek(addresses->code, 4), codeBefore);
}

// Sets the id the system gives next, in this program's id namespace, to
// `id`; false if this program may not.
bool SetNextProcessId(pid_t id) {
  UniqueFd file(::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC));
  if (!file.valid()) return false;
  const std::string last = std::to_string(id - 1);
  return ::write(file.get(), last.data(), last.size()) == static_cast<ssize_t>(last.size());
}

TEST(LinuxProcessMemoryTest, ALinkNeverReachesANewProcessUnderItsProcesssId) {
  RenamedStandin game("San12-reused-");
  ASSERT_TRUE(game.problem().empty()) << game.problem();
  const auto addresses = game.process().Addresses();
  ASSERT_TRUE(addresses.has_value()) << game.process().error();
  const auto memory = CreatePlatformProcessMemory();
  const ProcessIdentity found = memory->FindProcess(game.name());
  ASSERT_EQ(found.id, game.process().id());
  const auto link = memory->Link(found);
  ASSERT_EQ(WriteDword(*link, addresses->readWrite, 0x1111), 1);
  ASSERT_TRUE(game.process().Exit());

  // Another stand-in under the ended game's id: the system hands out ids in
  // turn, and the one after a given id can be set by root. Other processes
  // starting meanwhile may take it first; then the next attempt tries again.
  std::unique_ptr<StandinProcess> newcomer;
  for (int attempt = 0; attempt < 50 && !newcomer; ++attempt) {
    if (!SetNextProcessId(found.id)) {
      GTEST_SKIP() << "this program may not choose the id of the next process (needs root)";
    }
    auto started = std::make_unique<StandinProcess>(game.executable());
    ASSERT_TRUE(started->running()) << started->error();
    if (started->id() == found.id) newcomer = std::move(started);
  }
  if (!newcomer) GTEST_SKIP() << "other processes kept taking the id " << found.id;
  ASSERT_TRUE(newcomer->Poke(addresses->readWrite, HexBytes("22 22 00 00")));
  ASSERT_EQ(memory->FindProcess(game.name()).id, found.id);

  EXPECT_EQ(link->Check().code(), Status::Code::kProcessGone);
  EXPECT_EQ(ReadDword(*link, addresses->readWrite, 9, true), 9);
  EXPECT_EQ(link->Write(addresses->readWrite, "\x01\x02\x03\x04", 4).code(),
            Status::Code::kProcessGone);
  EXPECT_EQ(WriteBytes(*link, addresses->code, HexBytes("90")), 0);
  EXPECT_EQ(newcomer->Peek(addresses->readWrite, 4), HexBytes("22 22 00 00"));
  EXPECT_EQ(newcomer->Peek(addresses->code, 1), HexBytes("CC"));
  // The newcomer itself is reachable under that id.
  EXPECT_EQ(ReadDword(*memory->Link({found.id, 0}), addresses->readWrite), 0x2222);
}

}  // namespace
}  // namespace tarnwick::testing
