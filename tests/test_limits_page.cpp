#include <QAbstractButton>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <memory>

#include "base/encodings.h"
#include "controls/date_picker.h"
#include "controls/scaling.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/limits/income_limits.h"
#include "sale/limits/limits_page.h"

namespace {
class LimitsPageTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetToday(QDate(2026, 5, 15));
  }
  void TearDown() override {
    limits::setClock(nullptr);
    FrameTest::TearDown();
  }
  void SetToday(const QDate& day) {
    limits::setClock([day] { return day; });
  }
  void OpenFrame(const QSize& size = QSize(1154, 752)) {
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(size);
    frame_->show();
    frame_->InitFrame();
  }
  void Sale(const QDate& day, double totalGrosz) { insertSaleTotal(day, totalGrosz); }
  void ClearSales() {
    DbQuery->setSql("DELETE FROM sale");
    DbQuery->exec();
    DbTransaction->commit();
  }
  qint64 Count(const char* table) {
    DbQuery->setSql(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)));
    DbQuery->open();
    const qint64 n = DbQuery->asInt64(0);
    DbQuery->close();
    return n;
  }
  // Text with its no-break spaces read as spaces.
  static QString Spaced(QString text) { return text.replace(QChar(0x00A0), QLatin1Char(' ')); }
  QString Text(const char* label) { return Spaced(W<QLabel>(label)->text()); }
  QStackedBarSeries* Bars() {
    return qobject_cast<QStackedBarSeries*>(W<QChartView>("Chart_Limits")->chart()->series().value(0));
  }
  QCategoryAxis* ValueAxis() {
    return qobject_cast<QCategoryAxis*>(W<QChartView>("Chart_Limits")->chart()->axes(Qt::Vertical).value(0));
  }
  QString Level(const char* label) { return W<QLabel>(label)->property("limitLevel").toString(); }
  QColor Colour(const char* label) { return W<QLabel>(label)->palette().color(QPalette::WindowText); }
  QStringList LimitRows() {
    QAbstractItemModel* m = W<QTreeView>("ListView3")->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(r, c)).toString();
      rows << cells.join('|');
    }
    return rows;
  }
  void FillLimitForm(const std::optional<QDate>& from, const std::optional<QDate>& to, double amount,
                     const QString& period) {
    for (auto [name, date] : {std::pair{"Dt_LimitFrom", from}, std::pair{"Dt_LimitTo", to}}) {
      if (date)
        W<DatePicker>(name)->setSelectedDate(*date);
      else
        W<DatePicker>(name)->clearDate();
    }
    W<QDoubleSpinBox>("FSE_LimitAmount")->setValue(amount);
    auto* combo = W<QComboBox>("ComboBox_LimitTime");
    combo->setCurrentIndex(combo->findText(period));
  }
};
}  // namespace

TEST_F(LimitsPageTest, CurrentQuarterLineCountsOnlyItsOwnDays) {
  Sale(QDate(2026, 3, 31), 100000);  // Q1
  Sale(QDate(2026, 4, 1), 500000);   // first day of Q2
  Sale(QDate(2026, 6, 30), 251240);  // last day of Q2
  OpenFrame();
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), QString::fromUtf8("Bieżący kwartał: 7 512,40 zł z 10 813,50 zł (69 %)"));
  EXPECT_EQ(Level("Lbl_CurrentLimit"), "ok");

  // Every period from the first seed row to today's quarter, the most recent ones charted.
  auto* page = frame_->findChild<LimitsPage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->periods().size(), 12u + 12u + 2u);
  auto* bars = qobject_cast<QStackedBarSeries*>(W<QChartView>("Chart_Limits")->chart()->series().value(0));
  ASSERT_NE(bars, nullptr);
  ASSERT_GE(page->chartedPeriods(), 2);
  const int last = page->chartedPeriods() - 1;
  EXPECT_DOUBLE_EQ(bars->barSets().at(0)->at(last), 7512.40);     // Q2, within the limit
  EXPECT_DOUBLE_EQ(bars->barSets().at(0)->at(last - 1), 1000.0);  // Q1
}

