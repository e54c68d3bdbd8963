/*
 * Drives DatePicker with real key and mouse events in an active window and checks how typed text
 * becomes a date. Two-digit years land in 1941 to 2040, and N empties the picker so it shows NULL.
 * Text that reads as no date stays shown, with selectedDate() nullopt and hasUnreadableText()
 * true. Dates set by code are clamped to the day range. The helpers type from the first part,
 * click where the line edit's cursor lands at a chosen text position, and find separators, so
 * cases can start from many cursor places in either part order. The fixture's picker is shared by
 * all loop iterations, so each case resets order and date first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "controls/date_picker.h"
#include "fixtures.h"

namespace {
// Types into the picker as a person does: from its first part, the text, then Enter.
void TypeDate(DatePicker& picker, const QString& text) {
  picker.setFocus();
  // Only a non-empty picker gets its first section selected, so typed digits replace the date from
  // its start; an emptied picker is typed into as it is.
  if (!picker.isEmpty()) picker.setSelectedSection(picker.sectionAt(0));
  QTest::keyClicks(&picker, text);
  // Return makes the picker read the typed text while the focus stays in it.
  QTest::keyClick(&picker, Qt::Key_Return);
}

QLineEdit* Edit(const DatePicker& picker) {
  // The picker's text lives in a child QLineEdit, and the first one findChild returns is used.
  return picker.findChild<QLineEdit*>();
}

QString Shown(const DatePicker& picker) {
  return Edit(picker)->text();
}

// Clicks into the shown text with the mouse where the cursor lands at `position`.
void ClickAt(DatePicker& picker, int position) {
  QLineEdit* edit = Edit(picker);
  const int y = edit->height() / 2;
  // Scans every x across the edit's middle row and keeps the first and last x whose cursor
  // position equals `position`. Clicking halfway between them avoids a border where a neighbouring
  // position could win; if x 40 to 46 give position 3, the click goes at 43.
  int first = -1, last = -1;
  for (int x = 0; x < edit->width(); ++x) {
    if (edit->cursorPositionAt(QPoint(x, y)) != position) continue;
    if (first < 0) first = x;
    last = x;
  }
  // When no pixel maps to the position, the assertion fails the test and returns from this helper
  // before any click.
  ASSERT_GE(first, 0) << "no point of the text puts the cursor at " << position;
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint((first + last) / 2, y));
  // The click must have left the cursor exactly where the case asked, or the case would test a
  // different start.
  ASSERT_EQ(edit->cursorPosition(), position);
}

// The position of the n-th separator in the shown text.
int SeparatorAt(const QString& shown, int n) {
  // Any non-digit counts as a separator, and n is decremented only on separators because of the
  // short-circuit &&. For "05.03.2025", n=0 gives 2 and n=1 gives 5; with fewer than n+1
  // separators the result is -1.
  for (int i = 0; i < shown.size(); ++i)
    if (!shown[i].isDigit() && n-- == 0) return i;
  return -1;
}
}  // namespace

// The picker in a window with a field after it, so Tab has somewhere to go.
class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(&picker_);
    layout->addWidget(&next_);
    // A wide range keeps most test dates from being clamped; tests that need other bounds set
    // their own.
    picker_.setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
    // A known non-null start date lets each test tell a freshly read date from the one kept
    // before.
    picker_.setSelectedDate(QDate(2025, 1, 1));
    window_.show();
    // Key clicks and focus checks such as next_.hasFocus() need the window active, so the test
    // waits for that before any case runs.
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  // Types into the picker where the cursor is, then leaves it with Tab.
  void TypeAndLeave(const QString& text) {
    QTest::keyClicks(&picker_, text);
    QTest::keyClick(&picker_, Qt::Key_Tab);
    // Tab must actually reach the next field, since leaving the picker is what makes it read its
    // text.
    ASSERT_TRUE(next_.hasFocus());
  }
  // Declared before the two widgets so it is destroyed last. The picker and the field, reparented
  // into it by the layout, are destroyed first and leave it, so the window never deletes these
  // members.
  QWidget window_;
  DatePicker picker_;
  QLineEdit next_;
};

TEST_F(DatePickerTest, NKeyEmptiesThePickerWhichShowsNullAndHoldsNoDate) {
  ASSERT_EQ(picker_.selectedDate(), QDate(2025, 1, 1));
  QTest::keyClick(&picker_, Qt::Key_N);
  EXPECT_TRUE(picker_.isEmpty());
  EXPECT_EQ(picker_.selectedDate(), std::nullopt);
  // An empty picker shows the literal text NULL, not a date.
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
      // Outside the range: no date at all, never the one the picker had before.
      {"99-01-01", salesFrom, salesTo, QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_.setDayRange(c.from, c.to);
    // Reset before each case, so a failed read cannot pass by keeping the previous date.
    picker_.setSelectedDate(QDate(2025, 1, 1));
    TypeDate(picker_, QString::fromLatin1(c.typed));
    // value_or(QDate()) turns no date into an invalid QDate, so one comparison covers both kinds
    // of result; the shown text is printed on failure.
    EXPECT_EQ(picker_.selectedDate().value_or(QDate()), c.expected) << Shown(picker_).toStdString();
    // Unreadable text is expected exactly when no date is, e.g. 99-01-01 reads as 1999, which lies
    // before the 2018 start.
    EXPECT_EQ(picker_.hasUnreadableText(), !c.expected.isValid());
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
  // A date set by code outside the range is clamped to the nearer end rather than refused, so 2060
  // becomes the upper bound.
  EXPECT_EQ(picker_.selectedDate(), QDate(2050, 12, 31));
  picker_.setSelectedDate(QDate(2010, 1, 1));
  EXPECT_EQ(picker_.selectedDate(), QDate(2018, 1, 1));
  picker_.clearDate();
  picker_.setDayRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  // A range change must not turn the empty state back into a date; on failure the underlying
  // date() is printed to show which one appeared.
  EXPECT_TRUE(picker_.isEmpty()) << picker_.date().toString(Qt::ISODate).toStdString();
  EXPECT_EQ(Shown(picker_), QStringLiteral("NULL"));
}

TEST_F(DatePickerTest, SystemShortOrderShowsLeadingZerosAndNoTrailingSeparator) {
  // Polish short format: day, month, year, dots between.
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  picker_.setSelectedDate(QDate(2025, 3, 5));
  EXPECT_EQ(Shown(picker_), QStringLiteral("05.03.2025"));
  // In this order the parts are day, month, year, and the two-digit year 24 reads as 2024.
  TypeDate(picker_, QStringLiteral("07.08.24"));
  EXPECT_EQ(picker_.selectedDate(), QDate(2024, 8, 7));
  // Switching the order shows the same held date in the other format.
  picker_.setPartOrder(DatePicker::PartOrder::YearMonthDay);
  EXPECT_EQ(Shown(picker_), QStringLiteral("2024-08-07"));
}

TEST_F(DatePickerTest, DateOnlyWithADropDownCalendar) {
  EXPECT_TRUE(picker_.calendarPopup());
  // The picker edits only a date: its format holds no hour letter and no time section is
  // displayed.
  EXPECT_FALSE(picker_.displayFormat().contains(QLatin1Char('h')));
  EXPECT_EQ(picker_.displayedSections() & QDateTimeEdit::TimeSections_Mask, 0);
}

TEST_F(DatePickerTest, CascadeCarriesDayAndMonthIntoTheNextPart) {
  picker_.setSelectedDate(QDate(2025, 1, 31));
  picker_.setSelectedSection(QDateTimeEdit::DaySection);
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 1, 31)) << "without cascade the day stops at the month's end";
  picker_.setCascade(true);
  // With cascade the day overflows into the month: 31 January plus one day gives 1 February.
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 2, 1));
  picker_.setSelectedDate(QDate(2024, 12, 15));
  picker_.setSelectedSection(QDateTimeEdit::MonthSection);
  // A month step overflows into the year: December 2024 plus one month is January 2025.
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(2025, 1, 15));
  picker_.setSelectedDate(QDate(9999, 12, 31));
  picker_.setSelectedSection(QDateTimeEdit::DaySection);
  // At the top of the range the step is refused, and the date stays on the last allowed day.
  picker_.stepBy(1);
  EXPECT_EQ(picker_.selectedDate(), QDate(9999, 12, 31));
}

TEST_F(DatePickerTest, AWholeTypedDateIsTakenWhereverTheCursorWas) {
  struct Start {
    const char* what;
    std::function<void()> prepare;
  };
  // Builds a start that computes its click position from the text shown at that moment, because
  // the text and its separators differ between the two part orders.
  const auto clickAt = [this](int (*position)(const QString& shown)) {
    return [this, position] { ClickAt(picker_, position(Shown(picker_))); };
  };
  const Start starts[] = {
      {"click at the very start", clickAt([](const QString&) { return 0; })},
      {"click inside the first part", clickAt([](const QString&) { return 1; })},
      {"click before the first separator", clickAt([](const QString& s) { return SeparatorAt(s, 0); })},
      {"click after the first separator", clickAt([](const QString& s) { return SeparatorAt(s, 0) + 1; })},
      {"click inside the middle part", clickAt([](const QString& s) { return SeparatorAt(s, 0) + 2; })},
      {"click on the second separator", clickAt([](const QString& s) { return SeparatorAt(s, 1); })},
      {"click inside the last part", clickAt([](const QString& s) { return SeparatorAt(s, 1) + 2; })},
      {"click at the very end", clickAt([](const QString& s) { return static_cast<int>(s.size()); })},
      {"all selected", [this] { picker_.selectAll(); }},
      {"the month selected", [this] { picker_.setSelectedSection(QDateTimeEdit::MonthSection); }},
      {"emptied picker", [this] { QTest::keyClick(&picker_, Qt::Key_N); }},
  };
  struct Typed {
    DatePicker::PartOrder order;
    const char* text;
  } typed[] = {
      {DatePicker::PartOrder::YearMonthDay, "2026-12-10"},
      {DatePicker::PartOrder::YearMonthDay, "20261210"},
      {DatePicker::PartOrder::SystemShort, "10.12.2026"},
      {DatePicker::PartOrder::SystemShort, "10122026"},
  };
  // Every typed form is tried from every start, 4 × 11 = 44 runs in all.
  for (const Typed& t : typed) {
    for (const Start& start : starts) {
      SCOPED_TRACE(std::string(t.text) + ", " + start.what);
      picker_.setPartOrder(t.order);
      // Order and date are restored for each run, so the previous run's result cannot leak into
      // this one.
      picker_.setSelectedDate(QDate(2025, 1, 1));
      picker_.setFocus();
      start.prepare();
      QTest::keyClicks(&picker_, QString::fromLatin1(t.text));
      // A handler run while the focus is still here sees the date too.
      EXPECT_EQ(picker_.selectedDate(), QDate(2026, 12, 10)) << Shown(picker_).toStdString();
      QTest::keyClick(&picker_, Qt::Key_Tab);
      EXPECT_EQ(picker_.selectedDate(), QDate(2026, 12, 10));
      // After leaving, the date is shown again in the picker's own format, e.g. 10.12.2026 or
      // 2026-12-10.
      EXPECT_EQ(Shown(picker_), QDate(2026, 12, 10).toString(picker_.displayFormat()));
    }
  }
}

TEST_F(DatePickerTest, TheSystemOrderTakesTheCommonSeparatorsAndShortYearsButNoLetters) {
  // The range starts in 1900 so that 41 read as 1941 is not clamped up to a later bound.
  picker_.setDayRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  struct Case {
    const char* typed;
    QDate expected;
  } cases[] = {
      {"10-12-2026", QDate(2026, 12, 10)},
      {"10/12/2026", QDate(2026, 12, 10)},
      {"10 12 2026", QDate(2026, 12, 10)},
      {"10. 12. 2026", QDate(2026, 12, 10)},
      {"1.2.2026", QDate(2026, 2, 1)},
      {"10.12.26", QDate(2026, 12, 10)},
      {"101226", QDate(2026, 12, 10)},
      {"10.12.40", QDate(2040, 12, 10)},
      {"10.12.41", QDate(1941, 12, 10)},
      {"29.02.2024", QDate(2024, 2, 29)},
      // A letter is not taken into the text.
      {"10.12.2026r", QDate(2026, 12, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_.setSelectedDate(QDate(2025, 1, 1));
    TypeDate(picker_, QString::fromLatin1(c.typed));
    EXPECT_EQ(picker_.selectedDate(), c.expected) << Shown(picker_).toStdString();
  }
}

TEST_F(DatePickerTest, HalfTypedOrImpossibleDatesStayAsTypedAndGiveNoDate) {
  struct Case {
    DatePicker::PartOrder order;
    const char* typed;
  } cases[] = {
      {DatePicker::PartOrder::SystemShort, "10.12."},      {DatePicker::PartOrder::SystemShort, "31.02.2026"},
      {DatePicker::PartOrder::SystemShort, "1.1"},         {DatePicker::PartOrder::SystemShort, "10.13.2026"},
      {DatePicker::PartOrder::SystemShort, "10.12.202"},   {DatePicker::PartOrder::SystemShort, "1012202"},
      {DatePicker::PartOrder::SystemShort, "2026-12-10"},  {DatePicker::PartOrder::SystemShort, "00.12.2026"},
      {DatePicker::PartOrder::YearMonthDay, "2026-02-30"}, {DatePicker::PartOrder::YearMonthDay, "2026-12"},
      {DatePicker::PartOrder::YearMonthDay, "10.12.2026"}, {DatePicker::PartOrder::YearMonthDay, "2026121"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_.setPartOrder(c.order);
    picker_.setSelectedDate(QDate(2025, 1, 1));
    // Typing starts with the cursor at the end of the shown date, as after a click behind it.
    ClickAt(picker_, static_cast<int>(Shown(picker_).size()));
    QTest::keyClicks(&picker_, QString::fromLatin1(c.typed));
    // Enter reads the text and leaves it; so does the focus leaving.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
      QTest::keyClick(&picker_, key);
      EXPECT_EQ(Shown(picker_), QString::fromLatin1(c.typed)) << key;
      EXPECT_EQ(picker_.selectedDate(), std::nullopt) << key;
      EXPECT_TRUE(picker_.hasUnreadableText()) << key;
      EXPECT_FALSE(picker_.isEmpty()) << key;
    }
    // Tab still moves the focus on, even though the text read as no date.
    EXPECT_TRUE(next_.hasFocus());
  }
}

TEST_F(DatePickerTest, ADateChosenAnyWayReplacesUnreadableText) {
  struct Case {
    const char* what;
    std::function<void()> choose;
    std::optional<QDate> expected;
    const char* shown;
  } cases[] = {
      {"N", [this] { QTest::keyClick(&picker_, Qt::Key_N); }, std::nullopt, "NULL"},
      {"calendar", [this] { picker_.calendarWidget()->setSelectedDate(QDate(2026, 3, 4)); }, QDate(2026, 3, 4),
       "04.03.2026"},
      {"code", [this] { picker_.setSelectedDate(QDate(2026, 3, 5)); }, QDate(2026, 3, 5), "05.03.2026"},
      {"the rest typed",
       [this] {
         // Position 6 is the end of "10.12.", so typing 2026 completes the half date.
         ClickAt(picker_, 6);
         TypeAndLeave(QStringLiteral("2026"));
       },
       QDate(2026, 12, 10), "10.12.2026"},
  };
  // Set once for all cases; the expected shown strings are in day.month.year order.
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picker_.setFocus();
    // Each case starts from the same unreadable half date, typed over a full selection and left
    // with Tab.
    picker_.selectAll();
    TypeAndLeave(QStringLiteral("10.12."));
    ASSERT_TRUE(picker_.hasUnreadableText());
    c.choose();
    EXPECT_FALSE(picker_.hasUnreadableText());
    EXPECT_EQ(picker_.selectedDate(), c.expected);
    // The picker is empty exactly when no date results, which here is only the N case.
    EXPECT_EQ(picker_.isEmpty(), !c.expected);
    EXPECT_EQ(Shown(picker_), QString::fromLatin1(c.shown));
  }
}

TEST_F(DatePickerTest, UnreadableTextOutlivesARangeChange) {
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  picker_.setFocus();
  picker_.selectAll();
  TypeAndLeave(QStringLiteral("10.12."));
  // The old no-date value, a day before 1970, lies inside the new range.
  picker_.setDayRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  EXPECT_TRUE(picker_.hasUnreadableText());
  EXPECT_EQ(picker_.selectedDate(), std::nullopt);
  // The half-typed text is still shown, not replaced by a date from the new range.
  EXPECT_EQ(Shown(picker_), QStringLiteral("10.12."));
}

TEST_F(DatePickerTest, DeletingEditsTheShownDateAsText) {
  struct Case {
    int clickAt;
    Qt::Key key;
    int presses;
    const char* typed;
    std::optional<QDate> expected;
    const char* shown;
  } cases[] = {
      {10, Qt::Key_Backspace, 2, "26", QDate(2026, 3, 5), "05.03.2026"},
      {0, Qt::Key_Delete, 2, "17", QDate(2025, 3, 17), "17.03.2025"},
      {5, Qt::Key_Backspace, 2, "11", QDate(2025, 11, 5), "05.11.2025"},
      {10, Qt::Key_Backspace, 4, "", std::nullopt, "05.03."},
      // Nothing left is no date at all: the picker is empty.
      {10, Qt::Key_Backspace, 10, "", std::nullopt, "NULL"},
  };
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clickAt) + " " + c.typed);
    picker_.setSelectedDate(QDate(2025, 3, 5));
    // For example, from 05.03.2025 with the cursor at 10, two Backspaces remove "25" and typing
    // "26" gives 05.03.2026. At 5, just before the second dot, they remove "03" instead. Four
    // leave "05.03.", which reads as no date.
    ClickAt(picker_, c.clickAt);
    for (int i = 0; i < c.presses; ++i) QTest::keyClick(&picker_, c.key);
    TypeAndLeave(QString::fromLatin1(c.typed));
    EXPECT_EQ(picker_.selectedDate(), c.expected);
    EXPECT_EQ(Shown(picker_), QString::fromLatin1(c.shown));
  }
}

TEST_F(DatePickerTest, ArrowsStepFromTheTypedDateAndNeverOverUnreadableText) {
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  // Cascade lets Up on 31.01.2026 roll over into February.
  picker_.setCascade(true);
  const auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(&picker_, k); }; };
  struct Case {
    const char* typed;
    const char* step;
    std::function<void()> doStep;
    std::optional<QDate> expected;
    const char* shown;
  } cases[] = {
      {"10.12.2026", "Down", key(Qt::Key_Down), QDate(2026, 12, 9), "09.12.2026"},
      {"31.01.2026", "Up", key(Qt::Key_Up), QDate(2026, 2, 1), "01.02.2026"},
      {"10.12.", "Up", key(Qt::Key_Up), std::nullopt, "10.12."},
      {"10.12.", "PageDown", key(Qt::Key_PageDown), std::nullopt, "10.12."},
      {"10.12.", "stepBy", [this] { picker_.stepBy(1); }, std::nullopt, "10.12."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.step);
    picker_.setSelectedDate(QDate(2025, 1, 1));
    picker_.setFocus();
    // Arrows step the day here, as the results show: 10 down to 9, and 31 January up to 1
    // February.
    picker_.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&picker_, QString::fromLatin1(c.typed));
    // For the half date, every kind of step, by key or by stepBy, must leave the text and the
    // missing date untouched.
    c.doStep();
    EXPECT_EQ(picker_.selectedDate(), c.expected);
    EXPECT_EQ(Shown(picker_), QString::fromLatin1(c.shown));
  }
}

TEST_F(DatePickerTest, TheCalendarOpensOnTheTypedDateAndKeepsItWhenClosedUnused) {
  picker_.setPartOrder(DatePicker::PartOrder::SystemShort);
  // Position 10 is the end of the ten-character date shown in this order, so the typed text
  // follows it.
  ClickAt(picker_, 10);
  QTest::keyClicks(&picker_, QStringLiteral("10.12.2026"));
  // The click lands 4 pixels in from the right edge at mid height, aiming at the drop-down button
  // that opens the calendar popup.
  QTest::mouseClick(&picker_, Qt::LeftButton, {}, QPoint(picker_.width() - 4, picker_.height() / 2));
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // The calendar opens on the date just typed, not the one held before typing.
  EXPECT_EQ(picker_.calendarWidget()->selectedDate(), QDate(2026, 12, 10));
  // Escape closes the popup without choosing a day, and the typed date must remain both held and
  // shown.
  QTest::keyClick(popup, Qt::Key_Escape);
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(picker_.selectedDate(), QDate(2026, 12, 10));
  EXPECT_EQ(Shown(picker_), QStringLiteral("10.12.2026"));
}
