#include "ui/qt/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QScreen>

#include <cstdio>

#include "shell/system_texts.hpp"

namespace tarnwick::qt {
namespace {

// Character height in device-independent pixels: the Chinese names stay
// legible, as in the Windows program.
constexpr int kListPixelSize = 14;
// Hinting rounds the half-width advance away from half the full one at some
// sizes (Noto Sans Mono CJK at 14 px: 6.984375 against 13.984375); the
// nearest size that keeps the columns is taken then.
constexpr int kSizeSteps[] = {0, -1, 1, -2, 2};

// Preferred faces, best first. Noto Sans Mono CJK (fonts-noto-cjk) is smoothed
// at every size and keeps Chinese exactly two columns wide; WenQuanYi Zen Hei
// Mono and Sarasa Mono are what other desktops often carry.
const char* const kPreferredFaces[] = {"Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",
                                       "Noto Sans Mono CJK JP", "WenQuanYi Zen Hei Mono",
                                       "Sarasa Mono SC"};

// Faces with the mainland's glyph forms, best first.
const char* const kSimplifiedChineseFaces[] = {"Noto Sans CJK SC", "Source Han Sans SC",
                                               "Source Han Sans CN", "WenQuanYi Micro Hei",
                                               "WenQuanYi Zen Hei", "Noto Sans Mono CJK SC"};

// True for a face of a Noto/Source Han family made for another region than
// the mainland; these hold the same characters with other glyph forms.
bool IsOtherRegionsChineseFace(const QString& family) {
  for (const char* tag : {" JP", " KR", " TC", " HK", " J", " K", " TW"}) {
    if (family.endsWith(QLatin1String(tag))) return true;
  }
  return false;
}

QFont MakeFont(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Kerning never moves a column.
  font.setKerning(false);
  return font;
}

qreal PixelRatioOf(QPaintDevice* device) {
  if (device) return device->devicePixelRatioF();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

// The search's answer for each pixel ratio met in this run.
const ListFontChoice& ChoiceFor(qreal devicePixelRatio) {
  static QHash<qreal, ListFontChoice> found;
  auto it = found.find(devicePixelRatio);
  if (it == found.end()) {
    it = found.insert(devicePixelRatio, FindListFont(ListFontCandidates(), devicePixelRatio));
  }
  return *it;
}

}  // namespace

bool ColumnsLineUp(qreal narrow, qreal wide, qreal devicePixelRatio, int columns) {
  if (narrow <= 0 || wide <= 0 || devicePixelRatio <= 0) return false;
  for (int wideCount = 1; 2 * wideCount <= columns; ++wideCount) {
    const qreal allNarrow = 2 * wideCount * narrow * devicePixelRatio;
    const qreal allWide = wideCount * wide * devicePixelRatio;
    if (qRound(allNarrow) != qRound(allWide)) return false;
  }
  return true;
}

bool HasDoubleWidthChinese(const QFont& font, qreal devicePixelRatio) {
  const QFontMetricsF metrics(font);
  const qreal narrow = metrics.horizontalAdvance(QStringLiteral("i"));
  if (narrow <= 0) return false;
  for (const QString& single : {QStringLiteral("W"), QStringLiteral("0"), QStringLiteral(" "),
                                QStringLiteral("-")}) {
    if (metrics.horizontalAdvance(single) != narrow) return false;
  }
  for (const QString& wide : {QStringLiteral("\u4E2D"), QStringLiteral("\u9F99"),
                              QStringLiteral("\u5175")}) {
    if (!ColumnsLineUp(narrow, metrics.horizontalAdvance(wide), devicePixelRatio)) return false;
  }
  return true;
}

QStringList ListFontCandidates() {
  const QStringList installed = QFontDatabase::families();
  QStringList candidates;
  for (const char* wanted : kPreferredFaces) {
    const QString name = QString::fromLatin1(wanted);
    if (installed.contains(name)) candidates.append(name);
  }
  for (const QString& other : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
    if (!candidates.contains(other)) candidates.append(other);
  }
  return candidates;
}

ListFontChoice FindListFont(const QStringList& candidates, qreal devicePixelRatio) {
  for (const QString& family : candidates) {
    // The face itself must hold the Chinese characters: a face without them
    // would borrow another's through font fallback.
    if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese)) continue;
    for (int step : kSizeSteps) {
      const int size = kListPixelSize + step;
      if (HasDoubleWidthChinese(MakeFont(family, size), devicePixelRatio)) {
        return ListFontChoice{family, size};
      }
    }
  }
  return ListFontChoice{};
}

QFont ListFont(QPaintDevice* device) {
  const ListFontChoice& choice = ChoiceFor(PixelRatioOf(device));
  if (choice.family.isEmpty()) return QFont();
  return MakeFont(choice.family, choice.pixelSize);
}

bool ListFontMissing(QPaintDevice* device) {
  return ChoiceFor(PixelRatioOf(device)).family.isEmpty();
}

QString WarnListFontMissingOnce() {
  static bool said = false;
  if (said) return QString();
  said = true;
  const std::string_view text = TextUtf8(TextId::kMsgNoListFont);
  std::fprintf(stderr, "tarnwick: %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString SimplifiedChineseFace() {
  const QStringList installed = QFontDatabase::families();
  for (const char* wanted : kSimplifiedChineseFaces) {
    const QString name = QString::fromLatin1(wanted);
    if (installed.contains(name)) return name;
  }
  return QString();
}

QFont WithSimplifiedChinese(const QFont& font) {
  const QString simplified = SimplifiedChineseFace();
  if (simplified.isEmpty()) return font;
  QStringList families = font.families();
  if (families.isEmpty()) families.append(font.family());
  families.removeAll(simplified);
  if (IsOtherRegionsChineseFace(QFontInfo(font).family())) {
    families.prepend(simplified);
  } else {
    families.append(simplified);
  }
  QFont result = font;
  result.setFamilies(families);
  return result;
}

void UseSimplifiedChineseFaces() { QApplication::setFont(WithSimplifiedChinese(QApplication::font())); }

}  // namespace tarnwick::qt