TEST_F(LimitsPageTest, ColoursAtTheThresholds) {
  struct Case {
    double income;
    const char* level;
    QColor colour;
    int barSet;  // the stacked set the bar lands in: 0 within, 1 above 80 %, 2 over
  } cases[] = {
      {865080, "ok", Qt::white, 0},  // exactly 80 % of 10 813,50 zł
      {865081, "warning", limitLevelColor(limits::Level::Warning), 1},
      {1081350, "warning", limitLevelColor(limits::Level::Warning), 1},  // at the limit is not over it
      {1081351, "over", limitLevelColor(limits::Level::Over), 2},
  };
  EXPECT_NE(limitLevelColor(limits::Level::Warning), limitLevelColor(limits::Level::Over));
  OpenFrame();
  for (const Case& c : cases) {
    ClearSales();
    Sale(QDate(2026, 5, 1), c.income);
    Click("BCButtonFocus9");
    EXPECT_EQ(Level("Lbl_CurrentLimit"), c.level) << c.income;
    EXPECT_EQ(Colour("Lbl_CurrentLimit"), c.colour) << c.income;
    auto* bars = qobject_cast<QStackedBarSeries*>(W<QChartView>("Chart_Limits")->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    const int last = frame_->findChild<LimitsPage*>()->chartedPeriods() - 1;
    for (int set = 0; set < 3; ++set)
      EXPECT_DOUBLE_EQ(bars->barSets().at(set)->at(last), set == c.barSet ? c.income / 100.0 : 0.0) << c.income;
  }
}

TEST_F(LimitsPageTest, LimitAddedThroughTheFormCountsTheNewYearsSales) {
  SetToday(QDate(2027, 2, 1));
  OpenFrame();
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), limits::noLimitText(QDate(2027, 2, 1)));
  EXPECT_EQ(Level("Lbl_CurrentLimit"), "none");
  // The form offers the range after the last limit.
  EXPECT_EQ(W<DatePicker>("Dt_LimitFrom")->selectedDate(), QDate(2027, 1, 1));
  EXPECT_EQ(W<DatePicker>("Dt_LimitTo")->selectedDate(), QDate(2027, 12, 31));

  EXPECT_FALSE(W<QLabel>("Lbl_LimitSaved")->isVisible());
  FillLimitForm(QDate(2027, 1, 1), QDate(2027, 12, 31), 11000, QString::fromUtf8("Kwartał"));
  Click("Button_AddLimit");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  // Said in the page instead of a message box.
  EXPECT_TRUE(W<QLabel>("Lbl_LimitSaved")->isVisible());
  EXPECT_EQ(Text("Lbl_LimitSaved"),
            QString::fromUtf8("Dodano limit 11 000,00 zł na kwartał, od 2027-01-01 do 2027-12-31."));
  EXPECT_EQ(Text("Lbl_CurrentLimit"), QString::fromUtf8("Bieżący kwartał: 0,00 zł z 11 000,00 zł (0 %)"));
  // The new row in its place by date, in the same four columns.
  EXPECT_EQ(LimitRows(), QStringList({QString::fromUtf8("2027-01-01|2027-12-31|11000|Kwartał"),
                                      QString::fromUtf8("2026-01-01|2026-12-31|10813,5|Kwartał"),
                                      QString::fromUtf8("2025-01-01|2025-12-31|3499,5|Miesiąc"),
                                      QString::fromUtf8("2024-07-01|2024-12-31|3225|Miesiąc"),
                                      QString::fromUtf8("2024-01-01|2024-06-30|3181,5|Miesiąc")}));

  // The entry page's line follows the new limit as soon as the page shows; a sale of 2027 entered
  // there is counted, and "Dodaj" shows no extra message.
  Click("BCButtonFocus5");
  EXPECT_EQ(Text("Lbl_LimitStatus"), QString::fromUtf8("Bieżący kwartał: 0,00 zł z 11 000,00 zł (0 %)"));
  W<DatePicker>("Dt_NewDate")->setSelectedDate(QDate(2027, 1, 15));
  W<QDoubleSpinBox>("FSE_NewAmount")->setValue(9000);
  W<QDoubleSpinBox>("SP_Quantity")->setValue(1);
  W<QLineEdit>("Edit_NewProduct")->setText("Kawa");
  Click("Button1");
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(Count("sale"), 1);
  EXPECT_EQ(Text("Lbl_LimitStatus"), QString::fromUtf8("Bieżący kwartał: 9 000,00 zł z 11 000,00 zł (81 %)"));
  EXPECT_EQ(Level("Lbl_LimitStatus"), "warning");
  EXPECT_EQ(Colour("Lbl_LimitStatus"), limitLevelColor(limits::Level::Warning));
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), Text("Lbl_LimitStatus"));
}

