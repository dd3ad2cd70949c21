// Tarnwick.exe: the App around the main window and the platform's process
// memory, and the message loop.
#include <windows.h>

#include "process/process_memory.hpp"
#include "shell/app.hpp"
#include "shell/files.hpp"
#include "ui/win32/main_window.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  std::unique_ptr<tarnwick::ProcessMemory> memory = tarnwick::CreatePlatformProcessMemory();
  tarnwick::win32::MainWindow window;
  tarnwick::App app(window, *memory, tarnwick::ProgramDirectory());
  if (!window.Create(app)) return 1;
  window.RememberPlacementIn(L"Software\\Tarnwick");
  window.Show(showCommand);
  return window.RunMessageLoop();
}
