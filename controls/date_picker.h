#pragma once

#include <QDate>
#include <QDateEdit>
#include <optional>

// A date-only picker with a drop-down calendar that can also hold no date: the N key empties
// it, and it then shows "NULL". Two-digit years are read into 1941–2040.
class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  enum class PartOrder { YearMonthDay, SystemShort };

  explicit DatePicker(QWidget* parent = nullptr);

  // The date shown, or nothing when the picker is empty. QDateEdit's own date() reads the
  // empty picker as the day before the range; this one does not.
  std::optional<QDate> selectedDate() const;
  // Shows the date; an invalid one empties the picker.
  void setSelectedDate(const QDate& date);
  // Empties the picker: it then shows "NULL".
  void clearDate();
  bool isEmpty() const;
  void setDayRange(const QDate& earliest, const QDate& latest);
  void setPartOrder(PartOrder order);
  // Stepping the day or month past its end carries into the next part (31 Jan + 1 day gives
  // 1 Feb) instead of wrapping or stopping inside the part.
  void setCascade(bool cascade) { cascade_ = cascade; }
  bool cascade() const { return cascade_; }

  void stepBy(int steps) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QDateTime dateTimeFromText(const QString& text) const override;
  void fixup(QString& input) const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  QDateTime midnight(const QDate& date) const;

  QDate earliest_;
  bool cascade_ = false;
  // The section was entered because the one before it was typed full, not by a separator.
  bool autoAdvanced_ = false;
};
