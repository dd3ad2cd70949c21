// The parameter list's font: fixed pitch, with every Chinese character exactly
// two columns wide, so that the blanks of a row line the values up.
#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace tarnwick::qt {

// The family of the list, chosen once per run among the fonts that
// fontconfig knows: a preferred fixed-pitch Chinese face if one is installed
// and measures right, else any face covering Simplified Chinese that does.
// Empty when none does (the desktop's font is used then, and the values do
// not line up). REQUIRES: a QGuiApplication exists.
const QString& ListFontFamily();

// True when `font`, as drawn on `device` (null: the primary screen), gives
// ASCII letters, digits, the blank and "-" one advance and a Chinese
// character exactly twice that advance.
bool HasDoubleWidthChinese(const QFont& font, QPaintDevice* device = nullptr);

// The list's font for `device`: ListFontFamily() at the list's size, or at
// the nearest size at which the two-column rule holds.
QFont ListFont(QPaintDevice* device = nullptr);

}  // namespace tarnwick::qt
