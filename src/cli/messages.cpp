#include "cli/messages.hpp"

#include "shell/gbk_convert.hpp"

namespace tarnwick::cli {
namespace {

struct Gloss {
  TextId id;
  std::string_view english;
};

// The messages the core shows or reports, and the reasons it adds to them.
// A path the message names is not repeated in the gloss.
constexpr Gloss kGlosses[] = {
    {TextId::kMsgSeekFailed, "cannot move to a value's position in the file"},
    {TextId::kMsgGameNotRunning, "the game is not running"},
    {TextId::kMsgNotAttached, "no game is open, or it is not attached"},
    {TextId::kMsgCannotOpenFile, "cannot open the file"},
    {TextId::kMsgCannotCreateBackup,
     "cannot create the backup AdjustParam.dat.bak; the changes were not saved"},
    {TextId::kMsgParameterFileChanged,
     "the parameter file was moved, replaced or cut short; the changes were not saved"},
    {TextId::kMsgBackupIncomplete,
     "AdjustParam.dat.bak is not a complete backup; the changes were not saved"},
    {TextId::kMsgSaveBeforeClosing, "{} changes are not saved; save them before quitting?"},
    {TextId::kMsgEditsNotWritten, "{} changes could not be written"},
    {TextId::kMsgCannotReadGame, "cannot read the game's memory: {}"},
    {TextId::kMsgGameWriteFailed, "writing into the game's memory failed"},
    {TextId::kMsgNoStockImage,
     "no stock parameter file is known: open an unmodified AdjustParam.dat once first"},
    {TextId::kReasonAccessDeniedLinux,
     "permission denied: Linux lets only a program with the right to debug (ptrace) the "
     "game's process read or write its memory, and Yama's ptrace_scope, or the game running "
     "as another user, keeps this program from it. Either give the program that right with "
     "sudo setcap cap_sys_ptrace=eip {}, or run it as the game's user after "
     "sudo sysctl kernel.yama.ptrace_scope=0 (until the next reboot); then try again"},
    {TextId::kReasonAccessDeniedWindows,
     "access denied: the system refuses this program access to the game; run it as "
     "administrator and try again"},
    {TextId::kReasonProcessGone, "the game has exited"},
    {TextId::kReasonNoProcess, "the game is not running"},
    {TextId::kMsgBitRangeUndefinedBit, "an undefined bit was read"},
    {TextId::kMsgPathNotGbk,
     "the file's path has characters this program cannot handle; move the file to another "
     "folder and try again"},
    {TextId::kReasonPathNotConvertible, "the path has characters that cannot be converted"},
    {TextId::kReasonFileNotOpen, "the file is not open"},
    {TextId::kMsgFileReadOnly, "the parameter file is read-only; the changes were not saved"},
    {TextId::kReasonReadOnlyMode,
     "the file's permissions forbid writing; to save, allow writing first (for example "
     "chmod u+w on the file) and open it again"},
    {TextId::kReasonReadOnlyAttribute,
     "the file has the read-only attribute; to save, clear it in the file's properties and "
     "open it again"},
    {TextId::kReasonNotRegularFile, "not a regular file"},
    {TextId::kMsgBackupMayBelongElsewhere,
     "the backup AdjustParam.dat.bak already exists and may be another file's backup, not "
     "this file's"},
};

std::string Utf8(std::string_view gbk) { return GbkToUtf8Lossy(gbk); }

std::string FilledGloss(std::string_view gloss, const std::vector<std::string>& gbkArgs);

// An argument of a glossed message: its own gloss when it is a message (a
// reason), else itself in UTF-8.
std::string GlossedArgument(std::string_view gbkArg) {
  if (const std::optional<RecognisedMessage> known = RecogniseMessage(gbkArg)) {
    const std::string_view gloss = GlossOf(known->id);
    if (!gloss.empty()) return FilledGloss(gloss, known->args);
  }
  return Utf8(gbkArg);
}

// `gloss` with each "{}" replaced by the next argument.
std::string FilledGloss(std::string_view gloss, const std::vector<std::string>& gbkArgs) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < gloss.size(); ++i) {
    if (gloss.compare(i, 2, "{}") == 0) {
      if (next < gbkArgs.size()) out += GlossedArgument(gbkArgs[next++]);
      ++i;
    } else {
      out.push_back(gloss[i]);
    }
  }
  return out;
}

