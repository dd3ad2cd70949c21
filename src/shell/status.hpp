// Status: the outcome of an operation on files or on the game's memory. An ok
// Status carries nothing; a failure carries its kind and, always, a reason in
// GBK fit for a message (the system's own text, or what the user can do).
#pragma once

#include <string>
#include <utility>

namespace tarnwick {

class Status {
 public:
  enum class Code {
    kOk,
    kNotFound,         // no such file or directory
    kAlreadyExists,    // a file stands where a new one was to be made
    kInvalidArgument,  // a path or value that cannot be used as given
    kIoError,          // the system refused or failed a file operation
    kNoProcess,        // process id 0, or no such process
    kProcessGone,      // the process ended, or its id now names another one
    kAccessDenied,     // the system refuses this program access to the process
    kFault,            // some byte of a memory range cannot be read or written
  };

  // Success.
  Status() = default;
  static Status OK() { return Status(); }

  static Status NotFound(std::string reason) { return {Code::kNotFound, std::move(reason)}; }
  static Status AlreadyExists(std::string reason) {
    return {Code::kAlreadyExists, std::move(reason)};
  }
  static Status InvalidArgument(std::string reason) {
    return {Code::kInvalidArgument, std::move(reason)};
  }
  static Status IoError(std::string reason) { return {Code::kIoError, std::move(reason)}; }
  static Status NoProcess(std::string reason) { return {Code::kNoProcess, std::move(reason)}; }
  static Status ProcessGone(std::string reason) { return {Code::kProcessGone, std::move(reason)}; }
  static Status AccessDenied(std::string reason) { return {Code::kAccessDenied, std::move(reason)}; }
  static Status Fault(std::string reason) { return {Code::kFault, std::move(reason)}; }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  // True for the failures that mean the game cannot be reached at all, as
  // opposed to one address that cannot.
  bool IsGameUnreachable() const {
    return code_ == Code::kNoProcess || code_ == Code::kProcessGone ||
           code_ == Code::kAccessDenied;
  }
  // Empty when ok.
  const std::string& reason() const { return reason_; }

 private:
  Status(Code code, std::string reason) : code_(code), reason_(std::move(reason)) {
    // A failure always says why; a caller that has nothing better gives at
    // least the kind.
    if (reason_.empty()) reason_ = DefaultReason(code_);
  }
  static std::string DefaultReason(Code code);

  Code code_ = Code::kOk;
  std::string reason_;
};

}  // namespace tarnwick