TEST_F(LimitsPageTest, EveryRefusalOfTheFormStoresNothing) {
  struct Case {
    std::optional<QDate> from, to;
    double amount;
    const char* period;
    const char* message;
  } cases[] = {
      {QDate(2026, 10, 1), QDate(2027, 3, 31), 100, "Kwartał",
       "Podany okres pokrywa się z istniejącym limitem od 2026-01-01 do 2026-12-31."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), 0, "Kwartał", "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), -5, "Miesiąc", "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 3, 31), QDate(2027, 1, 1), 100, "Miesiąc",
       "Data końcowa nie może być wcześniejsza niż data początkowa."},
      {std::nullopt, QDate(2027, 3, 31), 100, "Kwartał", "Pole „Od” nie zawiera daty. Wybierz datę."},
  };
  OpenFrame();
  Click("BCButtonFocus9");
  // A limit added first, so that its confirmation is on show when the refusals come.
  FillLimitForm(QDate(2030, 1, 1), QDate(2030, 12, 31), 5000, QString::fromUtf8("Miesiąc"));
  Click("Button_AddLimit");
  ASSERT_TRUE(W<QLabel>("Lbl_LimitSaved")->isVisible());
  EXPECT_EQ(Text("Lbl_LimitSaved"),
            QString::fromUtf8("Dodano limit 5 000,00 zł na miesiąc, od 2030-01-01 do 2030-12-31."));
  const QStringList before = LimitRows();
  for (const Case& c : cases) {
    recorder_.messages.clear();
    FillLimitForm(c.from, c.to, c.amount, QString::fromUtf8(c.period));
    Click("Button_AddLimit");
    EXPECT_EQ(recorder_.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Count("sale_limits"), 5) << c.message;
    EXPECT_FALSE(W<QLabel>("Lbl_LimitSaved")->isVisible()) << c.message;
  }
  EXPECT_EQ(LimitRows(), before);
}

TEST_F(LimitsPageTest, ADoubleClickOnDodajLimitStoresOnce) {
  OpenFrame();
  Click("BCButtonFocus9");
  FillLimitForm(QDate(2027, 1, 1), QDate(2027, 12, 31), 11000, "Kwartał");
  doubleClick(W<QAbstractButton>("Button_AddLimit"));
  EXPECT_EQ(Count("sale_limits"), 5);
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  // The limit pickers end on the last day whose last second the database holds.
  EXPECT_EQ(W<DatePicker>("Dt_LimitTo")->maximumDate(), QDate(2038, 1, 18));
}

