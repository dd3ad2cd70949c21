/*
 * Linux side of the child-process helpers. posix_spawn starts the program with its standard
 * streams on pipes, and plain read, write and waitpid calls on the kept descriptors then drive it.
 * Every pipe is made close-on-exec, so only the dup2 copies reach the child. On each failure path,
 * every descriptor this program opened is closed before false is returned.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/gbk_convert.hpp"
#include "support/child_pipes.hpp"

extern char** environ;

namespace tarnwick::testing {

bool SpawnChild(const std::string& executable, const std::vector<std::string>& arguments,
                ChildErrors errors, ChildPipes* child, std::string* problem) {
  // A child that has ended must fail the test through a failed write, not
  // end the test program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  // The GBK path is converted to UTF-8 for the Linux file system; a path that does not convert
  // fails before any pipe is made.
  const std::optional<std::string> path = GbkToUtf8(executable);
  if (!path) {
    *problem = "the path " + GbkToUtf8Lossy(executable) + " is not GBK";
    return false;
  }
  // argv[0] is the converted path and the caller's arguments follow unchanged; argv points into
  // `args`, so `args` must outlive the posix_spawn call.
  std::vector<std::string> args{*path};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // With shared errors only stdin and stdout get pipes, and the child keeps this program's
  // standard error.
  const int streams = errors == ChildErrors::kPiped ? 3 : 2;
  int pipes[3][2];
  for (int i = 0; i < streams; ++i) {
    if (::pipe2(pipes[i], O_CLOEXEC) != 0) {
      *problem = std::string("pipe: ") + std::strerror(errno);
      // Only the pipes fully made before the failing one are closed.
      for (int j = 0; j < i; ++j) {
        ::close(pipes[j][0]);
        ::close(pipes[j][1]);
      }
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so only these are inherited.
  posix_spawn_file_actions_adddup2(&actions, pipes[0][0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipes[1][1], STDOUT_FILENO);
  if (streams == 3) posix_spawn_file_actions_adddup2(&actions, pipes[2][1], STDERR_FILENO);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), environ);
  // This program's copies of the child's ends are closed next, so the child holds the only write
  // end of its output and reads here reach end of file once it exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[0][0]);
  ::close(pipes[1][1]);
  if (streams == 3) ::close(pipes[2][1]);
  ChildPipes started;
  started.input = pipes[0][1];
  started.output = pipes[1][0];
  if (streams == 3) started.error = pipes[2][0];
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    *problem = "cannot start " + *path + ": " + std::strerror(rc);
    ClosePipe(&started.input);
    ClosePipe(&started.output);
    ClosePipe(&started.error);
    return false;
  }
  // `*child` is written only on success, so a failed start leaves the caller's struct as it was.
  started.process = pid;
  *child = started;
  return true;
}

std::size_t WriteSomeToChild(std::intptr_t pipe, std::string_view data) {
  if (pipe < 0) return 0;
  while (true) {
    const ssize_t n = ::write(static_cast<int>(pipe), data.data(), data.size());
    // The write is retried on EINTR; because SIGPIPE is ignored, a closed reader gives EPIPE and 0
    // is returned.
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

bool ReadSomeFromChild(std::intptr_t pipe, std::string* into) {
  if (pipe < 0) return false;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(static_cast<int>(pipe), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file (0) and any error other than EINTR both end the reading.
    if (n <= 0) return false;
    into->append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

void ClosePipe(std::intptr_t* pipe) {
  // The stored value is reset to kNoPipe, so closing twice does nothing.
  if (*pipe >= 0) ::close(static_cast<int>(*pipe));
  *pipe = kNoPipe;
}

void InterruptChild(std::intptr_t process) {
  // Only positive pids are signalled; kill with 0 would reach the whole process group.
  if (process > 0) ::kill(static_cast<pid_t>(process), SIGINT);
}

std::optional<int> WaitForChild(std::intptr_t* process, bool kill) {
  const auto pid = static_cast<pid_t>(*process);
  if (pid <= 0) return std::nullopt;
  if (kill) ::kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    // waitpid is repeated when a signal interrupts it; `*process` is cleared even if the wait
    // fails, so the child is never waited for twice.
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  *process = 0;
  if (waited != pid) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Example: a child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace tarnwick::testing
