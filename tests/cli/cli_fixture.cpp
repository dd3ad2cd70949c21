/*
 * Sets up each command-line test in the fixture's temporary folder: a copy of the built program, a
 * game folder, and a San12.ini catalogue written in GBK with CRLF lines. The program takes UTF-8
 * paths while the files are reached through GBK paths, so GamePath and ReadGameFile convert
 * between the two. Run fails the test when the program cannot be run at all.
 */
#include "cli/cli_fixture.hpp"

#include <filesystem>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick::testing {

CliTest::CliTest() {
  const std::string executable = CliExecutable();
  const std::size_t slash = executable.find_last_of("/\\");
  // The copy sits in the temporary folder, so the program finds the catalogue beside it there.
  program = folder.File(executable.substr(slash + 1));
  std::error_code error;
  std::filesystem::copy_file(NativePath(executable), NativePath(program), error);
  EXPECT_FALSE(error) << "cannot copy " << executable << ": " << error.message();
  MakeDirectory(folder.File("game"));
}

void CliTest::WriteCatalogue(std::string_view lines) {
  std::string text = "[AdjustParam命名]\r\n";
  std::size_t start = 0;
  while (start < lines.size()) {
    // A last line without a newline still ends at the text's end; each line gets CRLF.
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    text.append(lines.substr(start, end - start)).append("\r\n");
    start = end + 1;
  }
  WriteFileBytes(folder.File("San12.ini"), Gbk(text));
}

std::string CliTest::GamePath(std::string_view name) const {
  return GbkToUtf8Lossy(JoinPath(folder.File("game"), name));
}

std::string CliTest::WriteGameFile(std::string_view name, const std::string& bytes) {
  WriteFileBytes(JoinPath(folder.File("game"), name), bytes);
  return GamePath(name);
}

std::string CliTest::ReadGameFile(const std::string& utf8Path) {
  return ReadFileBytes(Utf8ToGbkLossy(utf8Path));
}

CliRun CliTest::Run(const std::vector<std::string>& arguments, std::string input) {
  CliRun run = RunProgram(program, arguments, std::move(input));
  EXPECT_EQ(run.problem, "");
  return run;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Dropping a trailing CR makes CRLF output split like LF; a final newline adds no empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace tarnwick::testing
