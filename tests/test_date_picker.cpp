#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"

namespace {
// Types into the picker as a person does: from its first part, the text, then Enter.
void TypeDate(DatePicker& picker, const QString& text) {
  picker.setFocus();
  if (!picker.isEmpty()) picker.setSelectedSection(picker.sectionAt(0));
  QTest::keyClicks(&picker, text);
  QTest::keyClick(&picker, Qt::Key_Return);
}

QString Shown(const DatePicker& picker) {
  return picker.findChild<QLineEdit*>()->text();
}
}  // namespace

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picker_.setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
    picker_.setSelectedDate(QDate(2025, 1, 1));
    picker_.show();
    QApplication::setActiveWindow(&picker_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker_));
  }
  DatePicker picker_;
};

TEST_F(DatePickerTest, NKeyEmptiesThePickerWhichShowsNullAndHoldsNoDate) {
  ASSERT_EQ(picker_.selectedDate(), QDate(2025, 1, 1));
  QTest::keyClick(&picker_, Qt::Key_N);
  EXPECT_TRUE(picker_.isEmpty());
  EXPECT_EQ(picker_.selectedDate(), std::nullopt);
  EXPECT_EQ(Shown(picker_), QStringLiteral("NULL"));
  // A date set by code fills it again.
  picker_.setSelectedDate(QDate(2024, 2, 29));
  EXPECT_EQ(picker_.selectedDate(), QDate(2024, 2, 29));
  EXPECT_EQ(Shown(picker_), QStringLiteral("2024-02-29"));
}

TEST_F(DatePickerTest, TypedDatesAreReadBackWithTwoDigitYearsIn1941To2040) {
  const QDate wideFrom(1900, 1, 1), salesFrom(2018, 1, 1), salesTo(2050, 12, 31), end(9999, 12, 31);
  struct Case {
    const char* typed;
    QDate from, to;
    QDate expected;
  } cases[] = {
      {"2024-05-06", wideFrom, end, QDate(2024, 5, 6)},
      {"20240506", wideFrom, end, QDate(2024, 5, 6)},
      {"1999-12-31", wideFrom, end, QDate(1999, 12, 31)},
      {"24-05-06", wideFrom, end, QDate(2024, 5, 6)},
      {"40-01-02", wideFrom, end, QDate(2040, 1, 2)},
      {"41-01-02", wideFrom, end, QDate(1941, 1, 2)},
      {"99-03-04", wideFrom, end, QDate(1999, 3, 4)},
      {"00-03-04", wideFrom, end, QDate(2000, 3, 4)},
      // No four-digit year starting with 24 lies in 2018-2050, and 24 still reads as 2024.
      {"24-05-06", salesFrom, salesTo, QDate(2024, 5, 6)},
      {"2031-02-03", salesFrom, salesTo, QDate(2031, 2, 3)},
      // Outside the range: the picker keeps the date it had.
      {"99-01-01", salesFrom, salesTo, QDate(2025, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_.setDayRange(c.from, c.to);
    picker_.setSelectedDate(QDate(2025, 1, 1));
    TypeDate(picker_, QString::fromLatin1(c.typed));
    EXPECT_EQ(picker_.selectedDate(), c.expected) << Shown(picker_).toStdString();
  }
}

TEST_F(DatePickerTest, TypingIntoAnEmptiedPickerGivesItADateAgain) {
  QTest::keyClick(&picker_, Qt::Key_N);
  ASSERT_TRUE(picker_.isEmpty());
  TypeDate(picker_, QStringLiteral("2023-07-08"));
  EXPECT_EQ(picker_.selectedDate(), QDate(2023, 7, 8));
}

TEST_F(DatePickerTest, RangeHoldsAndAnEmptyPickerStaysEmptyWhenTheRangeChanges) {
  picker_.setDayRange(QDate(2018, 1, 1), QDate(2050, 12, 31));
  picker_.setSelectedDate(QDate(2060, 1, 1));
  EXPECT_EQ(picker_.selectedDate(), QDate(2050, 12, 31));
  picker_.setSelectedDate(QDate(2010, 1, 1));
  EXPECT_EQ(picker_.selectedDate(), QDate(2018, 1, 1));
  picker_.clearDate();
  picker_.setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  EXPECT_TRUE(picker_.isEmpty()) << picker_.date().toString(Qt::ISODate).toStdString();
  EXPECT_EQ(Shown(picker_), QStringLiteral("NULL"));
}

TEST_F(DatePickerTest, SystemShortOrderShowsLeadingZerosAndNoTrailingSeparator) {
  // Polish short format: day, month, year, dots between.
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  picker_.setSelectedDate(QDate(2025, 3, 5));
  EXPECT_EQ(Shown(picker_), QStringLiteral("05.03.2025"));
  TypeDate(picker_, QStringLiteral("07.08.24"));
  EXPECT_EQ(picker_.selectedDate(), QDate(2024, 8, 7));
  picker_.setPartOrder(DatePicker::PartOrder::YearMonthDay);
  EXPECT_EQ(Shown(picker_), QStringLiteral("2024-08-07"));
}

TEST_F(DatePickerTest, DateOnlyWithADropDownCalendar) {
  EXPECT_TRUE(picker_.calendarPopup());
  EXPECT_FALSE(picker_.displayFormat().contains(QLatin1Char('h')));
  EXPECT_EQ(picker_.displayedSections() & QDateTimeEdit::TimeSections_Mask, 0);
}

TEST(FloatSpinEditTest, DecimalsStepBoundsAndLocaleSeparator) {
  FloatSpinEdit amount(2);
  FloatSpinEdit quantity(3);
  EXPECT_EQ(amount.decimals(), 2);
  EXPECT_EQ(quantity.decimals(), 3);
  EXPECT_EQ(amount.singleStep(), 1.0);
  // Wider than any 32-bit grosz or thousandths value, so the handlers see what was typed.
  EXPECT_GE(amount.maximum(), 21474836.48 * 10);
  EXPECT_LE(amount.minimum(), -21474836.48 * 10);
  amount.setValue(1234567.5);
  EXPECT_EQ(amount.text(), QStringLiteral("1234567,50"));
  quantity.setValue(2.125);
  EXPECT_EQ(quantity.text(), QStringLiteral("2,125"));
  EXPECT_DOUBLE_EQ(amount.valueFromText(QStringLiteral("12,34")), 12.34);
}

TEST_F(DatePickerTest, CascadeCarriesDayAndMonthIntoTheNextPart) {
  picker_.setSelectedDate(QDate(2025, 1, 31));
  picker_.setSelectedSection(QDateTimeEdit::DaySection);
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 1, 31)) << "without cascade the day stops at the month's end";
  picker_.setCascade(true);
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 2, 1));
  picker_.setSelectedDate(QDate(2024, 12, 15));
  picker_.setSelectedSection(QDateTimeEdit::MonthSection);
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 1, 15));
  picker_.setSelectedDate(QDate(9999, 12, 31));
  picker_.setSelectedSection(QDateTimeEdit::DaySection);
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(9999, 12, 31));
}
