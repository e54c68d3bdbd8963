#pragma once

#include <QDate>
#include <QDateEdit>
#include <optional>

// A date-only picker with a drop-down calendar that can also hold no date: the N key empties
// it, and it then shows "NULL".
//
// Typing digits (or deleting characters) turns the text into the user's own, edited as plain
// text rather than part by part: the first digit replaces the whole text wherever the cursor
// was. The text is read as a whole on Enter, when the focus leaves (to the calendar too) and
// before stepping: the day, month and year in the picker's part order, separated by any of
// "-/. " or by nothing (ddMMyyyy, ddMMyy). Two-digit years are read into 1941–2040. Text that
// is no whole date, or a date outside the range, stays as typed and gives no date
// (hasUnreadableText()).
class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  enum class PartOrder { YearMonthDay, SystemShort };

  explicit DatePicker(QWidget* parent = nullptr);

  // The date shown or typed, or nothing when the picker is empty or its text is no date.
  // QDateEdit's own date() reads both as the day before the range; this one does not.
  std::optional<QDate> selectedDate() const;
  // Shows the date; an invalid one empties the picker.
  void setSelectedDate(const QDate& date);
  // Empties the picker: it then shows "NULL".
  void clearDate();
  // Only the emptied picker that shows "NULL"; typed text, even none, is not empty.
  bool isEmpty() const;
  // The text was typed and is no whole date within the range: the screen refuses it with its own
  // message.
  bool hasUnreadableText() const;
  void setDayRange(const QDate& earliest, const QDate& latest);
  void setPartOrder(PartOrder order);
  // Stepping the day or month past its end carries into the next part (31 Jan + 1 day gives
  // 1 Feb) instead of wrapping or stopping inside the part.
  void setCascade(bool cascade) { cascade_ = cascade; }
  bool cascade() const { return cascade_; }

  void stepBy(int steps) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  StepEnabled stepEnabled() const override;
  QDateTime dateTimeFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  QDateTime midnight(const QDate& date) const;
  void startTyping(const QString& text);
  void readTypedText();
  void leaveTypedText();
  // The typed text read as a whole date, in or out of the range; nothing when it is none.
  std::optional<QDate> typedDate() const;

  QDate earliest_;
  bool cascade_ = false;
  // The text is the user's own. The base then holds the no-date value and keeps the text as
  // its special value text, so whatever it redraws shows the text as typed.
  bool typing_ = false;
};
