/*
 * Converts between the core's GBK byte strings and QString by way of UTF-16, using the core's
 * converters rather than Qt's codecs.
 */
#include "ui/qt/qt_text.hpp"

#include "shell/gbk_convert.hpp"

namespace tarnwick::qt {

QString Qs(std::string_view gbk) { return QString::fromStdU16String(GbkToUtf16Lossy(gbk)); }

QString Qs(TextId id) { return Qs(Text(id)); }

std::string GbkLossy(const QString& text) { return Utf16ToGbkLossy(text.toStdU16String()); }

std::string Utf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace tarnwick::qt
