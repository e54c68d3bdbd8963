#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>
#include <vector>

#include "sale/limit_guard.h"

class QChartView;
class QLabel;
class QPushButton;
class QStandardItemModel;
class DatePicker;
class FloatSpinEdit;
class TComboBox;

// The colour of a period's income on the dark background: red over the limit, amber above 80 %.
QColor LimitLevelColor(limits::Level level);

// Writes the current period's income and share into a label, coloured by its level, or says that
// no limit covers today. The label's property "limitLevel" reads "ok", "warning", "over" or "none".
void ShowCurrentLimit(QLabel* label, const std::vector<limits::PeriodIncome>& periods, const QDate& today);
// The same from one aggregate query for today.
void ShowCurrentLimit(QLabel* label);

// Beside the list of limits: the current-period line, the income of the recent periods as bars
// against their limit, and the form that adds a limit.
class LimitsPage : public QWidget {
  Q_OBJECT
 public:
  // limitsList is the model of the list of limits, reloaded after a limit is stored.
  LimitsPage(QStandardItemModel* limitsList, QWidget* parent);

  // Reads the income of every period up to today (one aggregate query) and shows it.
  void ShowIncome();
  // Stores the limit of the form, or shows why not.
  void Button_AddLimitClick();

  const std::vector<limits::PeriodIncome>& Periods() const { return periods_; }
  // How many of the most recent periods the chart shows: as many as its width holds.
  int ChartedPeriods() const { return charted_; }

  QLabel* Lbl_CurrentLimit = nullptr;
  QChartView* Chart_Limits = nullptr;
  DatePicker* Dt_LimitFrom = nullptr;
  DatePicker* Dt_LimitTo = nullptr;
  FloatSpinEdit* FSE_LimitAmount = nullptr;
  TComboBox* ComboBox_LimitTime = nullptr;
  QPushButton* Button_AddLimit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ChartCapacity() const;
  void DrawChart();
  void SuggestNextRange();

  QStandardItemModel* limitsList_;
  std::vector<limits::PeriodIncome> periods_;
  int charted_ = 0;
  bool suggested_ = false;
};
