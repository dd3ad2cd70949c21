// tarnwick: the App around the Qt main window and the platform's process
// memory, and Qt's event loop.
#include <QApplication>

#include <memory>

#include "process/process_memory.hpp"
#include "shell/app.hpp"
#include "shell/files.hpp"
#include "ui/qt/application.hpp"
#include "ui/qt/main_window.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tarnwick::qt::SetUpApplication();
  std::unique_ptr<tarnwick::ProcessMemory> memory = tarnwick::CreatePlatformProcessMemory();
  tarnwick::qt::MainWindow window;
  tarnwick::App app(window, *memory, tarnwick::ProgramDirectory());
  window.Start(app);
  window.show();
  return QApplication::exec();
}
