/*
 * Makes a QDateEdit that can also hold no date. The allowed range starts one day before the
 * earliest real date, and that extra day is the "empty" value, shown as "NULL". Date, IsEmpty,
 * Clear and the N key all treat that minimum day as empty, and SetDate never goes below earliest_.
 * Typed text is passed through ExpandTwoDigitYear in both validate and dateTimeFromText, so a
 * two-digit year is widened before Qt parses it.
 */
#include "controls/DatePicker.h"

#include <QKeyEvent>
#include <QLocale>

namespace {
// The system's short date format with leading zeros and four-digit years.
QString ShortFormatWithLeadingZeros() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  QString out;
  for (int i = 0; i < f.size();) {
    const QChar c = f[i];
    // Counts the run of the same letter, so "d.M.yy" becomes "dd.MM.yyyy".
    int n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    // Runs longer than two, such as "ddd" or "MMMM", are kept as they are because they are day or
    // month names.
    if (c == QLatin1Char('d') && n <= 2)
      out += QStringLiteral("dd");
    else if (c == QLatin1Char('M') && n <= 2)
      out += QStringLiteral("MM");
    else if (c == QLatin1Char('y'))
      out += QStringLiteral("yyyy");
    else
      out += QString(n, c);
    i += n;
  }
  return out;
}

// Expands a two-digit year inside the text into 1941–2040.
QString ExpandTwoDigitYear(const QString& text, const QString& format) {
  const int yearPos = format.indexOf(QStringLiteral("yyyy"));
  if (yearPos < 0) return text;
  // Split text into digit groups; the year is the group at the same position as in the format.
  QStringList formatParts;
  QString current;
  for (QChar c : format) {
    if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
      // A repeated letter extends the current part, and a new letter starts another part, so
      // "dd.MM.yyyy" gives the parts dd, MM and yyyy.
      if (current.isEmpty() || current.back() == c) {
        current += c;
        continue;
      }
      formatParts << current;
      current = c;
    } else if (!current.isEmpty()) {
      formatParts << current;
      current.clear();
    }
  }
  if (!current.isEmpty()) formatParts << current;
  const int yearIndex = formatParts.indexOf(QStringLiteral("yyyy"));
  QStringList groups;
  QList<int> starts;
  for (int i = 0; i < text.size();) {
    if (text[i].isDigit()) {
      int j = i;
      while (j < text.size() && text[j].isDigit()) ++j;
      groups << text.mid(i, j - i);
      starts << i;
      i = j;
    } else {
      ++i;
    }
  }
  // Partial input such as "12.3" has two digit groups against three format parts, so it is left
  // unchanged.
  if (yearIndex < 0 || yearIndex >= groups.size() || groups.size() != formatParts.size()) return text;
  if (groups[yearIndex].size() != 2) return text;
  const int yy = groups[yearIndex].toInt();
  // 40 becomes 2040 and 41 becomes 1941.
  const int year = yy <= 40 ? 2000 + yy : 1900 + yy;
  QString out = text;
  // Two digits become four, so the text grows by two characters.
  out.replace(starts[yearIndex], 2, QString::number(year));
  return out;
}
}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setSpecialValueText(QStringLiteral("NULL"));
  SetPartOrder(PartOrder::YearMonthDay);
  SetRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  setDate(QDate::currentDate());
}

void DatePicker::SetPartOrder(PartOrder order) {
  setDisplayFormat(order == PartOrder::YearMonthDay ? QStringLiteral("yyyy-MM-dd") : ShortFormatWithLeadingZeros());
}

void DatePicker::SetRange(const QDate& earliest, const QDate& latest) {
  // The old date is read before the range moves, then put back through SetDate so it is clamped to
  // the new earliest date.
  const std::optional<QDate> current = Date();
  earliest_ = earliest;
  // One day below the range stands for "no date" and shows the special text.
  setDateRange(earliest.addDays(-1), latest);
  if (current) SetDate(*current);
}

std::optional<QDate> DatePicker::Date() const {
  if (IsEmpty()) return std::nullopt;
  return date();
}

void DatePicker::SetDate(const QDate& value) { setDate(value < earliest_ ? earliest_ : value); }

void DatePicker::Clear() { setDate(minimumDate()); }

bool DatePicker::IsEmpty() const { return date() <= minimumDate(); }

void DatePicker::keyPressEvent(QKeyEvent* event) {
  // Plain N or Shift+N empties the picker; Ctrl and Alt combinations go to the base class.
  if (event->key() == Qt::Key_N && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    Clear();
    event->accept();
    return;
  }
  QDateEdit::keyPressEvent(event);
}

QDateTime DatePicker::dateTimeFromText(const QString& text) const {
  return QDateEdit::dateTimeFromText(ExpandTwoDigitYear(text, displayFormat()));
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
  QString expanded = ExpandTwoDigitYear(input, displayFormat());
  if (expanded != input) {
    // The cursor moves forward to allow for the two characters the expansion added.
    int p = pos + 2;
    const QValidator::State s = QDateEdit::validate(expanded, p);
    if (s == QValidator::Acceptable) {
      input = expanded;
      pos = p;
    }
    // Expanded text that is invalid still counts as Intermediate, so typing can go on; the input
    // is rewritten only when it is Acceptable.
    return s == QValidator::Invalid ? QValidator::Intermediate : s;
  }
  return QDateEdit::validate(input, pos);
}
