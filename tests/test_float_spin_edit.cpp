#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "controls/float_spin_edit.h"

namespace {
const QLocale kPolish(QLocale::Polish, QLocale::Poland);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// A window with a money field, a quantity field and another control to move the focus to. A widget
// takes the default locale there is when it is made, so a form is made after the locale is set.
struct Form {
  Form() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(amount);
    layout->addWidget(quantity);
    layout->addWidget(other);
  }
  FloatSpinEdit& field(int decimals) { return decimals == 2 ? *amount : *quantity; }

  QWidget window;
  FloatSpinEdit* amount = new FloatSpinEdit(2, &window);
  FloatSpinEdit* quantity = new FloatSpinEdit(3, &window);
  QLineEdit* other = new QLineEdit(&window);
};

void activate(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QLineEdit* editOf(FloatSpinEdit& field) {
  return field.findChild<QLineEdit*>();
}

enum class Start { OverTheSelectedValue, IntoAnEmptiedField };
enum class Leave { ByFocus, ByEnter };

// Types as a person does, key by key: everything selected first, and deleted when starting empty.
// A text the test's keyboard cannot type (a non-breaking space) goes in as a paste.
void typeInto(FloatSpinEdit& field, const QString& text, bool paste, Start start) {
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  if (start == Start::IntoAnEmptiedField) QTest::keyClick(&field, Qt::Key_Delete);
  if (paste)
    editOf(field)->insert(text);
  else
    QTest::keyClicks(&field, text);
}

void leave(Form& form, FloatSpinEdit& field, Leave how) {
  if (how == Leave::ByEnter) {
    QTest::keyClick(&field, Qt::Key_Return);
    return;
  }
  form.other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(field.hasFocus());
}

// Whatever happens inside, the other tests run under the Polish default again.
struct PolishAfterwards {
  ~PolishAfterwards() { QLocale::setDefault(kPolish); }
};
}  // namespace

TEST(FloatSpinEditTyping, TypedTextIsReadByEitherDecimalSignAndShownAsStoredOnceLeft) {
  struct Case {
    int decimals;
    const char* typed;
    bool paste;
    std::optional<double> read;
    std::optional<qint64> scaled;  // grosz or thousandths
    const char* shownPl;           // once the field is left
    const char* shownEn;
  } cases[] = {
      {2, "12.50", false, 12.5, 1250, "12,50", "12.50"},
      {2, "12,50", false, 12.5, 1250, "12,50", "12.50"},
      {2, "1 234,56", false, 1234.56, 123456, "1234,56", "1234.56"},
      {2, "1\u00a0234,56", true, 1234.56, 123456, "1234,56", "1234.56"},
      {2, "1\u202f234.5", true, 1234.5, 123450, "1234,50", "1234.50"},
      {2, "1,234.56", false, 1234.56, 123456, "1234,56", "1234.56"},
      {2, "1.234,56", false, 1234.56, 123456, "1234,56", "1234.56"},
      {2, "-3,25", false, -3.25, -325, "-3,25", "-3.25"},
      {2, "12.345", false, 12.35, 1235, "12,35", "12.35"},  // rounded as the grosz are
      {2, "1,005", false, 1.01, 101, "1,01", "1.01"},       // on the digits: a double of 1,005 is below it
      {2, "4,35", false, 4.35, 435, "4,35", "4.35"},
      {3, "1.5", false, 1.5, 1500, "1,500", "1.500"},
      {3, "1,5", false, 1.5, 1500, "1,500", "1.500"},
      {3, "2", false, 2.0, 2000, "2,000", "2.000"},
      {3, "1,0005", false, 1.001, 1001, "1,001", "1.001"},
      // Not numbers, and a number beyond the field's bounds: left as typed for the screen to refuse.
      {2, "12a", false, std::nullopt, std::nullopt, "12a", "12a"},
      {2, "1,2,3", false, std::nullopt, std::nullopt, "1,2,3", "1,2,3"},
      {3, "12..5", false, std::nullopt, std::nullopt, "12..5", "12..5"},
      {2, "-", false, std::nullopt, std::nullopt, "-", "-"},
      {2, "", false, std::nullopt, std::nullopt, "", ""},
      {2, "2 000 000 000 000", false, 2e12, 200000000000000, "2 000 000 000 000", "2 000 000 000 000"},
  };
  const PolishAfterwards restore;
  for (const QLocale& locale : {kPolish, kEnglish}) {
    QLocale::setDefault(locale);
    Form form;
    ASSERT_NO_FATAL_FAILURE(activate(form.window));
    for (const Case& c : cases)
      for (const Start start : {Start::OverTheSelectedValue, Start::IntoAnEmptiedField})
        for (const Leave how : {Leave::ByFocus, Leave::ByEnter}) {
          const QString typed = QString::fromUtf8(c.typed);
          // Typing nothing over a selection leaves the old value; only an emptied field is empty.
          if (typed.isEmpty() && start == Start::OverTheSelectedValue) continue;
          SCOPED_TRACE(QStringLiteral("%1 in %2 with %3 decimals, start %4, leave %5")
                           .arg(typed, locale.name(), QString::number(c.decimals))
                           .arg(int(start))
                           .arg(int(how))
                           .toStdString());
          FloatSpinEdit& field = form.field(c.decimals);
          // value() then reads the same number as the typed text.
          const bool withinBounds = c.read && field.minimum() <= *c.read && *c.read <= field.maximum();
          field.setValue(7.0);
          typeInto(field, typed, c.paste, start);
          EXPECT_EQ(field.text(), typed) << "nothing typed is blocked or changed";
          EXPECT_EQ(field.typedScaled(), c.scaled);
          if (withinBounds) {
            EXPECT_EQ(field.value(), *c.read);
          }

          leave(form, field, how);
          EXPECT_EQ(field.text(), QString::fromUtf8(locale == kPolish ? c.shownPl : c.shownEn));
          EXPECT_EQ(field.typedScaled(), c.scaled) << "what is shown once left reads as what was typed";
          if (withinBounds) {
            EXPECT_EQ(field.value(), *c.read);
          }
        }
  }
}

