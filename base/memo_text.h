#pragma once

#include <QString>
#include <QStringList>

// Text of a multi-line edit and the same text as stored: every stored line, the last included,
// ends with CR LF.
namespace memo {

// The lines as the edit shows them: CR LF, LF or CR end a line, a break at the very end opens
// no extra line, and an empty text has no lines.
QStringList lines(const QString& text);
// The lines as stored: each one followed by CR LF.
QString crLfText(const QStringList& lines);
// Stored text as the edit shows it: its lines joined by LF.
QString editText(const QString& stored);
// An edit's text as stored.
inline QString storedText(const QString& editText) {
  return crLfText(lines(editText));
}

}  // namespace memo
