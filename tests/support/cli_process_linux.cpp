/*
 * Linux versions of ChildProcess members that keep the three pipe descriptors and the pid in
 * input_, output_, error_ and process_. Spawn starts the program with all three standard streams
 * piped through posix_spawn, ReadSome and WriteAll move bytes, and Reap waits for the exit. On
 * failure Spawn puts the reason in problem_ and closes every descriptor it made.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/cli_process.hpp"

extern char** environ;

namespace tarnwick::testing {

// The Linux file name has no extension.
std::string CliExecutable() { return JoinPath(ProgramDirectory(), "tarnwick-cli"); }

bool ChildProcess::Spawn(const std::string& executable, const std::vector<std::string>& arguments) {
  // A program that has ended must fail the test through a failed write, not
  // end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  const std::optional<std::string> path = GbkToUtf8(executable);
  if (!path) {
    problem_ = "the program's path is not GBK";
    return false;
  }
  // argv[0] is the converted path; argv points into `args`, which must live until posix_spawn
  // returns.
  std::vector<std::string> args{*path};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // All three streams are always piped here, with no shared-error choice.
  int pipes[3][2];
  for (int i = 0; i < 3; ++i) {
    if (::pipe2(pipes[i], O_CLOEXEC) != 0) {
      problem_ = std::string("pipe: ") + std::strerror(errno);
      for (int j = 0; j < i; ++j) {
        ::close(pipes[j][0]);
        ::close(pipes[j][1]);
      }
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The dup2 copies lose close-on-exec, so only descriptors 0, 1 and 2 reach the program.
  posix_spawn_file_actions_adddup2(&actions, pipes[0][0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipes[1][1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipes[2][1], STDERR_FILENO);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[0][0]);
  ::close(pipes[1][1]);
  ::close(pipes[2][1]);
  // The descriptors are stored even when the start fails, so that the ClosePipe calls below
  // release them.
  input_ = pipes[0][1];
  output_ = pipes[1][0];
  error_ = pipes[2][0];
  if (rc != 0) {
    // posix_spawn returns the error number instead of setting errno.
    problem_ = "cannot start " + *path + ": " + std::strerror(rc);
    ClosePipe(&input_);
    ClosePipe(&output_);
    ClosePipe(&error_);
    return false;
  }
  process_ = pid;
  return true;
}

bool ChildProcess::ReadSome(std::intptr_t pipe, std::string* into) {
  if (pipe < 0) return false;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(static_cast<int>(pipe), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into->append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

void ChildProcess::WriteAll(std::intptr_t pipe, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(static_cast<int>(pipe), bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    // A write refused because the reader closed ends the loop quietly, since SIGPIPE is ignored.
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

void ChildProcess::ClosePipe(std::intptr_t* pipe) {
  if (*pipe >= 0) ::close(static_cast<int>(*pipe));
  *pipe = -1;
}

void ChildProcess::Interrupt() {
  if (process_ > 0) ::kill(static_cast<pid_t>(process_), SIGINT);
}

// Returns the exit code, or 128 plus the signal number (SIGKILL gives 137), or -1 when there is no
// pid or the wait fails; process_ is cleared after any wait.
int ChildProcess::Reap(bool kill) {
  const auto pid = static_cast<pid_t>(process_);
  if (pid <= 0) return -1;
  if (kill) ::kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  process_ = 0;
  if (waited != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A status that is neither an exit nor a signal gives 128.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace tarnwick::testing