// One line of a message, glossed when it is a program message.
std::string GlossedLine(std::string_view gbkLine) {
  std::string line = Utf8(gbkLine);
  if (const std::optional<RecognisedMessage> known = RecogniseMessage(gbkLine)) {
    const std::string_view gloss = GlossOf(known->id);
    if (!gloss.empty()) line += " (" + FilledGloss(gloss, known->args) + ")";
  }
  return line;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string_view GlossOf(TextId id) {
  for (const Gloss& gloss : kGlosses) {
    if (gloss.id == id) return gloss.english;
  }
  return {};
}

std::optional<RecognisedMessage> RecogniseMessage(std::string_view gbkLine) {
  for (const Gloss& gloss : kGlosses) {
    const std::string& pattern = Text(gloss.id);
    // Every message has at most one argument: the text before and after it
    // must both be there, and the argument is what lies between.
    const std::size_t hole = pattern.find("{}");
    if (hole == std::string::npos) {
      if (gbkLine == pattern) return RecognisedMessage{gloss.id, {}};
      continue;
    }
    const std::string_view before(pattern.data(), hole);
    const std::string_view after(pattern.data() + hole + 2, pattern.size() - hole - 2);
    if (gbkLine.size() >= before.size() + after.size() && gbkLine.substr(0, before.size()) == before &&
        gbkLine.substr(gbkLine.size() - after.size()) == after) {
      return RecognisedMessage{
          gloss.id,
          {std::string(gbkLine.substr(before.size(), gbkLine.size() - before.size() - after.size()))}};
    }
  }
  return std::nullopt;
}

namespace {

// `gbkText` in UTF-8 for stderr: its first line after the program's name, the
// others indented; `gloss` (English, may be empty) in parentheses after a
// one-line text, or on a line of its own after a text of several lines.
std::string Block(std::string_view gbkText, const std::string& gloss) {
  const std::vector<std::string_view> lines = Lines(gbkText);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += i == 0 ? std::string(kProgramName) + ": " : std::string("  ");
    out += Utf8(lines[i]);
    if (lines.size() > 1 || gloss.empty()) out += '\n';
  }
  if (!gloss.empty()) out += (lines.size() == 1 ? " (" : "  (") + gloss + ")\n";
  return out;
}

}  // namespace

std::string TerminalMessage(std::string_view gbkText) {
  // A message whose argument is a reason of several lines is glossed whole;
  // otherwise each line is glossed on its own.
  if (const std::optional<RecognisedMessage> known = RecogniseMessage(gbkText)) {
    const std::string_view gloss = GlossOf(known->id);
    if (!gloss.empty() && known->args.size() == 1 &&
        known->args[0].find('\n') != std::string::npos && RecogniseMessage(known->args[0])) {
      return Block(gbkText, FilledGloss(gloss, known->args));
    }
  }
  std::string out;
  bool first = true;
  for (std::string_view line : Lines(gbkText)) {
    out += first ? std::string(kProgramName) + ": " : std::string("  ");
    out += GlossedLine(line);
    out += '\n';
    first = false;
  }
  return out;
}

std::string TerminalMessage(const Outcome& outcome) {
  if (!outcome.message) return std::string();
  const std::string_view gloss = GlossOf(*outcome.message);
  std::string out = Block(FormatText(*outcome.message, outcome.args),
                          gloss.empty() ? std::string() : FilledGloss(gloss, outcome.args));
  if (outcome.showsReason && !outcome.cause.reason().empty()) {
    for (std::string_view line : Lines(outcome.cause.reason())) out += "  " + GlossedLine(line) + "\n";
  }
  return out;
}

std::string ErrorLine(std::string_view utf8) {
  return std::string(kProgramName) + ": " + std::string(utf8) + "\n";
}

}  // namespace tarnwick::cli
