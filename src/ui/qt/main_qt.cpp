// tarnwick: the App around the Qt main window and the platform's process
// memory, and Qt's event loop. --help and --version answer on stdout without
// a display, before Qt starts (man pages and scripts read them).
#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "process/process_memory.hpp"
#include "shell/about.hpp"
#include "shell/app.hpp"
#include "shell/files.hpp"
#include "ui/qt/application.hpp"
#include "ui/qt/main_window.hpp"

namespace {

std::string HelpText() {
  return "Usage: tarnwick [--help] [--version] [Qt options]\n"
         "\n"
         "Tarnwick's window: edits the global parameters of AdjustParam.dat, in the file\n"
         "or live in the memory of the running San12.exe. Without options it opens the\n"
         "window; Qt's own options (-platform, -style, ...) are understood too.\n"
         "\n"
         "Options:\n"
         "  --help       print this help and exit\n"
         "  --version    print the version, the commit and the licence and exit\n"
         "\n"
         "Names and comments come from the settings file" +
         tarnwick::SettingsFileHelp(tarnwick::ProgramDirectory()) +
         "\n"
         "which also remembers the game's folder; the stock copy is kept beside it.\n"
         "tarnwick-cli is the same editor on the command line.\n";
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts(tarnwick::VersionText("tarnwick").c_str());
      return 0;
    }
  }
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
