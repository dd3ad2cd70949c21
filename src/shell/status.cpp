/*
 * Gives the fallback reason text for each failure kind, which Status's constructor uses when a
 * caller passes an empty reason; kOk gives empty text.
 */
#include "shell/status.hpp"

namespace tarnwick {

std::string Status::DefaultReason(Code code) {
  switch (code) {
    case Code::kOk:
      return std::string();
    case Code::kNotFound:
      return "not found";
    case Code::kAlreadyExists:
      return "file exists";
    case Code::kInvalidArgument:
      return "invalid argument";
    case Code::kIoError:
      return "input/output error";
    case Code::kNoProcess:
      return "no such process";
    case Code::kProcessGone:
      return "the process has ended";
    case Code::kAccessDenied:
      return "access denied";
    case Code::kFault:
      return "bad address";
  }
  // Reached only for a Code outside the listed ones, such as one cast from an integer.
  return "error";
}

}  // namespace tarnwick
