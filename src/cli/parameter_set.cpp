/*
 * Turns parameters into parameter-set text and reads such text back as assignments and line
 * errors. ParameterSetLine writes one KEY=VALUE line with the name as a trailing comment.
 * ParseParameterSet numbers every line from 1, blank ones included, and skips blanks and comment
 * lines. Each other line becomes either an assignment or an error, both keeping its number and an
 * origin text ("line N: ...") for messages.
 */
#include "cli/parameter_set.hpp"

#include "shell/number_text.hpp"

namespace tarnwick::cli {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text of only spaces and tabs, or empty text, gives an empty view.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string ParameterSetLine(std::string_view key, std::int32_t value, std::string_view nameUtf8) {
  std::string line = std::string(key) + "=" + FormatDecimal(value);
  if (!nameUtf8.empty()) line += "  # " + std::string(nameUtf8);
  // A name cannot end the line early.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line + "\n";
}

ParsedSet ParseParameterSet(std::string_view utf8) {
  ParsedSet set;
  // A UTF-8 byte order mark is dropped so that the first key does not begin with it.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  int number = 0;
  while (!utf8.empty()) {
    ++number;
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // The last line may lack a newline; then all that is left is consumed and the loop ends.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    // The origin keeps the line as written, untrimmed, minus a trailing carriage return.
    const std::string origin = "line " + std::to_string(number) + ": " + std::string(line);
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      set.errors.push_back({number, origin + ": not KEY=VALUE"});
      continue;
    }
    std::string_view value = content.substr(equals + 1);
    // Everything from the first "#" on is a comment, so a value can never contain "#"; "LP3 = 12 #
    // x" gives key "LP3" and value "12".
    value = Trimmed(value.substr(0, value.find('#')));
    set.assignments.push_back(
        {origin, std::string(Trimmed(content.substr(0, equals))), std::string(value), number});
  }
  return set;
}

}  // namespace tarnwick::cli
