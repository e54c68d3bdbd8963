#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>
#include <vector>

#include "sale/limits/income_limits.h"

class QChartView;
class QLabel;
class QPushButton;
class QStandardItemModel;
class ConfirmationLabel;
class DatePicker;
class FloatSpinEdit;
class TComboBox;

// Refills the income-limits list, newest range first; the model's column captions stay.
void LoadSaleLimits(QStandardItemModel* list);

// The colour of a period's income on the dark background: red over the limit, amber above 80 %.
QColor limitLevelColor(limits::Level level);

// Writes the current period's income and share into a label, coloured by its level, or says that
// no limit covers today. The label's property "limitLevel" reads "ok", "warning", "over" or "none".
void showCurrentLimit(QLabel* label, const std::vector<limits::PeriodIncome>& periods, const QDate& today);
// The same from one aggregate query for today.
void showCurrentLimit(QLabel* label);

// Beside the list of limits: the current-period line, the income of the recent periods as bars
// against their limit, and the form that adds a limit.
class LimitsPage : public QWidget {
  Q_OBJECT
 public:
  // limitsList is the model of the list of limits, reloaded after a limit is stored.
  LimitsPage(QStandardItemModel* limitsList, QWidget* parent);

  // Reads the income of every period up to today (one aggregate query) and shows it.
  void showIncome();
  // Stores the limit of the form, or shows why not.
  void addLimit();

  const std::vector<limits::PeriodIncome>& periods() const { return periods_; }
  // How many of the most recent periods the chart shows: as many as its width holds.
  int chartedPeriods() const { return charted_; }

 signals:
  // A limit was stored.
  void limitsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int barSlot() const;
  int valueAxisRoom(qint64 topZloty) const;
  int chartCapacity() const;
  int valueSteps() const;
  void drawChart();
  void placeConfirmation();
  void suggestNextRange();

  QLabel* currentLimit_ = nullptr;
  QChartView* chart_ = nullptr;
  DatePicker* limitFrom_ = nullptr;
  DatePicker* limitTo_ = nullptr;
  FloatSpinEdit* limitAmount_ = nullptr;
  TComboBox* limitTime_ = nullptr;
  QPushButton* addLimitButton_ = nullptr;
  ConfirmationLabel* limitSaved_ = nullptr;

  QStandardItemModel* limitsList_;
  std::vector<limits::PeriodIncome> periods_;
  int charted_ = 0;
  int steps_ = 0;
  bool suggested_ = false;
};
