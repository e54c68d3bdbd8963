#include "controls/date_picker.h"

#include <QKeyEvent>
#include <QLocale>

namespace {
// The system's short date format with numeric parts, leading zeros and four-digit years.
QString shortFormatWithLeadingZeros() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  QString out;
  for (int i = 0; i < f.size();) {
    const QChar c = f[i];
    int n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    if (c == QLatin1Char('d') && n <= 2)
      out += QStringLiteral("dd");
    else if (c == QLatin1Char('M'))  // month names too: the parts are numbers
      out += QStringLiteral("MM");
    else if (c == QLatin1Char('y'))
      out += QStringLiteral("yyyy");
    else
      out += QString(n, c);
    i += n;
  }
  return out;
}

struct DigitGroup {
  int start = 0;
  int length = 0;
};

// The digits of the year part inside the text, found by the part's position in the format;
// an empty group when the text does not have one digit group per part.
DigitGroup yearGroup(const QString& text, const QString& format) {
  // Split text into digit groups; the year is the group at the same position as in the format.
  QStringList formatParts;
  QString current;
  for (QChar c : format) {
    if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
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
  if (yearIndex < 0 || yearIndex >= groups.size() || groups.size() != formatParts.size()) return {};
  return {starts[yearIndex], static_cast<int>(groups[yearIndex].size())};
}

// Expands a two-digit year inside the text into 1941–2040.
QString expandTwoDigitYear(const QString& text, const QString& format) {
  const DigitGroup year = yearGroup(text, format);
  if (year.length != 2) return text;
  const int yy = text.mid(year.start, 2).toInt();
  QString out = text;
  out.replace(year.start, 2, QString::number(yy <= 40 ? 2000 + yy : 1900 + yy));
  return out;
}

bool isSeparatorKey(const QKeyEvent* event) {
  const QString text = event->text();
  return text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber();
}
}  // namespace

QDateTime DatePicker::midnight(const QDate& date) const {
  return QDateTime(date, QTime(0, 0), timeSpec());
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setSpecialValueText(QStringLiteral("NULL"));
  // Text that is not a whole date yet goes through fixup (two-digit years) when the user
  // leaves a part or the picker, instead of being thrown away.
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  setPartOrder(PartOrder::YearMonthDay);
  setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  setDate(QDate::currentDate());
}

void DatePicker::setPartOrder(PartOrder order) {
  setDisplayFormat(order == PartOrder::YearMonthDay ? QStringLiteral("yyyy-MM-dd") : shortFormatWithLeadingZeros());
}

void DatePicker::setDayRange(const QDate& earliest, const QDate& latest) {
  const std::optional<QDate> current = selectedDate();
  earliest_ = earliest;
  // One day below the range stands for "no date" and shows the special text. Midnight at both
  // ends: a date clamped to the end keeps 00:00, so the special value is still met exactly.
  setDateTimeRange(midnight(earliest.addDays(-1)), midnight(latest));
  if (current)
    setSelectedDate(*current);
  else
    clearDate();
}

std::optional<QDate> DatePicker::selectedDate() const {
  if (isEmpty()) return std::nullopt;
  return date();
}

void DatePicker::setSelectedDate(const QDate& value) {
  if (!value.isValid()) {
    clearDate();
    return;
  }
  setDateTime(midnight(value < earliest_ ? earliest_ : value));
}

void DatePicker::clearDate() {
  setDateTime(midnight(minimumDate()));
}

bool DatePicker::isEmpty() const {
  return date() <= minimumDate();
}

void DatePicker::stepBy(int steps) {
  const QDate current = date();
  const Section section = currentSection();
  if (!cascade_ || isEmpty() || (section != DaySection && section != MonthSection)) {
    QDateEdit::stepBy(steps);
    return;
  }
  QDate next = section == DaySection ? current.addDays(steps) : current.addMonths(steps);
  if (next < earliest_) next = earliest_;
  if (next > maximumDate()) next = maximumDate();
  setDate(next);
  setSelectedSection(section);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (event->key() == Qt::Key_N && !mods) {
    clearDate();
    autoAdvanced_ = false;
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool digit = text.size() == 1 && text[0].isDigit() && !mods;
  if (digit && isEmpty()) {
    // An emptied picker starts a new date from its first part; the special text has no parts.
    QDate start = QDate::currentDate();
    if (start < earliest_) start = earliest_;
    if (start > maximumDate()) start = maximumDate();
    setDate(start);
    setSelectedSection(sectionAt(0));
  }
  if (autoAdvanced_ && !mods && isSeparatorKey(event)) {
    // The part before was typed full and the picker already moved on; a separator typed
    // after it must not skip the part it moved to ("2024-05-06" typed as is).
    autoAdvanced_ = false;
    event->accept();
    return;
  }
  const int sectionBefore = currentSectionIndex();
  QDateEdit::keyPressEvent(event);
  autoAdvanced_ = digit && currentSectionIndex() != sectionBefore;
}

QDateTime DatePicker::dateTimeFromText(const QString& text) const {
  return QDateEdit::dateTimeFromText(expandTwoDigitYear(text, displayFormat()));
}

void DatePicker::fixup(QString& input) const {
  QString expanded = expandTwoDigitYear(input, displayFormat());
  int pos = 0;
  if (expanded != input && QDateEdit::validate(expanded, pos) == QValidator::Acceptable) {
    input = expanded;
    return;
  }
  // Anything else that is not a whole date keeps the date the picker held, never a made-up one.
  if (QDateEdit::validate(input, pos) != QValidator::Acceptable) input = textFromDateTime(dateTime());
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
  QString checked = input;
  int checkedPos = pos;
  const QValidator::State state = QDateEdit::validate(checked, checkedPos);
  const int yearDigits = yearGroup(input, displayFormat()).length;
  if (state == QValidator::Acceptable || yearDigits < 1 || yearDigits > 2) {
    input = checked;
    pos = checkedPos;
    return state;
  }
  // One or two typed year digits stay as typed (the base would pad them into "0024") and
  // fixup expands two of them when the user leaves the part: 24 reads as 2024 even where
  // no four-digit year starting with 24 lies in the range.
  if (state == QValidator::Intermediate) return state;
  QString full = expandTwoDigitYear(input, displayFormat());
  int fullPos = pos;
  if (full != input && QDateEdit::validate(full, fullPos) == QValidator::Acceptable) return QValidator::Intermediate;
  input = checked;
  pos = checkedPos;
  return state;
}
