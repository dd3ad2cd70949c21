// Outcome: what a handler did, in a form every front end can map. The GUIs
// show a failure's message in a message box; the command line maps the same
// outcome to an exit code and a line on stderr.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/status.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

struct Outcome {
  enum class Kind {
    kDone,     // the command ran (possibly doing nothing, as its rules say)
    kRefused,  // the command was not available: disabled, or not in this mode
    kFailed,   // the command could not do its work; `message` says why
  };

  Kind kind = Kind::kDone;
  // For kFailed: the message shown to the user and its arguments (GBK),
  // which replace its "{}" in order. nullopt for a failure that was already
  // reported on the way and needs no message of its own.
  std::optional<TextId> message;
  std::vector<std::string> args;
  // What failed underneath, when a file or memory operation did; tells the
  // command line's exit code apart (the game not reachable, or I/O).
  Status cause;
  // True when the message goes on with `cause`'s reason on a line of its own.
  bool showsReason = false;

  static Outcome Done() { return {}; }
  static Outcome Refused() { return {Kind::kRefused, std::nullopt, {}, {}, false}; }
  static Outcome Failed(TextId message, std::vector<std::string> args = {}, Status cause = {},
                        bool showsReason = false) {
    return {Kind::kFailed, message, std::move(args), std::move(cause), showsReason};
  }

  bool done() const { return kind == Kind::kDone; }
  bool failed() const { return kind == Kind::kFailed; }
};

// The text of an outcome's message, as it is shown; empty when it has none.
std::string OutcomeMessage(const Outcome& outcome);

}  // namespace tarnwick
