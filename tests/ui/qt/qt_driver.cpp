#include "qt_driver.hpp"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace tarnwick::testing {

// How long an answered dialog may stay open before the test gives up on it:
// far beyond what a working dialog needs. Not a wait: a guard that fires
// only when something is stuck.
constexpr int kPatienceMilliseconds = 20000;

// Every live answerer, and the filter that sees each window shown.
class AnswererRegistry final : public QObject {
 public:
  static AnswererRegistry& Get() {
    static AnswererRegistry* registry = [] {
      auto* made = new AnswererRegistry;
      qApp->installEventFilter(made);
      return made;
    }();
    return *registry;
  }

  void Add(ModalAnswerer* answerer) { answerers_.push_back(answerer); }
  void Remove(ModalAnswerer* answerer) { std::erase(answerers_, answerer); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && (qobject_cast<QDialog*>(widget) || qobject_cast<QMenu*>(widget))) {
        QPointer<QWidget> shown(widget);
        // Queued: a modal window's own event loop runs it.
        QTimer::singleShot(0, widget, [this, shown] {
          if (shown && shown->isVisible()) Answer(shown);
        });
      }
    }
    return false;
  }

 private:
  static void Close(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      dialog->reject();
    } else {
      window->close();
    }
  }

  void Answer(QWidget* window) {
    if (answerers_.empty()) {
      // Shown with no answerer alive: nobody expected it.
      ADD_FAILURE() << "a window nobody expected was shown: "
                    << window->windowTitle().toStdString() << "; closing it";
      Close(window);
      return;
    }
    for (ModalAnswerer* answerer : answerers_) {
      if (!answerer->match_(window)) continue;
      ++answerer->answered_;
      QPointer<QWidget> answered(window);
      QTimer::singleShot(kPatienceMilliseconds, window, [answered] {
        if (!answered || !answered->isVisible()) return;
        ADD_FAILURE() << "an answered window stayed open; closing it";
        Close(answered);
      });
      // A window manager makes a window that opens the active one, and the
      // focus moves only within the active window. The open-file dialog is
      // answered through its own functions, which need no focus; active, its
      // file-name box would complete the chosen name meanwhile.
      if (qobject_cast<QDialog*>(window) && !qobject_cast<QFileDialog*>(window)) Activate(*window);
      answerer->action_(window);
      return;
    }
    ADD_FAILURE() << "a window nobody expected was shown: "
                  << window->windowTitle().toStdString() << "; closing it";
    Close(window);
  }

  std::vector<ModalAnswerer*> answerers_;
};

ModalAnswerer::ModalAnswerer(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action)
    : match_(std::move(match)), action_(std::move(action)) {
  AnswererRegistry::Get().Add(this);
}

ModalAnswerer::~ModalAnswerer() { AnswererRegistry::Get().Remove(this); }

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool IsDialogWithTitle(QWidget* window, const QString& title) {
  return qobject_cast<QDialog*>(window) && !qobject_cast<QMessageBox*>(window) &&
         !qobject_cast<QFileDialog*>(window) && window->windowTitle() == title;
}

bool IsMessageBoxWith(QWidget* window, const QString& part) {
  auto* box = qobject_cast<QMessageBox*>(window);
  return box && box->windowTitle() == Q("信息：") && box->text().contains(part);
}

bool IsOpenFileDialog(QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; }

bool IsPopupMenu(QWidget* window) { return qobject_cast<QMenu*>(window) != nullptr; }

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Activate(QWidget& window) {
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ProcessPendingEvents();
}

void Click(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

void SaveScreenshot(QWidget* widget, const std::string& name) {
  ASSERT_NE(widget, nullptr);
  const char* configured = std::getenv("TARNWICK_SCREENSHOT_DIR");
  const QString folder = configured && *configured ? QString::fromLocal8Bit(configured)
                                                   : QStringLiteral(TARNWICK_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder)) << "cannot create " << folder.toStdString();
  const QPixmap shot = widget->grab();
  ASSERT_FALSE(shot.isNull());
  // A run at another scaling keeps its own pictures beside the others.
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
  const QString suffix = scale.isEmpty() || scale == QStringLiteral("1")
                             ? QString()
                             : QStringLiteral("-scale") + scale;
  const QString path = folder + QStringLiteral("/qt-") + QString::fromStdString(name) + suffix +
                       QStringLiteral(".png");
  ASSERT_TRUE(shot.save(path, "PNG")) << "cannot write " << path.toStdString();
}

double InkOf(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 4 + metrics.ascent(), text);
  }
  double ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += (255 - qGray(image.pixel(x, y))) / 255.0;
  }
  return ink;
}

}  // namespace tarnwick::testing
