/*
 * Builds the register page from a kind of period, a year and, for months and quarters, a part.
 * chosenPeriod reads these together into the ledger::Period that the PDF and CSV buttons hand to
 * ledger. Each part's item data is its first month, so fillParts can keep the same stretch of the
 * year when the kind changes. Every change to the three controls rewrites the range label.
 */
#include "sale/register/register_page.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "base/checks.h"
#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "sale/page_layout.h"

using namespace pagelayout;

namespace {
QLabel* addCaption(QWidget* page, const QString& text, int x, int y) {
  QLabel* label = makeWhiteLabel(text, page);
  label->move(dp(x), dp(y));
  label->adjustSize();
  return label;
}

template <typename W>
W* addField(W* field, const char* name, int x, int y, int width) {
  return darkField(place(field, name, x, y, width));
}
}  // namespace

RegisterPage::RegisterPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_Register"));
  QWidget* p = this;

  addCaption(p, QStringLiteral("Okres"), 12, 6);
  registerKind_ = addField(new TComboBox(p), "Cmb_RegisterKind", 12, 36, 160);
  // Each kind's item data is the ledger::Kind as an int, which fillParts and chosenPeriod cast
  // back.
  registerKind_->addItem(QStringLiteral("Miesiąc"), static_cast<int>(ledger::Kind::Month));
  registerKind_->addItem(QStringLiteral("Kwartał"), static_cast<int>(ledger::Kind::Quarter));
  registerKind_->addItem(QStringLiteral("Rok"), static_cast<int>(ledger::Kind::Year));
  addCaption(p, QStringLiteral("Rok"), 190, 6);
  registerYear_ = addField(new QSpinBox(p), "SP_RegisterYear", 190, 36, 110);
  registerYear_->setRange(1970, checks::lastStorableDay().year());
  addCaption(p, QStringLiteral("Miesiąc / kwartał"), 318, 6);
  registerPart_ = addField(new TComboBox(p), "Cmb_RegisterPart", 318, 36, 200);
  registerPdfButton_ = addButton(p, "Button_RegisterPdf", QStringLiteral("PDF"), 540, 35, 120);
  registerCsvButton_ = addButton(p, "Button_RegisterCsv", QStringLiteral("CSV"), 672, 35, 120);
  registerRange_ = new QLabel(p);
  registerRange_->setGeometry(dp(12), dp(88), dp(780), dp(34));

  // The current quarter, the period a register is most often asked for.
  const QDate today = QDate::currentDate();
  // The kind is set before fillParts, which reads it, and before the connections below, so no
  // handler runs during this setup.
  registerKind_->setCurrentIndex(registerKind_->findData(static_cast<int>(ledger::Kind::Quarter)));
  registerYear_->setValue(today.year());
  fillParts(today.month());

  const auto showRange = [this] { registerRange_->setText(QStringLiteral("Ewidencja za: ") + chosenPeriod().text()); };
  showRange();
  connect(registerKind_, &QComboBox::currentIndexChanged, this, [this, showRange] {
    // "Miesiąc" starts at the current month, the one most often asked for; a month becomes its
    // quarter; a year keeps the last choice.
    const bool month = static_cast<ledger::Kind>(registerKind_->currentData().toInt()) == ledger::Kind::Month;
    // The part's data is read before fillParts clears the list. For example, May (data 5) turned
    // into a quarter gives (5 - 1) / 3 = index 1, "II kwartał"; a quarter turned into "Miesiąc"
    // takes the current month instead.
    fillParts(month ? QDate::currentDate().month() : registerPart_->currentData().toInt());
    showRange();
  });
  connect(registerYear_, &QSpinBox::valueChanged, this, showRange);
  connect(registerPart_, &QComboBox::currentIndexChanged, this, showRange);
  connectStoringButton(registerPdfButton_, this, [this] { registerPdf(); });
  connectStoringButton(registerCsvButton_, this, [this] { registerCsv(); });
}

void RegisterPage::fillParts(int month) {
  const auto kind = static_cast<ledger::Kind>(registerKind_->currentData().toInt());
  registerPart_->setEnabled(kind != ledger::Kind::Year);
  if (kind == ledger::Kind::Year) return;
  // Blocked so that clearing and refilling fire no currentIndexChanged; the kind handler rewrites
  // the label once itself.
  const QSignalBlocker blocker(registerPart_);
  registerPart_->clear();
  if (kind == ledger::Kind::Month) {
    for (int m = 1; m <= 12; ++m) registerPart_->addItem(ledger::monthName(m), m);
    registerPart_->setCurrentIndex(month - 1);
  } else {
    // Quarter q holds its first month, 3q - 2: quarter 3 holds 7.
    for (int q = 1; q <= 4; ++q) registerPart_->addItem(ledger::quarterName(q), 3 * q - 2);
    registerPart_->setCurrentIndex((month - 1) / 3);
  }
}

ledger::Period RegisterPage::chosenPeriod() const {
  const auto kind = static_cast<ledger::Kind>(registerKind_->currentData().toInt());
  const int month = registerPart_->currentData().toInt();
  switch (kind) {
    case ledger::Kind::Month: return {kind, registerYear_->value(), month};
    // The first month goes back to its quarter: 7 gives (7 - 1) / 3 + 1 = 3.
    case ledger::Kind::Quarter: return {kind, registerYear_->value(), (month - 1) / 3 + 1};
    case ledger::Kind::Year: break;
  }
  // For a year the disabled part box is not read; the part is 1.
  return {kind, registerYear_->value(), 1};
}

void RegisterPage::registerPdf() {
  desktop::openFile(ledger::renderPdf(chosenPeriod()));
}

void RegisterPage::registerCsv() {
  const QString path = ledger::writeCsv(chosenPeriod());
  dialogs::showMessage(QStringLiteral("Zapisano ewidencję sprzedaży w pliku:\n%1").arg(QDir::toNativeSeparators(path)));
}
