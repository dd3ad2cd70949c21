#include <windows.h>

#include "cli/interrupt.hpp"

namespace tarnwick::cli {
namespace {

// Set by the console's handler thread; manual-reset, so an interrupt during
// a tick is still there for the next wait.
HANDLE interrupted = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    SetEvent(interrupted);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  CloseHandle(interrupted);
  interrupted = nullptr;
}

bool InterruptWatch::WaitFor(int milliseconds) {
  return WaitForSingleObject(interrupted, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

}  // namespace tarnwick::cli
