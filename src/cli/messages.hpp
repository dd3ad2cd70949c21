// What the command line says on stderr: the program's own message texts
// (GBK in the core) in UTF-8, each followed by an English gloss, and the
// command line's own messages, in English.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::cli {

// The program's name as every message line starts with it.
inline constexpr std::string_view kProgramName = "tarnwick-cli";

// The English gloss of message `id`, with "{}" where the message has an
// argument worth repeating; empty for a text that is not a message.
std::string_view GlossOf(TextId id);

// The message and the arguments that `gbkLine` (one line of a message) is
// made of, if it is one of the program's messages.
struct RecognisedMessage {
  TextId id;
  std::vector<std::string> args;  // GBK
};
std::optional<RecognisedMessage> RecogniseMessage(std::string_view gbkLine);

// The lines for stderr that tell a message shown by the core (`gbkText`, one
// or more lines): the first as "tarnwick-cli: TEXT (GLOSS)", the others
// indented, each line in UTF-8 and glossed where it is a program message.
std::string TerminalMessage(std::string_view gbkText);

// The lines for stderr that tell a failed outcome: its message with its
// arguments, then the reason when the message shows one.
std::string TerminalMessage(const Outcome& outcome);

// "tarnwick-cli: TEXT\n", for the command line's own messages (UTF-8).
std::string ErrorLine(std::string_view utf8);

}  // namespace tarnwick::cli
