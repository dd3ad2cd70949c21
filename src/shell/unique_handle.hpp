// UniqueHandle: owns a Windows kernel handle and closes it when destroyed.
// The pseudo handle of the own process and the two "no handle" values (null
// and INVALID_HANDLE_VALUE) are never closed. Only Windows platform files
// include this.
#pragma once

#include <windows.h>

#include <utility>

namespace tarnwick {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, nullptr); }
  // Closes the handle held, if it is one to close, and holds `handle`
  // instead. Returns CloseHandle's result (TRUE when nothing was closed).
  BOOL reset(HANDLE handle = nullptr) {
    const HANDLE old = std::exchange(handle_, handle);
    if (!old || old == INVALID_HANDLE_VALUE || old == GetCurrentProcess()) return TRUE;
    return CloseHandle(old);
  }

 private:
  HANDLE handle_;
};

}  // namespace tarnwick
