// The edge between the core's GBK texts and Qt's QString (UTF-16), with the
// core's own conversions, so that code page 936 is the same on every locale.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "shell/system_texts.hpp"

namespace tarnwick::qt {

// `gbk` for display: bytes that are not GBK show as U+FFFD.
QString Qs(std::string_view gbk);
// One of the program's own texts.
QString Qs(TextId id);

// `text` in GBK for display purposes; characters without a GBK form become "?".
std::string GbkLossy(const QString& text);

// `text` in UTF-8; an unpaired surrogate becomes "?".
std::string Utf8(const QString& text);

}  // namespace tarnwick::qt
