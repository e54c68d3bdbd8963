#include "sale/limits_page.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "app/dialogs.h"
#include "app/guard.h"
#include "controls/DatePicker.h"
#include "controls/FloatSpinEdit.h"
#include "controls/VYR.DarkMode.h"
#include "controls/scaling.h"
#include "store/db_store.h"

namespace {
const QColor kOkBar(86, 148, 214);
const QColor kAmber(255, 184, 28);
const QColor kRed(240, 78, 78);
const QColor kAxisText(200, 200, 210);
const QColor kGrid(72, 72, 72);
const QColor kLimitLine(235, 235, 245);

// Room the value axis takes at the chart's left.
constexpr int kValueAxisRoom = 44;

QFont AxisFont(const QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0)
    f.setPointSizeF(std::max(6.5, f.pointSizeF() * 0.85));
  else
    f.setPixelSize(std::max(9, f.pixelSize() * 85 / 100));
  return f;
}

const char* LevelName(limits::Level level) {
  switch (level) {
    case limits::Level::Warning: return "warning";
    case limits::Level::Over: return "over";
    case limits::Level::Ok: break;
  }
  return "ok";
}
}  // namespace

QColor LimitLevelColor(limits::Level level) {
  switch (level) {
    case limits::Level::Warning: return kAmber;
    case limits::Level::Over: return kRed;
    case limits::Level::Ok: break;
  }
  return QColor(Qt::white);
}

void ShowCurrentLimit(QLabel* label, const std::vector<limits::PeriodIncome>& periods, const QDate& today) {
  const std::optional<limits::PeriodIncome> current = limits::CurrentPeriod(periods, today);
  const limits::Level level = current ? current->State() : limits::Level::Ok;
  label->setText(current ? limits::CurrentPeriodText(*current) : limits::NoLimitText(today));
  label->setProperty("limitLevel", QString::fromLatin1(current ? LevelName(level) : "none"));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, current ? LimitLevelColor(level) : kAmber);
  label->setPalette(p);
  QFont f = label->font();
  f.setBold(!current || level != limits::Level::Ok);
  label->setFont(f);
}

void ShowCurrentLimit(QLabel* label) {
  const QDate today = limits::Today();
  ShowCurrentLimit(label, limits::IncomeByPeriod(today), today);
}

