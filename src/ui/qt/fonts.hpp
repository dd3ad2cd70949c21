// The parameter list's font: fixed pitch, with every Chinese character exactly
// two columns wide as the screen draws it, so that the blanks of a row line
// the values up.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace tarnwick::qt {

// How many columns of a row must line up: the name, its blanks and the gap
// before the value stay well within this.
inline constexpr int kListAlignedColumns = 64;

// True when a row prefix of up to `columns` columns ends on the same device
// pixel whichever mix of one-column (`narrow`) and two-column (`wide`)
// characters fills it. Advances are in device-independent pixels; the screen
// multiplies them by `devicePixelRatio` and draws each character at its
// position rounded to a whole device pixel, so a tiny excess of `wide` over
// twice `narrow` adds up along a row until it moves a column.
bool ColumnsLineUp(qreal narrow, qreal wide, qreal devicePixelRatio,
                   int columns = kListAlignedColumns);

// True when `font` gives ASCII letters, digits, the blank and "-" one
// advance, and Chinese characters advances that line up with two of those
// (ColumnsLineUp) on a screen of `devicePixelRatio`.
bool HasDoubleWidthChinese(const QFont& font, qreal devicePixelRatio);

// The faces the list may use, best first: the preferred fixed-pitch Chinese
// faces that fontconfig knows, then every other face that lists Simplified
// Chinese. REQUIRES: a QGuiApplication exists.
QStringList ListFontCandidates();

// The list's font as found: empty family when no candidate works.
struct ListFontChoice {
  QString family;
  int pixelSize = 0;
};

// The first of `candidates` (in their order) that holds the Chinese
// characters itself and keeps them two columns wide at a size near the list's
// own (14 px, then 13, 15, 12, 16) on a screen of `devicePixelRatio`.
ListFontChoice FindListFont(const QStringList& candidates, qreal devicePixelRatio);

// The list's font for `device` (null: the primary screen): the choice of
// FindListFont over ListFontCandidates at the device's pixel ratio, or the
// desktop's font when there is none (the values do not line up then).
QFont ListFont(QPaintDevice* device = nullptr);

// True when ListFont found no face for the pixel ratio of `device`.
bool ListFontMissing(QPaintDevice* device = nullptr);

// Says once per run, on stderr, that the list has no fixed-pitch Chinese face
// and which package brings one; returns the text said (in UTF-8), so that the
// window can show it too, or an empty text when it was said before.
QString WarnListFontMissingOnce();

// The faces that draw Chinese with the mainland's (simplified) glyph forms,
// best first; fontconfig, asked for Han characters without a language,
// gives the Japanese face of Noto CJK, whose 骨, 直, 写, 角 and 次 differ.
// Returns the first one installed, or an empty text.
QString SimplifiedChineseFace();

// `font` with Chinese drawn by SimplifiedChineseFace(): put before the
// font's own faces when these resolve to a Chinese face of another region
// (Noto Sans CJK JP), after them as the fallback otherwise, so that the
// desktop's Latin face stays. `font` itself when no such face is installed.
QFont WithSimplifiedChinese(const QFont& font);

// Makes WithSimplifiedChinese(the desktop's font) the whole application's
// font: menus, labels, dialogs and message boxes. REQUIRES: a QApplication.
void UseSimplifiedChineseFaces();

}  // namespace tarnwick::qt
