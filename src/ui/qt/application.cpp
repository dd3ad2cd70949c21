#include "ui/qt/application.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/qt/fonts.hpp"

namespace tarnwick::qt {

void SetUpApplication() {
  UseSimplifiedChineseFaces();
  // Owned by the application, for the rest of the run.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace tarnwick::qt
