#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/gbk_convert.hpp"
#include "support/standin_process.hpp"

extern char** environ;

namespace tarnwick::testing {
namespace {

void CloseFd(std::intptr_t* fd) {
  // Resetting to -1 makes a second close do nothing.
  if (*fd >= 0) ::close(static_cast<int>(*fd));
  *fd = -1;
}

}  // namespace

bool StandinProcess::Spawn(const std::string& executable,
                           const std::vector<std::string>& arguments) {
  // A stand-in that has died must fail the test through a failed write, not
  // end the test program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  const auto path = GbkToUtf8(executable);
  if (!path) {
    error_ = "the stand-in's path is not GBK";
    return false;
  }
  // argv[0] is the UTF-8 path, the arguments follow, and a null entry ends the list. The char
  // pointers point into `args`, which must outlive posix_spawn.
  std::vector<std::string> args{*path};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    ::close(toChild[0]);
    ::close(toChild[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so only these two are inherited.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (rc != 0) {
    error_ = "cannot start " + *path + ": " + std::strerror(rc);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return false;
  }
  process_ = pid;
  toChild_ = toChild[1];
  fromChild_ = fromChild[0];
  return true;
}

std::size_t StandinProcess::WriteSome(std::string_view data) {
  while (true) {
    const ssize_t n = ::write(static_cast<int>(toChild_), data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A failed write, such as one to a dead child with SIGPIPE ignored, returns 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

bool StandinProcess::ReceiveMore() {
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(static_cast<int>(fromChild_), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes is end of file: the child has closed its output.
    if (n <= 0) return false;
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<int> StandinProcess::Reap(bool kill) {
  CloseFd(&toChild_);
  CloseFd(&fromChild_);
  const auto pid = static_cast<pid_t>(process_);
  // A pid of 0 means the child never started or was already reaped.
  if (pid <= 0) return std::nullopt;
  if (kill) ::kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  process_ = 0;
  if (waited != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace tarnwick::testing