LimitsPage::LimitsPage(QStandardItemModel* limitsList, QWidget* parent) : QWidget(parent), limitsList_(limitsList) {
  setObjectName(QStringLiteral("LimitsPage"));

  Lbl_CurrentLimit = new QLabel(this);
  Lbl_CurrentLimit->setObjectName(QStringLiteral("Lbl_CurrentLimit"));
  Lbl_CurrentLimit->setWordWrap(true);

  Chart_Limits = new QChartView(this);
  Chart_Limits->setObjectName(QStringLiteral("Chart_Limits"));
  Chart_Limits->setFrameShape(QFrame::NoFrame);
  Chart_Limits->setRenderHint(QPainter::Antialiasing);
  Chart_Limits->setMinimumSize(Dp(150), Dp(60));
  Chart_Limits->setBackgroundBrush(palette().color(QPalette::Window));
  Chart_Limits->installEventFilter(this);
  QChart* chart = Chart_Limits->chart();
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(palette().color(QPalette::Window));
  chart->setBackgroundPen(Qt::NoPen);
  chart->setAnimationOptions(QChart::NoAnimation);

  auto* form = new QWidget(this);
  auto* grid = new QGridLayout(form);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(Dp(8));
  grid->setVerticalSpacing(Dp(4));
  const int fieldHeight = Dp(36);
  auto label = [&](const QString& text, int row) { grid->addWidget(new QLabel(text, form), row, 0); };
  auto picker = [&](const char* name, int row) {
    auto* d = new DatePicker(form);
    d->setObjectName(QString::fromLatin1(name));
    d->SetRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    d->SetPartOrder(DatePicker::PartOrder::YearMonthDay);
    d->setFixedSize(Dp(160), fieldHeight);
    SetDarkField(d);
    grid->addWidget(d, row, 1);
    return d;
  };
  label(QStringLiteral("Od"), 0);
  Dt_LimitFrom = picker("Dt_LimitFrom", 0);
  label(QStringLiteral("Do"), 1);
  Dt_LimitTo = picker("Dt_LimitTo", 1);
  label(QStringLiteral("Kwota"), 2);
  FSE_LimitAmount = new FloatSpinEdit(2, form);
  FSE_LimitAmount->setObjectName(QStringLiteral("FSE_LimitAmount"));
  FSE_LimitAmount->setFixedSize(Dp(160), fieldHeight);
  SetDarkField(FSE_LimitAmount);
  grid->addWidget(FSE_LimitAmount, 2, 1);
  ComboBox_LimitTime = new TComboBox(form);
  ComboBox_LimitTime->setObjectName(QStringLiteral("ComboBox_LimitTime"));
  ComboBox_LimitTime->addItem(QStringLiteral("Miesiąc"), 1);
  ComboBox_LimitTime->addItem(QStringLiteral("Kwartał"), 3);
  ComboBox_LimitTime->setCurrentIndex(1);
  ComboBox_LimitTime->setFixedHeight(fieldHeight);
  Button_AddLimit = new QPushButton(QStringLiteral("Dodaj limit"), form);
  Button_AddLimit->setObjectName(QStringLiteral("Button_AddLimit"));
  Button_AddLimit->setFixedHeight(fieldHeight);
  auto* lastRow = new QHBoxLayout();
  lastRow->setSpacing(Dp(8));
  lastRow->addWidget(ComboBox_LimitTime, 1);
  lastRow->addWidget(Button_AddLimit, 1);
  grid->addLayout(lastRow, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  auto* incomeColumn = new QVBoxLayout();
  incomeColumn->setContentsMargins(0, 0, 0, 0);
  incomeColumn->setSpacing(Dp(2));
  incomeColumn->addWidget(Lbl_CurrentLimit);
  incomeColumn->addWidget(Chart_Limits, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(Dp(8), Dp(4), Dp(4), Dp(4));
  layout->setSpacing(Dp(12));
  layout->addLayout(incomeColumn, 1);
  layout->addWidget(form);

  connect(Button_AddLimit, &QAbstractButton::clicked, this, Guarded([this] { Button_AddLimitClick(); }));
}

void LimitsPage::ShowIncome() {
  const QDate today = limits::Today();
  periods_ = limits::IncomeByPeriod(today);
  ShowCurrentLimit(Lbl_CurrentLimit, periods_, today);
  DrawChart();
  if (!suggested_) SuggestNextRange();
}

void LimitsPage::Button_AddLimitClick() {
  const QStringList refusals = limits::AddSaleLimit(Dt_LimitFrom->Date(), Dt_LimitTo->Date(), FSE_LimitAmount->value(),
                                                    ComboBox_LimitTime->currentData().toInt());
  for (const QString& message : refusals) dialogs::ShowMessage(message);
  if (!refusals.isEmpty()) return;
  LoadSaleLimits(limitsList_);
  suggested_ = false;
  FSE_LimitAmount->setValue(0);
  ShowIncome();
}

// The range after the last limit, a calendar year long, in the period of that limit.
void LimitsPage::SuggestNextRange() {
  suggested_ = true;
  const std::vector<limits::LimitRow> rows = limits::ReadLimits();
  QDate from(limits::Today().year(), 1, 1);
  int limitTime = 3;
  for (const limits::LimitRow& row : rows) {
    if (row.last.isValid() && row.last.addDays(1) > from) from = row.last.addDays(1);
    if (row.limitTime == 1 || row.limitTime == 3) limitTime = row.limitTime;
  }
  Dt_LimitFrom->SetDate(from);
  Dt_LimitTo->SetDate(QDate(from.year(), 12, 31));
  ComboBox_LimitTime->setCurrentIndex(ComboBox_LimitTime->findData(limitTime));
}

// As many bars as leave each its whole label.
int LimitsPage::ChartCapacity() const {
  const QFontMetrics metrics(AxisFont(this));
  const int slot = metrics.horizontalAdvance(QStringLiteral("2026 Q4")) + Dp(18);
  return std::max(1, (Chart_Limits->width() - kValueAxisRoom) / slot);
}

bool LimitsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Chart_Limits && event->type() == QEvent::Resize && !periods_.empty()) {
    const int shown = std::min<int>(ChartCapacity(), static_cast<int>(periods_.size()));
    if (shown != charted_) RunGuarded([this] { DrawChart(); });
  }
  return QWidget::eventFilter(watched, event);
}

