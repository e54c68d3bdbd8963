#include "controls/date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace {
constexpr QLatin1String kNullText("NULL");

bool isAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isPartLetter(QChar c) {
  return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

// The locale's short date format with numeric parts, leading zeros and four-digit years. The
// picker's locale is the program's Polish one, never the desktop's: "dd.MM.yyyy".
QString shortFormatWithLeadingZeros(const QLocale& locale) {
  const QString f = locale.dateFormat(QLocale::ShortFormat);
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

// What may stand between typed parts: the common separators and those of the format itself.
QString separatorsOf(const QString& format) {
  QString out = QStringLiteral("-/. ");
  for (QChar c : format)
    if (!isPartLetter(c) && !out.contains(c)) out += c;
  return out;
}

// Reads text typed as a whole date with the parts in the format's order, split by separators
// or, with none, at the parts' full widths (ddMMyyyy, ddMMyy). A two-digit year reads into
// 1941–2040. Nothing when the text is not all three parts or names no day of the calendar.
std::optional<QDate> readWholeDate(const QString& text, const QString& format) {
  QString order;
  for (QChar c : format)
    if (isPartLetter(c) && !order.contains(c)) order += c;
  const QString separators = separatorsOf(format);
  QStringList parts(QString{});
  for (QChar c : text) {
    if (!separators.contains(c))
      parts.back() += c;
    else if (!parts.back().isEmpty())
      parts << QString();
  }
  if (parts.back().isEmpty()) parts.removeLast();
  if (parts.size() == 1) {  // no separators
    const QString digits = parts.takeFirst();
    const int yearWidth = static_cast<int>(digits.size()) - 4;
    if (yearWidth != 2 && yearWidth != 4) return std::nullopt;
    int at = 0;
    for (QChar letter : order) {
      const int width = letter == QLatin1Char('y') ? yearWidth : 2;
      parts << digits.mid(at, width);
      at += width;
    }
  }
  if (parts.size() != order.size()) return std::nullopt;
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < parts.size(); ++i) {
    const QString& digits = parts[i];
    const bool isYear = order[i] == QLatin1Char('y');
    bool number = false;
    const int value = digits.toInt(&number);
    if (!number || (isYear ? digits.size() != 2 && digits.size() != 4 : digits.size() > 2)) return std::nullopt;
    if (isYear)
      year = digits.size() == 4 ? value : value <= 40 ? 2000 + value : 1900 + value;
    else if (order[i] == QLatin1Char('d'))
      day = value;
    else
      month = value;
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}
}  // namespace

QDateTime DatePicker::midnight(const QDate& date) const {
  return QDateTime(date, QTime(0, 0), timeSpec());
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setSpecialValueText(kNullText);
  setPartOrder(PartOrder::YearMonthDay);
  setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  setDate(QDate::currentDate());
  // A date from anywhere (the calendar, code, stepping) replaces typed text; the no-date value
  // that the base holds while the text is typed does not.
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
    if (value.date() != minimumDate()) leaveTypedText();
  });
  // The base shows its special value text whenever it redraws; keep that the text as typed.
  // An emptied text waits for its reading, which empties the picker: an empty special value
  // text would show the no-date value as a date.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (typing_ && !text.isEmpty()) setSpecialValueText(text);
  });
}

void DatePicker::setPartOrder(PartOrder order) {
  setDisplayFormat(order == PartOrder::YearMonthDay ? QStringLiteral("yyyy-MM-dd")
                                                    : shortFormatWithLeadingZeros(locale()));
}

void DatePicker::setDayRange(const QDate& earliest, const QDate& latest) {
  const std::optional<QDate> current = typing_ ? std::nullopt : selectedDate();
  earliest_ = earliest;
  // One day below the range stands for "no date" and shows the special text. Midnight at both
  // ends: a date clamped to the end keeps 00:00, so the special value is still met exactly.
  setDateTimeRange(midnight(earliest.addDays(-1)), midnight(latest));
  if (current)
    setSelectedDate(*current);
  else  // the empty picker stays empty, typed text stays as typed
    setDateTime(midnight(minimumDate()));
}

std::optional<QDate> DatePicker::selectedDate() const {
  if (typing_) {
    // A whole date outside the range is no date the picker can give, and never the one it held.
    const std::optional<QDate> typed = typedDate();
    return typed && *typed >= earliest_ && *typed <= maximumDate() ? typed : std::nullopt;
  }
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
  leaveTypedText();
  setDateTime(midnight(minimumDate()));
}

bool DatePicker::isEmpty() const {
  return !typing_ && date() <= minimumDate();
}

bool DatePicker::hasUnreadableText() const {
  return typing_ && !text().isEmpty() && !selectedDate();
}

std::optional<QDate> DatePicker::typedDate() const {
  return readWholeDate(text(), displayFormat());
}

void DatePicker::startTyping(const QString& text) {
  typing_ = true;
  // The text first, then the no-date value that shows it: when the text is the one shown, the
  // cursor and selection stay where they were.
  setSpecialValueText(text);
  setDateTime(midnight(minimumDate()));
}

void DatePicker::readTypedText() {
  // Text that is no date stays as typed, for the screen to refuse; no text empties the picker.
  if (typing_ && !hasUnreadableText()) setSelectedDate(selectedDate().value_or(QDate()));
}

void DatePicker::leaveTypedText() {
  if (!typing_) return;
  typing_ = false;
  setSpecialValueText(kNullText);
}

void DatePicker::stepBy(int steps) {
  readTypedText();
  if (typing_) return;  // text that is no date has no date to step from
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

QAbstractSpinBox::StepEnabled DatePicker::stepEnabled() const {
  // The base sees typed text as the no-date value, which only steps up.
  if (typing_) return selectedDate() ? StepEnabled(StepUpEnabled | StepDownEnabled) : StepEnabled(StepNone);
  return QDateEdit::stepEnabled();
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const int key = event->key();
  if (key == Qt::Key_N && !mods) {
    clearDate();
    event->accept();
    return;
  }
  if (!typing_ && !isReadOnly()) {
    const QString typed = event->text();
    if (typed.size() == 1 && isAsciiDigit(typed[0]) && !mods) {
      // A date is typed whole: its first digit replaces the text wherever the cursor was.
      startTyping(typed);
      event->accept();
      return;
    }
    // Deleting edits the shown date as text: "2025-01-31", two backspaces and "15" give the
    // 15th. "NULL" is no text to edit.
    const bool deletes = key == Qt::Key_Backspace || key == Qt::Key_Delete || event->matches(QKeySequence::Cut);
    if (deletes && !isEmpty()) startTyping(text());
  }
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (enter) readTypedText();
  const bool steps = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (typing_ && !enter && !steps) {
    // Plain text editing: the base would move the cursor part by part and drop selections.
    lineEdit()->event(event);
    return;
  }
  QDateEdit::keyPressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
  readTypedText();
  QDateEdit::focusOutEvent(event);
}

QDateTime DatePicker::dateTimeFromText(const QString& text) const {
  // The base reads typed text as the no-date value; readTypedText() gives it its date.
  return typing_ ? midnight(minimumDate()) : QDateEdit::dateTimeFromText(text);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const {
  if (!typing_) return QDateEdit::validate(input, pos);
  // Typed text takes digits and separators as they come; it is read as a whole later.
  const QString separators = separatorsOf(displayFormat());
  const bool typeable =
      std::all_of(input.cbegin(), input.cend(), [&](QChar c) { return isAsciiDigit(c) || separators.contains(c); });
  return typeable ? QValidator::Acceptable : QValidator::Invalid;
}
