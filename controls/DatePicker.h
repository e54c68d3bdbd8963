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

  // The date shown, or nothing when the picker is empty.
  std::optional<QDate> Date() const;
  void SetDate(const QDate& date);
  void Clear();
  bool IsEmpty() const;
  void SetRange(const QDate& earliest, const QDate& latest);
  void SetPartOrder(PartOrder order);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QDateTime dateTimeFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  QDate earliest_;
};