// Bars of income in three stacked sets, one per level, so each bar takes the colour of its
// level; the limit is a step line across the bars.
void LimitsPage::DrawChart() {
  QChart* chart = Chart_Limits->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }

  const int count = static_cast<int>(periods_.size());
  charted_ = std::min(ChartCapacity(), count);
  const int first = count - charted_;

  auto* ok = new QBarSet(QStringLiteral("W limicie"));
  auto* warning = new QBarSet(QStringLiteral("Powyżej 80 %"));
  auto* over = new QBarSet(QStringLiteral("Ponad limit"));
  ok->setColor(kOkBar);
  warning->setColor(kAmber);
  over->setColor(kRed);
  for (QBarSet* set : {ok, warning, over}) set->setBorderColor(Qt::transparent);
  auto* limitLine = new QLineSeries();
  QPen linePen(kLimitLine);
  linePen.setWidthF(1.5);
  linePen.setStyle(Qt::DashLine);
  limitLine->setPen(linePen);

  QStringList categories;
  double top = 0.0;
  for (int i = 0; i < charted_; ++i) {
    const limits::PeriodIncome& p = periods_[static_cast<size_t>(first + i)];
    const double income = p.income / 100.0;
    const double limit = static_cast<double>(p.limit) / 100.0;
    const limits::Level level = p.State();
    ok->append(level == limits::Level::Ok ? income : 0.0);
    warning->append(level == limits::Level::Warning ? income : 0.0);
    over->append(level == limits::Level::Over ? income : 0.0);
    categories << p.Label();
    limitLine->append(i - 0.5, limit);
    limitLine->append(i + 0.5, limit);
    top = std::max({top, income, limit});
  }

  auto* bars = new QStackedBarSeries();
  bars->append({ok, warning, over});
  bars->setBarWidth(0.7);
  chart->addSeries(bars);
  chart->addSeries(limitLine);

  const QFont axisFont = AxisFont(this);
  auto* x = new QBarCategoryAxis();
  x->append(categories);
  auto* y = new QValueAxis();
  y->setRange(0.0, top > 0.0 ? top * 1.15 : 1.0);
  y->setTickCount(3);
  y->setLabelFormat(QStringLiteral("%.0f"));
  for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
    axis->setLabelsFont(axisFont);
    axis->setLabelsColor(kAxisText);
    axis->setLinePenColor(kGrid);
    axis->setGridLineColor(kGrid);
  }
  x->setGridLineVisible(false);
  x->setTruncateLabels(false);  // the bars are spaced for their labels
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  bars->attachAxis(x);
  bars->attachAxis(y);
  limitLine->attachAxis(x);
  limitLine->attachAxis(y);

  connect(bars, &QStackedBarSeries::hovered, this, [this, first](bool status, int index) {
    const size_t i = static_cast<size_t>(first + index);
    if (!status || i >= periods_.size()) {
      QToolTip::hideText();
      return;
    }
    QToolTip::showText(QCursor::pos(), limits::PeriodText(periods_[i]), Chart_Limits);
  });
}
