#include "support/standin_process.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/files.hpp"

namespace tarnwick::testing {
namespace {

std::string Hex(TargetAddress address) {
  char text[16];
  // %08X turns 0x479000 into "00479000".
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodeHex(std::string_view hex) {
  // An odd length or any non-hex digit rejects the whole reply instead of decoding part of it.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// The value of "key=HEX" in a line of such pairs.
std::optional<TargetAddress> Field(std::string_view line, std::string_view key) {
  // The leading space keeps a key from matching the end of a longer key, so "rw=" is not found
  // inside "xrw=". It also means a key at the very start of the line is never found.
  const std::string needle = " " + std::string(key) + "=";
  const std::size_t at = line.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string digits(line.substr(at + needle.size(), 8));
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
  // Exactly eight hex digits must parse; a shorter or malformed value fails.
  if (end != digits.c_str() + 8) return std::nullopt;
  return static_cast<TargetAddress>(value);
}

}  // namespace

std::string StandinProcess::DefaultExecutable() {
  return JoinPath(ProgramDirectory(), "San12.exe");
}

StandinProcess::StandinProcess(const std::string& executable,
                               const std::vector<std::string>& arguments) {
  if (!SpawnChild(executable, arguments, ChildErrors::kShared, &child_, &error_)) return;
  running_ = true;
  const auto ready = ReceiveLine();
  const std::string prefix = "ready pid=";
  // If the first line does not start with "ready pid=", or output ends first, the child is killed
  // and reaped at once.
  if (!ready || ready->compare(0, prefix.size(), prefix) != 0) {
    error_ = "the stand-in " + executable + " did not get ready" +
             (ready ? ": it said \"" + *ready + "\"" : " (see its messages above)");
    Reap(true);
    running_ = false;
    return;
  }
  // atoi reads the digits after the prefix; a non-number gives 0.
  id_ = std::atoi(ready->c_str() + prefix.size());
}

StandinProcess::~StandinProcess() {
  if (running_) Reap(true);
}

bool StandinProcess::SendLine(std::string_view line) {
  return WriteAllToChild(child_.input, std::string(line) + '\n');
}

std::optional<std::string> StandinProcess::ReceiveLine() {
  return ReadLineFromChild(child_.output, &received_);
}

std::optional<std::string> StandinProcess::Command(std::string_view line) {
  if (!running_) {
    // An earlier reason, such as a failed start, is kept rather than overwritten.
    if (error_.empty()) error_ = "the stand-in is not running";
    return std::nullopt;
  }
  std::optional<std::string> reply;
  // A failed write skips the read, and either failure leaves the reply empty.
  if (SendLine(line)) reply = ReceiveLine();
  if (!reply) error_ = "the stand-in has gone";
  return reply;
}

std::optional<std::string> StandinProcess::Peek(TargetAddress address, std::size_t size) {
  const auto reply = Command("peek " + Hex(address) + " " + Hex(static_cast<TargetAddress>(size)));
  // The reply must be "ok " followed by exactly `size` bytes in hex; a 4-byte peek needs 8 hex
  // digits.
  if (!reply || reply->compare(0, 3, "ok ") != 0) return std::nullopt;
  auto bytes = DecodeHex(std::string_view(*reply).substr(3));
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

bool StandinProcess::Poke(TargetAddress address, std::string_view bytes) {
  std::string line = "poke " + Hex(address) + " ";
  for (unsigned char b : bytes) {
    char pair[3];
    // Each byte becomes two uppercase hex digits, so 3 bytes lengthen the line by 6 characters.
    std::snprintf(pair, sizeof pair, "%02X", b);
    line += pair;
  }
  const auto reply = Command(line);
  return reply && *reply == "ok";
}

std::optional<std::string> StandinProcess::Protection(TargetAddress address) {
  const auto reply = Command("prot " + Hex(address));
  if (!reply || reply->compare(0, 3, "ok ") != 0) return std::nullopt;
  return reply->substr(3);
}

bool StandinProcess::SetProtection(TargetAddress address, std::string_view protection) {
  const auto reply = Command("prot " + Hex(address) + " " + std::string(protection));
  return reply && *reply == "ok";
}

std::optional<StandinAddresses> StandinProcess::Addresses() {
  const auto reply = Command("info");
  if (!reply) return std::nullopt;
  StandinAddresses a;
  // Each key is looked up in the same info reply and written through its pointer. The first
  // missing key fails the whole call and is named in error_.
  const std::pair<const char*, TargetAddress*> fields[] = {
      {"image", &a.image},       {"table", &a.table},       {"state", &a.state},
      {"rw", &a.readWrite},      {"ro", &a.readOnly},       {"none", &a.noAccess},
      {"tail", &a.tail},         {"gap", &a.gap},           {"code", &a.code},
  };
  for (const auto& [key, slot] : fields) {
    const auto value = Field(*reply, key);
    if (!value) {
      error_ = "no " + std::string(key) + " in the stand-in's info: " + *reply;
      return std::nullopt;
    }
    *slot = *value;
  }
  return a;
}

std::optional<int> StandinProcess::Reap(bool kill) {
  ClosePipe(&child_.input);
  ClosePipe(&child_.output);
  return WaitForChild(&child_.process, kill);
}

bool StandinProcess::Exit() {
  if (!running_) return false;
  const auto reply = Command("exit");
  const auto status = Reap(false);
  running_ = false;
  return reply && *reply == "bye" && status && *status == 0;
}

std::string OtherGamesRunning() {
  const std::vector<ProcessIdentity> running =
      CreatePlatformProcessMemory()->FindProcesses("San12.exe");
  // An empty string is what lets tests that search by name run.
  if (running.empty()) return std::string();
  std::string ids;
  for (const ProcessIdentity& process : running) ids += " " + std::to_string(process.id);
  return "the search for San12.exe by name is tested only where no other San12.exe runs, "
         "and these do (process ids" + ids + ")";
}

}  // namespace tarnwick::testing
