// The command line: its commands, options and help, and the exit code of a run.
#pragma once

#include <string>
#include <vector>

#include "cli/session.hpp"

namespace tarnwick::cli {

// Runs the command line `arguments` (UTF-8, without the program's name):
// parses them, runs the command they name and returns its exit code (see
// exit_codes.hpp). `context.settingsPath` is set here from --ini.
int RunCli(const std::vector<std::string>& arguments, CliContext context);

}  // namespace tarnwick::cli
