#pragma once

#include <QByteArray>

// CSV as the program writes it for a Polish spreadsheet: ";" between fields, CR LF line ends,
// UTF-8 with a byte-order mark.
namespace csv {

// The byte-order mark a file begins with, so a spreadsheet reads it as UTF-8.
inline constexpr char kBom[] = "\xEF\xBB\xBF";

// Appends the field, quoted only where RFC 4180 asks for it: a separator, a quote or a line break
// inside; a quote inside is doubled.
void appendField(QByteArray& out, const QByteArray& field);

}  // namespace csv
