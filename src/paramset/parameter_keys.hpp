// The parameters as parameter sets and the command line name them: each row
// of the list with its catalogue key, and the syntax of keys and values that
// a set's lines and the command line's arguments share.
//
// Keys: "LP1".."LP6" and "LP[1]".."LP[467]" (ASCII case ignored); ranges
// "LP1-6" (also "LP1-LP6"), "LP[3-9]" (also "LP[3]-LP[9]"); a catalogue name,
// when exactly one parameter has it; "@OFFSET", the parameter at that file
// offset or game address, in decimal or with "0x" in hexadecimal; a shell
// pattern (*, ?, [...]) that is not one of these: every parameter whose key
// or name (UTF-8) it matches, ASCII case ignored ("LP[1-9]" stays a range).
// Values: whole numbers from -2147483648 to 2147483647, in decimal with an
// optional sign, or in hexadecimal after "0x" (also with a sign); a script's
// value is never guessed at, so any other text is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

struct KeyedParameter {
  std::string key;  // "LP3", "LP[12]"
  bool pair = false;
  int index = 0;  // 1-based, among the singles or the pairs
  int row = 0;    // the core's list row
  std::string name;     // GBK
  std::string comment;  // GBK
  std::int32_t value = 0;     // as the row shows it now
  std::int32_t location = 0;  // file offset or game address
};

// The parameters of the list as it stands, in row order. Empty without a source.
std::vector<KeyedParameter> ListedParameters(const App& app);

// `location` as the command line shows it: a file offset in decimal, a game
// address in hexadecimal with "0x" and eight digits.
std::string LocationText(SourceMode mode, std::int32_t location);

// The parameter's value in `image`, the bytes of an AdjustParam.dat (the
// verified stock image, or another file), in either mode: its offset is the
// one the file layout gives its key. Bytes beyond a short file's end count
// as 0, as the list shows them.
std::int32_t ValueInImage(const App& app, std::string_view image, const KeyedParameter& parameter);

// The parameters (indexes into `parameters`, in the order the key names
// them) that `keyUtf8` names, or why it names none (English, UTF-8).
struct KeyMatch {
  std::vector<std::size_t> indexes;
  std::string error;
  // The key is a parameter of the file layout that this source does not list
  // (LP1..LP5 in live mode).
  bool notHeldHere = false;
};
KeyMatch ResolveKey(const App& app, const std::vector<KeyedParameter>& parameters,
                    std::string_view keyUtf8);

// The value a text stands for, or why it stands for none (English, UTF-8):
// the whole text is the number, in the 32-bit signed range.
struct ValueText {
  std::optional<std::int32_t> value;
  std::string error;
};
ValueText ParseValueText(std::string_view utf8);

// One wanted change: `key` given `value`, from `origin` (how an error names
// it: the argument, or "line N: TEXT"), on line `line` of a set (0 for an
// argument).
struct Assignment {
  std::string origin;
  std::string key;
  std::string value;
  int line = 0;
};

// Why an argument or a line of a set cannot be used: "ORIGIN: WHY" (English,
// UTF-8), with the line it is on (0 for an argument).
struct InputError {
  int line = 0;
  std::string text;
};

struct PlannedEdit {
  std::size_t parameter;  // index into the parameters
  std::int32_t value;
};

// The edits the assignments ask for, in order, or every reason why some
// cannot be made (and then no edit). A parameter given two different values
// is an error; given the same value twice, one edit.
struct EditPlan {
  std::vector<PlannedEdit> edits;
  std::vector<InputError> errors;
};
EditPlan PlanEdits(const App& app, const std::vector<KeyedParameter>& parameters,
                   const std::vector<Assignment>& assignments);

}  // namespace tarnwick
