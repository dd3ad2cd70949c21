/*
 * Parses the texts of /proc files and builds a shell word for a command to copy, without any
 * system calls. MappingView turns a maps listing into a sorted vector. AllowsRead and PlanWrite
 * both walk that vector through EveryMapping, which checks that the mappings cover a range without
 * gaps while a callback judges each mapping's permissions.
 */
#include "process/proc_text.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"

namespace tarnwick {
namespace {

// Parses the whole text as base 16 with no "0x" prefix. Empty text, stray characters or a value
// past 64 bits give nullopt.
std::optional<std::uint64_t> ParseHex(std::string_view text) {
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view LastPathComponent(std::string_view path) {
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t next = NextCharOffset(path, pos);
    // A separator counts only when NextCharOffset steps over it as a one-byte character. For
    // example, C:\Games\a.exe gives a.exe.
    if (next == pos + 1 && (path[pos] == '/' || path[pos] == '\\')) start = next;
    pos = next;
  }
  return path.substr(start);
}

std::string ExecutableNameFromProc(std::string_view cmdline, std::string_view comm) {
  const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
  // When cmdline's first field is empty, comm stands in, with its trailing newline and any NULs
  // dropped.
  if (first.empty()) {
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.remove_suffix(1);
    return Utf8ToGbkLossy(comm);
  }
  // The name is converted before splitting so that the separator test runs on GBK bytes, as
  // LastPathComponent expects.
  const std::string gbk = Utf8ToGbkLossy(first);
  return std::string(LastPathComponent(gbk));
}

std::optional<ProcStat> ParseProcStat(std::string_view stat) {
  // Field 2 is the command name in parentheses and may itself hold blanks and
  // parentheses; the fields after the last ')' are plain numbers.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(close + 1);
  ProcStat result;
  // Counting starts at field 3, just after the last ')'. In "42 (a) b) S 1 …" the state is 'S'
  // even though the name holds ')'.
  for (int field = 3; field <= 22; ++field) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view value = rest.substr(0, end);
    if (field == 3) {
      if (value.size() != 1) return std::nullopt;
      result.state = value[0];
    } else if (field == 22) {
      // A newline that follows field 22 is cut before its digits are parsed.
      const std::string_view digits = value.substr(0, value.find('\n'));
      const auto [ptr, ec] =
          std::from_chars(digits.data(), digits.data() + digits.size(), result.startTime);
      if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
      }
    }
    rest.remove_prefix(end);
  }
  return result;
}

MappingView::MappingView(std::string_view maps) {
  while (!maps.empty()) {
    const std::size_t eol = std::min(maps.find('\n'), maps.size());
    // One line: "begin-end perms offset dev inode [path]".
    const std::string_view line = maps.substr(0, eol);
    maps.remove_prefix(std::min(eol + 1, maps.size()));
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    if (dash == std::string_view::npos || space == std::string_view::npos || dash > space) {
      continue;
    }
    const auto begin = ParseHex(line.substr(0, dash));
    const auto end = ParseHex(line.substr(dash + 1, space - dash - 1));
    const std::string_view perms = line.substr(space + 1, 4);
    // Malformed lines, empty or reversed ranges, and permission fields shorter than three
    // characters are all skipped.
    if (!begin || !end || *end <= *begin || perms.size() < 3) continue;
    mappings_.push_back({*begin, *end, perms[0] == 'r', perms[1] == 'w', perms[2] == 'x'});
  }
  // Sorting lets EveryMapping binary-search, whatever order the lines came in.
  std::sort(mappings_.begin(), mappings_.end(),
            [](const Mapping& a, const Mapping& b) { return a.begin < b.begin; });
}

template <typename Visit>
bool MappingView::EveryMapping(std::uint64_t address, std::uint64_t size, Visit visit) const {
  const std::uint64_t end = address + size;
  // A range that wraps past 2^64 is refused.
  if (end < address) return false;
  // The first mapping that ends after the address; mappings do not overlap,
  // so their ends are in order too.
  auto it = std::upper_bound(mappings_.begin(), mappings_.end(), address,
                             [](std::uint64_t at, const Mapping& m) { return at < m.end; });
  std::uint64_t next = address;  // first byte not yet found in a mapping
  for (; it != mappings_.end(); ++it) {
    // Take the mappings [1000,2000) and [2000,3000) (hex) and 20 bytes at 1FF0. The first mapping
    // sets next to 2000, and the second begins exactly there. next then becomes 3000, which is ≥
    // 2010, so the result is true.
    if (it->begin > next) return false;  // a hole before this mapping
    if (!visit(*it)) return false;
    next = it->end;
    if (next >= end) return true;
  }
  return false;
}

bool MappingView::AllowsRead(std::uint64_t address, std::uint64_t size) const {
  if (size == 0) return true;
  return EveryMapping(address, size, [](const Mapping& m) { return m.readable; });
}

WriteRoute MappingView::PlanWrite(std::uint64_t address, std::uint64_t size) const {
  if (size == 0) return WriteRoute::kWritable;
  WriteRoute route = WriteRoute::kWritable;
  const bool reachable = EveryMapping(address, size, [&route](const Mapping& m) {
    // A mapping that is neither writable nor executable refuses the whole write. A single
    // executable-only mapping is enough to make the route kCode.
    if (!m.writable && !m.executable) return false;
    if (!m.writable) route = WriteRoute::kCode;
    return true;
  });
  return reachable ? route : WriteRoute::kRefuse;
}

std::string ShellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-+=.,/:@%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  // Each ' becomes '\'' (close the quote, an escaped quote, reopen the quote); an empty word
  // becomes ''.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace tarnwick
