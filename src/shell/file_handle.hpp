// The platform half of File: one system call each, on the handle File keeps
// (a descriptor on Linux, a HANDLE on Windows, both held as an integer).
// Implemented in files_linux.cpp and files_win32.cpp; only the file layer
// includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "shell/file_faults.hpp"
#include "shell/files.hpp"
#include "shell/status.hpp"

namespace tarnwick::file_handle {

using Handle = std::intptr_t;
inline constexpr Handle kNone = -1;

// Opens an existing regular file with sharing allowed, for reading, and with
// `forWriting` for writing too where that is allowed (see File::OpenExisting);
// `*writable` says whether it was, and `*whyReadOnly` why not. A folder, a
// device or a pipe is refused without waiting. kNone with `*status` set on
// failure.
Handle OpenExisting(const std::string& gbkPath, bool forWriting, Status* status, bool* writable,
                    Status* whyReadOnly);
// Closes `handle`; the failure is the close's own.
Status Close(Handle handle);
// Moves the position to `offset` from the start; false (and `*status`, if
// given, says why) when it cannot.
bool Seek(Handle handle, std::int64_t offset, Status* status = nullptr);
// One read at the position: the count read, 0 at the end, -1 on failure
// (then `*status` says why).
std::int64_t ReadOnce(Handle handle, void* buffer, std::size_t size, Status* status);
// One write at the position: the count written (at least 1), or -1 on failure
// (then `*status` says why; a write that makes no progress is a failure).
std::int64_t WriteOnce(Handle handle, const void* buffer, std::size_t size, Status* status);
Status Flush(Handle handle);
Status Facts(Handle handle, FileFacts* facts);

// Sets `*status` to `failure` and gives kNone, for OpenExisting's failures.
inline Handle Failed(Status failure, Status* status) {
  *status = std::move(failure);
  return kNone;
}

// The failure for a GBK path that has no form in the system's encoding.
Status BadPath();

// True when the installed FileFaultInjector makes `operation` fail now
// (files.cpp); the platform halves ask before each such operation.
bool Injected(FileOperation operation);

// Writes every byte of `bytes` at the position of `handle` (files.cpp).
Status WriteAll(Handle handle, std::string_view bytes);
// Appends everything from the position of `handle` to the end to `bytes`
// (files.cpp).
Status ReadToEnd(Handle handle, std::string* bytes);

}  // namespace tarnwick::file_handle
