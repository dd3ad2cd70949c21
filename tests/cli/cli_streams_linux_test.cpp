// The built command line with its standard streams in the states a script
// can leave them in: closed, a full disk, a reader that went away. Linux
// only: the streams are set up with posix_spawn.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/cli_fixture.hpp"
#include "shell/gbk_convert.hpp"
#include "support/parameter_image.hpp"

extern char** environ;

namespace tarnwick::testing {
namespace {

// What stands on the program's standard input and output.
enum class Stream { kClosed, kFull, kBrokenPipe, kNull };

struct SpawnRun {
  int exitCode = -1;  // -1 unless it exited
  int signal = 0;     // the signal that ended it, if one did
  std::string err;
};

class CliStreamsTest : public CliTest {
 protected:
  CliStreamsTest() { file = WriteGameFile("AdjustParam.dat", SyntheticParameterImage()); }

  // Runs the program with `in` and `out` as its standard input and output,
  // and SIGPIPE ignored when `ignorePipeSignal` (as a shell's trap leaves it).
  SpawnRun Spawn(const std::vector<std::string>& arguments, Stream in, Stream out, bool ignorePipeSignal) {
    const std::string programPath = GbkToUtf8Lossy(program);
    const std::string errPath = GbkToUtf8Lossy(folder.File("stderr.txt"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    auto setUp = [&](Stream stream, int fd, int flags) {
      switch (stream) {
        case Stream::kClosed:
          posix_spawn_file_actions_addclose(&actions, fd);
          break;
        case Stream::kFull:
          posix_spawn_file_actions_addopen(&actions, fd, "/dev/full", flags, 0);
          break;
        case Stream::kNull:
          posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", flags, 0);
          break;
        case Stream::kBrokenPipe:
          // A pipe whose reader is gone before the program starts.
          EXPECT_EQ(::pipe(pipeEnds), 0);
          ::close(pipeEnds[0]);
          posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], fd);
          break;
      }
    };
    setUp(in, 0, O_RDONLY);
    setUp(out, 1, O_WRONLY);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{programPath};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = ignorePipeSignal ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGPIPE, &ignore, &previous);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), environ);
    ::sigaction(SIGPIPE, &previous, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    SpawnRun run;
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.err = ReadFileBytes(folder.File("stderr.txt"));
    return run;
  }

  std::string file;
};

TEST_F(CliStreamsTest, AnOutputThatCannotBeWrittenFailsWithExit1AndSaysWhy) {
  for (const Stream out : {Stream::kFull, Stream::kClosed}) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"export", file}, std::vector<std::string>{"list", file, "--json"}}) {
      const SpawnRun run = Spawn(command, Stream::kNull, out, false);
      EXPECT_EQ(run.exitCode, 1) << command[0] << " " << run.err;
      EXPECT_NE(run.err.find("tarnwick-cli: cannot write to standard output: "), std::string::npos)
          << run.err;
    }
  }
}

TEST_F(CliStreamsTest, AClosedOutputNeverLendsItsNumberToTheParameterFile) {
  // Opened for writing with descriptor 1 free, the file would take that
  // number and the change lines would be written into it.
  const SpawnRun run = Spawn({"set", file, "LP1=5"}, Stream::kNull, Stream::kClosed, false);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write to standard output: standard output is closed"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadGameFile(file), WithInt32At(SyntheticParameterImage(), 8, 5));
}

TEST_F(CliStreamsTest, AReaderThatWentAwayIsNoError) {
  // Ignored SIGPIPE: the write fails with EPIPE, and the program stays quiet.
  const SpawnRun ignored = Spawn({"list", file}, Stream::kNull, Stream::kBrokenPipe, true);
  EXPECT_EQ(ignored.exitCode, 0) << ignored.err;
  EXPECT_EQ(ignored.err, "");
  // The default: the signal ends it, as it ends other tools, without a word.
  const SpawnRun ended = Spawn({"list", file}, Stream::kNull, Stream::kBrokenPipe, false);
  EXPECT_EQ(ended.signal, SIGPIPE);
  EXPECT_EQ(ended.err, "");
}

TEST_F(CliStreamsTest, ApplyFromAClosedStandardInputIsAnError) {
  const SpawnRun closed = Spawn({"apply", file, "-"}, Stream::kClosed, Stream::kNull, false);
  EXPECT_EQ(closed.exitCode, 2) << closed.err;
  EXPECT_NE(closed.err.find("cannot read the parameter set from standard input: standard input is closed"),
            std::string::npos)
      << closed.err;
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
}

}  // namespace
}  // namespace tarnwick::testing
