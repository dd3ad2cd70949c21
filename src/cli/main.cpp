// tarnwick-cli: Tarnwick's command line. See run.hpp, or run it with --help.
#include <memory>

#include "cli/console.hpp"
#include "cli/run.hpp"
#include "process/process_memory.hpp"
#include "shell/files.hpp"

int main(int argc, char** argv) {
  tarnwick::cli::ConsoleStreams streams;
  const std::unique_ptr<tarnwick::ProcessMemory> memory = tarnwick::CreatePlatformProcessMemory();
  return tarnwick::cli::RunCli(tarnwick::cli::NativeArguments(argc, argv),
                               {streams, *memory, tarnwick::ProgramDirectory(), std::string(), std::nullopt});
}