// The value axis reads in złoty at equal whole-thousand steps, set apart as the amounts are, from
// "0 zł" up to a top above every bar and limit line the chart shows.
TEST_F(LimitsPageTest, ValueAxisStepsInWholeThousandsOfZlotyAboveTheHighestValue) {
  const double cases[] = {1243600, 0, 865081, 100000000};  // grosz this quarter; its limit is 10 813,50 zł
  const QRegularExpression grouped(QString::fromUtf8("^[1-9][0-9]{0,2}( [0-9]{3})* zł$"));
  OpenFrame();
  for (double income : cases) {
    ClearSales();
    Sale(QDate(2026, 5, 1), income);
    Click("BCButtonFocus9");
    QCategoryAxis* axis = ValueAxis();
    ASSERT_NE(axis, nullptr) << income;
    const QStringList labels = axis->categoriesLabels();
    ASSERT_GE(labels.size(), 2) << income;
    EXPECT_EQ(Spaced(labels[0]), QString::fromUtf8("0 zł")) << income;
    qint64 step = 0;
    for (int i = 1; i < labels.size(); ++i) {
      const QString label = Spaced(labels[i]);
      EXPECT_TRUE(grouped.match(label).hasMatch()) << label.toStdString();
      const qint64 value = QString(label).remove(' ').remove(QString::fromUtf8("zł")).toLongLong();
      if (i == 1) step = value;
      EXPECT_EQ(value, step * i) << label.toStdString();
      EXPECT_DOUBLE_EQ(axis->endValue(labels[i]), static_cast<double>(value)) << label.toStdString();
    }
    EXPECT_GT(step, 0) << income;
    EXPECT_EQ(step % 1000, 0) << step;
    EXPECT_DOUBLE_EQ(axis->max(), axis->endValue(labels.last())) << income;
    auto* page = frame_->findChild<LimitsPage*>();
    const auto& periods = page->periods();
    for (size_t i = periods.size() - static_cast<size_t>(page->chartedPeriods()); i < periods.size(); ++i) {
      EXPECT_GT(axis->max() * 100.0, static_cast<double>(periods[i].income)) << income;
      EXPECT_GT(axis->max() * 100.0, static_cast<double>(periods[i].limit)) << income;
    }
  }
}

TEST_F(LimitsPageTest, HoveringABarTellsItsPeriodIncomeLimitAndShare) {
  Sale(QDate(2026, 3, 31), 100000);
  Sale(QDate(2026, 4, 1), 500000);
  Sale(QDate(2026, 6, 30), 251240);
  OpenFrame();
  Click("BCButtonFocus9");
  auto* view = W<QChartView>("Chart_Limits");
  QStackedBarSeries* bars = Bars();
  ASSERT_NE(bars, nullptr);
  const int last = frame_->findChild<LimitsPage*>()->chartedPeriods() - 1;
  ASSERT_GE(last, 1);
  struct Case {
    int bar;
    double height;
    const char* tip;
  } cases[] = {
      {last, 7512.40,
       "Okres: 2026 Q2 (2026-04-01 – 2026-06-30)\nPrzychód: 7 512,40 zł\nLimit: 10 813,50 zł\nUdział w limicie: 69 %"},
      {last - 1, 1000.0,
       "Okres: 2026 Q1 (2026-01-01 – 2026-03-31)\nPrzychód: 1 000,00 zł\nLimit: 10 813,50 zł\nUdział w limicie: 9 %"},
  };
  QWidget* window = view->window();
  for (const Case& c : cases) {
    // The middle of the bar, moved to as the window system moves the pointer.
    const QPointF middle = view->chart()->mapToPosition(QPointF(c.bar, c.height / 2), bars);
    QTest::mouseMove(window->windowHandle(), view->viewport()->mapTo(window, view->mapFromScene(middle)));
    // The offscreen platform closes a tip as soon as it opens, so its text is read at once.
    EXPECT_EQ(Spaced(QToolTip::text()), QString::fromUtf8(c.tip)) << Spaced(QToolTip::text()).toStdString();
  }
}

