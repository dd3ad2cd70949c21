// Parameter sets: the plain text that export writes and apply reads, made
// to be shared and read by players. UTF-8, one "KEY=VALUE" a line, in row
// order, with the parameter's name as a comment after "#":
//
//   # Tarnwick parameter set
//   LP1=20  # name
//   LP[1]=750  # name
//
// Reading skips blank lines and lines that start with "#", takes a "#"
// after the value as the start of a comment, and takes the key before the
// first "=". A UTF-8 byte order mark and CR line ends are allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paramset/parameter_keys.hpp"

namespace tarnwick {

inline constexpr std::string_view kParameterSetHeader = "# Tarnwick parameter set\n";

// One line of a set: "KEY=VALUE  # NAME\n" (no comment when the name is empty).
std::string ParameterSetLine(std::string_view key, std::int32_t value, std::string_view nameUtf8);

// The assignments of a set's text, each with the origin "line N: TEXT", and
// the lines that are not assignments ("line N: TEXT: WHY").
struct ParsedSet {
  std::vector<Assignment> assignments;
  std::vector<InputError> errors;
};
ParsedSet ParseParameterSet(std::string_view utf8);

// The text of a set file in UTF-8: UTF-16 (little- or big-endian) after its
// byte order mark, UTF-8 (with or without its mark) as it is, and otherwise
// GBK, as Chinese Windows editors save it. nullopt when it is none of these,
// with `why` naming the encoding problem and its line.
std::optional<std::string> DecodeSetText(std::string_view bytes, std::string* why);

}  // namespace tarnwick
