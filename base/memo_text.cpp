/*
 * Converts between stored CR LF text and edit text by turning every break into LF and then
 * splitting or joining.
 */
#include "base/memo_text.h"

namespace memo {

QStringList lines(const QString& text) {
  if (text.isEmpty()) return {};
  QString normalized = text;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // One trailing break is dropped, so "a\r\n" gives one line, not two.
  if (normalized.endsWith(QLatin1Char('\n'))) normalized.chop(1);
  return normalized.split(QLatin1Char('\n'));
}

QString crLfText(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) out += line + QStringLiteral("\r\n");
  return out;
}

QString editText(const QString& stored) {
  return lines(stored).join(QLatin1Char('\n'));
}

}  // namespace memo
