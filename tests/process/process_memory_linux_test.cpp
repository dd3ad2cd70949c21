// Linux only: a refusal by the system reaches the caller as kAccessDenied
// with the text that says what to do.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process/process_memory.hpp"
#include "support/renamed_standin.hpp"
#include "shell/system_texts.hpp"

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
    const auto memory = CreatePlatformProcessMemory();
    unsigned char bytes[4] = {1, 2, 3, 4};
    Status result = memory->Read(target, addresses->readWrite, bytes, 4);
    if (result.code() != Status::Code::kAccessDenied ||
        result.reason() != reason) {
      ::_exit(kReadNotDenied);
    }
    if (memory->Write(target, addresses->readWrite, bytes, 4).code() != Status::Code::kAccessDenied) {
      ::_exit(kWriteNotDenied);
    }
    if (memory->Write(target, addresses->code, bytes, 4).code() != Status::Code::kAccessDenied) {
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

}  // namespace
}  // namespace tarnwick::testing
