#include "ui/qt/fonts.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace tarnwick::qt {
namespace {

// Character height in device-independent pixels: the Chinese names stay
// legible, as in the Windows program.
constexpr int kListPixelSize = 14;

// Preferred faces, best first. Noto Sans Mono CJK (fonts-noto-cjk) is smoothed
// at every size and keeps Chinese exactly two columns wide; WenQuanYi Zen Hei
// Mono and Sarasa Mono are what other desktops often carry.
const char* const kPreferredFaces[] = {"Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",
                                       "Noto Sans Mono CJK JP", "WenQuanYi Zen Hei Mono",
                                       "Sarasa Mono SC"};

QFont MakeFont(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Kerning never moves a column.
  font.setKerning(false);
  return font;
}

}  // namespace

bool HasDoubleWidthChinese(const QFont& font, QPaintDevice* device) {
  const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const qreal narrow = metrics.horizontalAdvance(QStringLiteral("i"));
  if (narrow <= 0) return false;
  for (const QString& single : {QStringLiteral("W"), QStringLiteral("0"), QStringLiteral(" "),
                                QStringLiteral("-")}) {
    if (metrics.horizontalAdvance(single) != narrow) return false;
  }
  for (const QString& wide : {QStringLiteral("\u4E2D"), QStringLiteral("\u9F99"),
                              QStringLiteral("\u5175")}) {
    if (metrics.horizontalAdvance(wide) != 2 * narrow) return false;
  }
  return true;
}

const QString& ListFontFamily() {
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    auto measuresRight = [](const QString& candidate) {
      // The face itself must hold the Chinese characters: a face without
      // them would borrow another's through font fallback.
      return QFontDatabase::writingSystems(candidate).contains(QFontDatabase::SimplifiedChinese) &&
             HasDoubleWidthChinese(MakeFont(candidate, kListPixelSize));
    };
    for (const char* wanted : kPreferredFaces) {
      const QString name = QString::fromLatin1(wanted);
      if (installed.contains(name) && measuresRight(name)) return name;
    }
    for (const QString& candidate : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
      if (measuresRight(candidate)) return candidate;
    }
    return QString();
  }();
  return family;
}

QFont ListFont(QPaintDevice* device) {
  const QString& family = ListFontFamily();
  if (family.isEmpty()) return QFont();
  // Hinting may round the half-width advance away from half the full one at
  // some sizes; the nearest size that keeps 1:2 is taken.
  for (int delta : {0, -1, 1, -2, 2}) {
    QFont font = MakeFont(family, kListPixelSize + delta);
    if (HasDoubleWidthChinese(font, device)) return font;
  }
  return MakeFont(family, kListPixelSize);
}

}  // namespace tarnwick::qt
