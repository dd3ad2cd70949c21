// tarnwick: the App around the Qt main window and the platform's process
// memory, and Qt's event loop.
#include <QApplication>
#include <QSettings>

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
  // The window's size and place between runs, in the desktop's place for
  // such state (~/.config/tarnwick/tarnwick.conf).
  QSettings placement(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tarnwick"),
                      QStringLiteral("tarnwick"));
  window.RememberPlacementIn(placement);
  tarnwick::App app(window, *memory, tarnwick::ProgramDirectory());
  window.Start(app);
  window.show();
  return QApplication::exec();
}