TEST(FloatSpinEditTyping, ArrowsStepATypedNumberAndLeaveOtherTextAsTyped) {
  Form form;
  ASSERT_NO_FATAL_FAILURE(activate(form.window));
  FloatSpinEdit& amount = *form.amount;

  typeInto(amount, "12.50", false, Start::OverTheSelectedValue);
  QTest::keyClick(&amount, Qt::Key_Up);
  EXPECT_EQ(amount.text(), "13,50");
  EXPECT_EQ(amount.value(), 13.5);

  // Not a number, or one beyond the bounds: the arrows leave it as it is.
  for (const char* typed : {"2 000 000 000 000", "12a"}) {
    typeInto(amount, typed, false, Start::OverTheSelectedValue);
    const double before = amount.value();
    QTest::keyClick(&amount, Qt::Key_Up);
    QTest::keyClick(&amount, Qt::Key_Down);
    EXPECT_EQ(amount.text(), typed);
    EXPECT_EQ(amount.value(), before);
  }

  // A refused text outlives the window losing its activation (a message box opens) and hiding.
  QWidget messageBox;
  ASSERT_NO_FATAL_FAILURE(activate(messageBox));
  form.window.hide();
  ASSERT_NO_FATAL_FAILURE(activate(form.window));
  EXPECT_EQ(amount.text(), "12a");
  EXPECT_EQ(amount.typedScaled(), std::nullopt);

  // A value set by code replaces it.
  amount.setValue(4.5);
  EXPECT_EQ(amount.text(), "4,50");
  EXPECT_EQ(amount.typedScaled(), 450);
}

// A number too large for 64 bits reads as the bound, which the screens refuse as out of range, and
// stays as typed like any number beyond the field's bounds.
TEST(FloatSpinEditTyping, ANumberBeyondSixtyFourBitsReadsAsTheBound) {
  Form form;
  ASSERT_NO_FATAL_FAILURE(activate(form.window));
  for (const int decimals : {2, 3}) {
    FloatSpinEdit& field = form.field(decimals);
    for (const QString& typed : {QString(25, u'9'), QStringLiteral("-") + QString(25, u'9')}) {
      typeInto(field, typed, false, Start::OverTheSelectedValue);
      const qint64 bound =
          typed.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
      EXPECT_EQ(field.typedScaled(), bound) << typed.toStdString();
      leave(form, field, Leave::ByFocus);
      EXPECT_EQ(field.text(), typed);
      EXPECT_EQ(field.typedScaled(), bound);
    }
  }
}

TEST(FloatSpinEditTyping, DecimalsStepBoundsAndLocaleSeparator) {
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

// A stored value shown in the field reads back as itself, up to the bounds of the 32-bit columns.
TEST(FloatSpinEditTyping, AScaledValueShownReadsBackUnchanged) {
  const PolishAfterwards restore;
  for (const QLocale& locale : {kPolish, kEnglish}) {
    QLocale::setDefault(locale);
    Form form;
    const struct {
      int decimals;
      qint64 scaled;
      const char* shownPl;
    } cases[] = {
        {2, 101, "1,01"},
        {2, 435, "4,35"},
        {2, 2147483647, "21474836,47"},
        {2, -2147483648LL, "-21474836,48"},
        {3, 1001, "1,001"},
        {3, 2147483647, "2147483,647"},
        {3, -2147483648LL, "-2147483,648"},
        {2, 0, "0,00"},
    };
    for (const auto& c : cases) {
      FloatSpinEdit& field = form.field(c.decimals);
      field.setScaled(c.scaled);
      QString shown = QString::fromUtf8(c.shownPl);
      if (locale == kEnglish) shown.replace(u',', u'.');
      EXPECT_EQ(field.text(), shown);
      EXPECT_EQ(field.typedScaled(), c.scaled) << c.shownPl;
    }
  }
}