// At the frame's design size and on a page as narrow as the frame allows, at whatever scale the
// screen has: every control of the page lies whole inside the panel's page, also while a
// confirmation shows.
TEST_F(LimitsPageTest, NothingIsCutAtTheDesignSizeNorOnTheNarrowestFrame) {
  Sale(QDate(2026, 5, 1), 751240);
  for (int width : {1154, 900}) {
    OpenFrame(QSize(dp(width), dp(752)));
    Click("BCButtonFocus9");
    auto* page = frame_->findChild<LimitsPage*>();
    ASSERT_NE(page, nullptr);
    QWidget* panelPage = W<QStackedWidget>("Notebook1")->currentWidget();
    ASSERT_TRUE(panelPage->isAncestorOf(page));
    auto inside = [](QWidget* w, QWidget* outer) {
      return outer->rect().contains(QRect(w->mapTo(outer, QPoint()), w->size()));
    };
    auto checkWhole = [&](const char* when) {
      EXPECT_TRUE(inside(page, panelPage)) << when << " at " << width;
      for (const char* name : {"Lbl_CurrentLimit", "Chart_Limits", "Dt_LimitFrom", "Dt_LimitTo", "FSE_LimitAmount",
                               "ComboBox_LimitTime", "Button_AddLimit"}) {
        QWidget* w = W(name);
        EXPECT_TRUE(inside(w, page)) << name << ' ' << when << " at " << width;
        // A spin edit's hint is the width of its whole range; the field is sized for real amounts.
        if (!qobject_cast<QDoubleSpinBox*>(w)) {
          EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name << ' ' << when << " at " << width;
          EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name << ' ' << when << " at " << width;
        }
      }
      auto* button = W<QPushButton>("Button_AddLimit");
      EXPECT_GE(button->width(), button->sizeHint().width()) << when << " at " << width;
      // The current line is shown whole, in no more than two lines, and "(69 %)" stays together.
      auto* line = W<QLabel>("Lbl_CurrentLimit");
      EXPECT_GE(line->height(), line->heightForWidth(line->width())) << when << " at " << width;
      EXPECT_LE(line->heightForWidth(line->width()), 2 * line->fontMetrics().lineSpacing() + 2)
          << when << " at " << width;
      EXPECT_TRUE(line->text().endsWith(QString::fromUtf8("(69\u00A0%)"))) << line->text().toStdString();
      EXPECT_GE(page->chartedPeriods(), 1) << when << " at " << width;
    };
    checkWhole("opened");

    const int year = width == 1154 ? 2030 : 2031;
    FillLimitForm(QDate(year, 1, 1), QDate(year, 12, 31), 250000, QString::fromUtf8("Kwartał"));
    Click("Button_AddLimit");
    QCoreApplication::processEvents();
    auto* saved = W<QLabel>("Lbl_LimitSaved");
    ASSERT_TRUE(saved->isVisible()) << width;
    EXPECT_TRUE(inside(saved, page)) << width;
    EXPECT_GE(saved->height(), saved->heightForWidth(saved->width())) << width;
    checkWhole("confirmed");
  }
}

// The chart takes every pixel the page grows by, in both directions, with more bars and value
// steps for the room.
TEST_F(LimitsPageTest, ChartTakesTheRoomThePageGrowsBy) {
  QStandardItemModel list(0, 4);
  LimitsPage page(&list, nullptr);
  page.resize(dp(700), dp(220));
  page.show();
  page.showIncome();
  auto* chart = page.findChild<QChartView*>("Chart_Limits");
  ASSERT_NE(chart, nullptr);
  const QSize small = chart->size();
  const int barsSmall = page.chartedPeriods();
  const auto stepsSmall = qobject_cast<QCategoryAxis*>(chart->chart()->axes(Qt::Vertical).value(0))->count();

  page.resize(dp(1800), dp(1000));
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->width() - small.width(), dp(1800) - dp(700));
  EXPECT_EQ(chart->height() - small.height(), dp(1000) - dp(220));
  EXPECT_GT(page.chartedPeriods(), barsSmall);
  EXPECT_GT(qobject_cast<QCategoryAxis*>(chart->chart()->axes(Qt::Vertical).value(0))->count(), stepsSmall);
}
