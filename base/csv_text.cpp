/*
 * Appends one field's bytes to a CSV line; quoting is decided on the raw bytes, so multibyte UTF-8
 * text passes through unchanged.
 */
#include "base/csv_text.h"

namespace csv {

void appendField(QByteArray& out, const QByteArray& field) {
  const bool quote = field.contains(';') || field.contains('"') || field.contains('\n') || field.contains('\r');
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace csv
