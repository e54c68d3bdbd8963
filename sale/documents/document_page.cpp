/*
 * Builds the sale document page: the document date, buyer text and saved-buyer choice, payment
 * terms, bill or invoice switch, and buttons that issue, show, duplicate, save as e-invoice XML or
 * send to KSeF. Button4Click gathers the ticked sales, runs checkSaleDocument, adds the chosen
 * payment terms and kind, asks about doubtful NIPs, calls assignSaleDocument and emits
 * salesChanged. The saved-buyer choice lists kNewBuyer first, so choice index i maps to buyers_[i
 * - 1] wherever buyers_ is read. The document and due date pickers are linked, and opened() resets
 * both to today only after a document was issued.
 */
#include "sale/documents/document_page.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "base/checks.h"
#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/file_write.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/guard.h"
#include "base/memo_text.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "sale/documents/document_checks.h"
#include "sale/documents/document_terms.h"
#include "sale/documents/fa3_invoice.h"
#include "sale/ksef/ksef_invoices.h"
#include "sale/ksef/ksef_sender.h"
#include "sale/ksef/ksef_token_store.h"
#include "sale/documents/sale_document.h"
#include "sale/page_layout.h"
#include "store/settings_store.h"

using namespace pagelayout;

namespace {
// Always entry 0 of the buyer choice; saved buyers start at index 1.
const QString kNewBuyer = QStringLiteral("— nowy nabywca —");

// The converter blocks the window; the cursor says so.
class BusyCursor {
 public:
  // Held in a scope, the destructor restores the cursor even when rendering throws.
  BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};
}  // namespace

DocumentPage::DocumentPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page3"));
  ui.Label6 = addLabel(this, "Label6", QStringLiteral("Data"), 12, 6);
  // Days from 2018-01-01 up to the last day the store can hold.
  ui.Dt_Doc = addDatePicker(this, "Dt_Doc", 12, 36, QDate(2018, 1, 1), checks::lastStorableDay(),
                            DatePicker::PartOrder::SystemShort);
  ui.Label13 = addLabel(this, "Label13", QStringLiteral("Dane nabywcy"), 190, 6);
  ui.Memo1 = place(new QPlainTextEdit(this), "Memo1", 190, 36, 328, 135);
  ui.Button4 = addButton(this, "Button4", QStringLiteral("Przypisz do transakcji"), 538, 36, 280);
  ui.Button5 = addButton(this, "Button5", QStringLiteral("Wyświetl"), 538, 84, 280);
  ui.CheckBox1 = new TVYRCheckbox(this);
  ui.CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  ui.CheckBox1->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
  ui.CheckBox1->SetCaption(QStringLiteral("Faktura"));
  ui.CheckBox1->SetFontColor(Qt::white);
  ui.CheckBox1->setFixedControlHeight(dp(36));
  ui.CheckBox1->SetChecked(false);
  ui.CheckBox1->setGeometry(dp(538), dp(134), dp(200), dp(36));

  // Beside "Wyświetl": the same document again, marked as a duplicate.
  duplicateButton_ = new QPushButton(QStringLiteral("Duplikat"), this);
  duplicateButton_->setObjectName(QStringLiteral("Button_Duplicate"));
  duplicateButton_->setGeometry(ui.Button5->geometry().right() + dp(12), ui.Button5->y(), dp(160),
                                ui.Button5->height());
  // Next to them: the selected sale's invoice as an e-invoice file.
  ksefXmlButton_ = new QPushButton(QStringLiteral("Zapisz XML"), this);
  ksefXmlButton_->setObjectName(QStringLiteral("Button_KsefXml"));
  ksefXmlButton_->setGeometry(duplicateButton_->geometry().right() + dp(12), ui.Button5->y(), dp(140),
                              ui.Button5->height());
  ksefSendButton_ = new QPushButton(QStringLiteral("Wyślij do KSeF"), this);
  ksefSendButton_->setObjectName(QStringLiteral("Button_KsefSend"));
  // Under the document's buttons, its right edge with theirs: the row above is full.
  ksefSendButton_->setGeometry(ksefXmlButton_->geometry().right() + 1 - dp(200), dp(134), dp(200),
                               ui.Button5->height());
  // finished refreshes the caption, which reads "Sprawdź stan w KSeF" whenever the selected sale's
  // record calls for a check.
  ksefSender_ = new ksef::Sender(this, new ksef::TokenStore(this), this);
  connect(ksefSender_, &ksef::Sender::finished, this, guarded([this] { refreshKsefButton(); }));
  issued_ = new ConfirmationLabel(QStringLiteral("Lbl_DocumentIssued"), this);
  // Below the switch and the send button, as wide as the document's buttons.
  issued_->setGeometry(dp(538), dp(176), ksefXmlButton_->geometry().right() + 1 - dp(538), dp(30));
  buildBuyerControls();

  connectStoringButton(ui.Button4, this, [this] { Button4Click(); });
  connectStoringButton(ui.Button5, this, [this] { Button5Click(); });
  connectStoringButton(duplicateButton_, this, [this] { showDuplicate(); });
  connectStoringButton(ksefXmlButton_, this, [this] { saveKsefXml(); });
  connect(ksefSendButton_, &QAbstractButton::clicked, this, guarded([this] { sendToKsef(); }));
}

void DocumentPage::buildBuyerControls() {
  // The drop-down sits on the caption's line, from the caption's end over the free room above the
  // document's buttons, so long names show whole.
  const int memoRight = ui.Button4->geometry().right();
  const int choiceLeft = ui.Label13->geometry().right() + dp(12);
  buyerChoice_ = darkField(new TComboBox(this));
  buyerChoice_->setObjectName(QStringLiteral("Cmb_Buyer"));
  // Height runs from the page top to 4 dp above the memo, the width up to the right edge of
  // "Przypisz do transakcji".
  buyerChoice_->setGeometry(choiceLeft, 0, memoRight - choiceLeft + 1, ui.Memo1->y() - dp(4));
  // Long company names show whole in the open list.
  buyerChoice_->view()->setMinimumWidth(dp(420));
  // The tooltip repeats the current text, so a name cut off in the closed box can still be read.
  connect(buyerChoice_, &QComboBox::currentTextChanged, buyerChoice_, &QWidget::setToolTip);
  saveBuyerButton_ =
      place(new QPushButton(QStringLiteral("Zapisz nabywcę"), this), "Button_SaveBuyer", 190, 176, 180, 30);
  // Moved right under the memo, wherever place put it.
  saveBuyerButton_->move(ui.Memo1->x(), ui.Memo1->geometry().bottom() + dp(4));

  addLabel(this, "Lbl_PaymentMethod", QStringLiteral("Forma płatności"), 12, 82);
  paymentMethod_ = darkField(place(new TComboBox(this), "Cmb_PaymentMethod", 12, 110, 160, 38));
  paymentMethod_->addItems(kPaymentMethods);
  paidBox_ = new TVYRCheckbox(this);
  paidBox_->setObjectName(QStringLiteral("Chk_Paid"));
  paidBox_->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
  paidBox_->SetCaption(QStringLiteral("Zapłacono"));
  paidBox_->SetFontColor(Qt::white);
  paidBox_->setFixedControlHeight(dp(32));
  paidBox_->setGeometry(dp(12), dp(160), dp(160), dp(32));
  // Starts ticked; each change of payment method then sets it from paidAtOnce.
  paidBox_->SetChecked(true);
  // Right of the document's buttons: when a transfer is due.
  constexpr int dueLeft = 838;
  addLabel(this, "Lbl_PaymentDue", QStringLiteral("Termin płatności"), dueLeft, 6);
  paymentDue_ = darkField(place(new DatePicker(this), "Dt_PaymentDue", dueLeft, 36, 160, 38));
  paymentDue_->setDayRange(QDate(2018, 1, 1), checks::lastStorableDay());
  paymentDue_->setPartOrder(DatePicker::PartOrder::SystemShort);
  // Enabled only while the transfer method is chosen; see paymentMethodChosen.
  paymentDue_->setEnabled(false);

  // activated fires only on a user's pick, so refilling the choice or resetting it to 0 in code
  // does not overwrite the memo.
  connect(buyerChoice_, &QComboBox::activated, this, [this](int index) { runGuarded([&] { chooseBuyer(index); }); });
  // A buyer typed over is no longer the chosen one.
  connect(ui.Memo1, &QPlainTextEdit::textChanged, this, [this] {
    const int index = buyerChoice_->currentIndex();
    // Nothing to check while the new-buyer entry is shown.
    if (index <= 0) return;
    const QStringList lines = memo::lines(ui.Memo1->toPlainText());
    // Only the trimmed first line is compared; setCurrentIndex does not emit activated, so the
    // typed text stays.
    if (lines.isEmpty() || lines.first().trimmed() != buyers_[static_cast<size_t>(index - 1)].name)
      buyerChoice_->setCurrentIndex(0);
  });
  connectStoringButton(saveBuyerButton_, this, [this] { saveBuyer(); });
  connect(paymentMethod_, &QComboBox::currentIndexChanged, this, [this] { paymentMethodChosen(); });
  // A due date the user left at its default follows the document's date.
  auto defaultDue = std::make_shared<QDate>();
  connect(ui.Dt_Doc, &QDateEdit::dateChanged, this, [this, defaultDue] {
    const std::optional<QDate> doc = ui.Dt_Doc->selectedDate();
    if (!doc) return;
    const QDate due = doc->addDays(kTransferDays);
    // The due date follows when it is disabled, still equal to the last default, or no default
    // exists yet; a day the user picked stays. Example: moving the document date from D to D+1
    // while due shows D + kTransferDays moves due to D+1 + kTransferDays.
    if (!paymentDue_->isEnabled() || paymentDue_->selectedDate() == *defaultDue || defaultDue->isNull())
      paymentDue_->setSelectedDate(due);
    *defaultDue = due;
  });
}

void DocumentPage::opened() {
  // Dates are reset only on the first opening after a document was issued, so a half-prepared
  // document keeps its dates.
  if (!issuedSinceOpened_) return;
  issuedSinceOpened_ = false;
  resetDates();
}

void DocumentPage::resetDates() {
  const QDate today = QDate::currentDate();
  ui.Dt_Doc->setSelectedDate(today);
  paymentDue_->setSelectedDate(today.addDays(kTransferDays));
}

bool DocumentPage::invoiceChosen() const {
  return ui.CheckBox1->Checked();
}

// ---- assigning a document

void DocumentPage::Button4Click() {
  // Asked before anything is read; No leaves the page as it was.
  if (!dialogs::ask(kAssignCaption, kAssignQuestion)) return;
  const std::vector<store::SaleRecord> sales = list_.tickedSales();
  std::vector<qint64> ids;
  ids.reserve(sales.size());
  for (const store::SaleRecord& sale : sales) ids.push_back(sale.id);
  // The store is not asked about an empty list.
  const std::vector<qint64> corrections = ids.empty() ? std::vector<qint64>() : store::correctionsAmong(ids);
  std::vector<TickedSale> ticked;
  ticked.reserve(sales.size());
  for (const store::SaleRecord& sale : sales)
    ticked.push_back({sale, std::find(corrections.begin(), corrections.end(), sale.id) != corrections.end()});

  const std::optional<QDate> documentDate = ui.Dt_Doc->selectedDate();
  const Result<DocumentToAssign> checked =
      checkSaleDocument(ticked, documentDate, memo::lines(ui.Memo1->toPlainText()));
  if (!dialogs::showRefusals(checked.messages())) return;
  // Reached only after the checks passed, and they refuse a missing or invalid date, so
  // documentDate holds a day.
  const Result<store::PaymentTerms> terms = chosenPaymentTerms(*documentDate);
  if (!dialogs::showRefusals(terms.messages())) return;
  // The checks made the ticked sales' NIPs equal; a saved buyer with another one is most likely
  // the wrong buyer.
  const int chosen = buyerChoice_->currentIndex();
  // A NIP of 0 on either side counts as none and raises no question; sales is not empty here
  // because the checks refuse an empty tick list.
  if (chosen > 0) {
    const qint64 buyerNip = buyers_[static_cast<size_t>(chosen - 1)].nip;
    const qint64 saleNip = sales.front().nip;
    if (buyerNip != 0 && saleNip != 0 && buyerNip != saleNip &&
        !dialogs::ask(kAssignCaption, QStringLiteral("NIP nabywcy (%1) różni się od NIP w sprzedaży (%2). Kontynuować?")
                                          .arg(buyerNip)
                                          .arg(saleNip)))
      return;
  }
  // The checks leave terms and kind at their defaults; they are set from the page here.
  DocumentToAssign document = *checked;
  document.terms = *terms;
  document.kind = invoiceChosen() ? store::DocumentKind::Invoice : store::DocumentKind::Bill;
  // The invoice keeps the seller's NIP in force now; without it, it can never be an e-invoice.
  if (document.kind == store::DocumentKind::Invoice && ReadSetting(QStringLiteral("Seller_NIP")).trimmed().isEmpty() &&
      !dialogs::ask(kAssignCaption, QStringLiteral("Dane sprzedawcy nie mają NIP, a faktury bez niego nie da się "
                                                   "zapisać jako e-faktury (XML). Wystawić ją mimo to?")))
    return;
  // Refused when another copy of the program gave a sale a document meanwhile: the list then
  // shows what is stored now.
  const Result<int> issued = assignSaleDocument(document, *documentDate);
  // On no refusal the label confirms with the new id and the document year, e.g. "Wystawiono
  // fakturę 12/2025.".
  if (dialogs::showRefusals(issued.messages())) {
    issued_->confirm(
        QStringLiteral("Wystawiono %1 %2/%3.")
            .arg(document.kind == store::DocumentKind::Invoice ? QStringLiteral("fakturę") : QStringLiteral("rachunek"))
            .arg(*issued)
            .arg(documentDate->year()));
    issuedSinceOpened_ = true;
  }
  // Emitted after a refusal too, so the list re-reads what is stored.
  emit salesChanged();
}

// ---- showing a document

void DocumentPage::Button5Click() {
  showSelectedDocument(std::nullopt);
}

void DocumentPage::showDuplicate() {
  // Passing a date asks for the duplicate marking; Button5Click passes none.
  showSelectedDocument(QDate::currentDate());
}

void DocumentPage::showSelectedDocument(const std::optional<QDate>& duplicateOf) {
  const std::optional<store::SaleRecord> sale = list_.selectedSale();
  // Only a sale that carries a document can be shown.
  if (!sale || !sale->hasDoc) {
    dialogs::showMessage(kMsgSelectDocumentSale);
    return;
  }
  QString pdf;
  {
    // The busy cursor covers rendering only and is gone before the file opens.
    BusyCursor busy;
    pdf = renderSaleDocument(sale->docId, sale->date, duplicateOf);
  }
  desktop::openFile(pdf);
}

void DocumentPage::saveKsefXml() {
  // A correcting sale has no document of its own but may have a correcting invoice.
  const std::optional<store::SaleRecord> sale = list_.selectedSale();
  if (!sale) {
    dialogs::showMessage(kMsgSelectDocumentSale);
    return;
  }
  // Any refusal from targetOfSale or xmlToSend is shown, and then nothing is written.
  const Result<ksef::Target> target = ksef::targetOfSale(sale->id);
  if (!dialogs::showRefusals(target.messages())) return;
  // Once KSeF has it, the file is what was sent, byte for byte.
  const Result<QByteArray> xml = ksef::xmlToSend(*target, ksef::recordOf(*target), QDateTime::currentDateTimeUtc());
  if (!dialogs::showRefusals(xml.messages())) return;
  files::writeFile(target->xmlPath, *xml);
  dialogs::showMessage(
      QStringLiteral("Zapisano e-fakturę (XML) w pliku:\n%1").arg(QDir::toNativeSeparators(target->xmlPath)));
}

void DocumentPage::sendToKsef() {
  const std::optional<store::SaleRecord> sale = list_.selectedSale();
  if (!sale) {
    dialogs::showMessage(kMsgSelectDocumentSale);
    return;
  }
  // The result arrives later through finished, which refreshes the button caption.
  ksefSender_->start(sale->id);
}

void DocumentPage::refreshKsefButton() {
  QString caption = QStringLiteral("Wyślij do KSeF");
  // With no selection, or a sale whose target is refused, the caption stays "Wyślij do KSeF".
  if (const std::optional<store::SaleRecord> sale = list_.selectedSale()) {
    const Result<ksef::Target> target = ksef::targetOfSale(sale->id);
    if (target.ok() && ksef::actionFor(ksef::recordOf(*target)) == ksef::Action::Check)
      caption = QStringLiteral("Sprawdź stan w KSeF");
  }
  ksefSendButton_->setText(caption);
}

// ---- saved buyers and payment terms

void DocumentPage::fillBuyerChoice(const QString& selectName) {
  buyers_ = store::allBuyers();
  // The blocker keeps the rebuild from emitting the choice's signals.
  const QSignalBlocker blocker(buyerChoice_);
  buyerChoice_->clear();
  buyerChoice_->addItem(kNewBuyer);
  for (const store::Buyer& b : buyers_) buyerChoice_->addItem(b.name);
  const int found = selectName.isEmpty() ? -1 : buyerChoice_->findText(selectName, Qt::MatchExactly);
  // No name, or one not found, selects entry 0, the new buyer.
  buyerChoice_->setCurrentIndex(std::max(found, 0));
}

void DocumentPage::refreshBuyerChoice() {
  // Keeps the selected buyer by name; a buyer no longer stored falls back to entry 0.
  fillBuyerChoice(buyerChoice_->currentIndex() > 0 ? buyerChoice_->currentText() : QString());
}

void DocumentPage::chooseBuyer(int index) {
  // "— nowy nabywca —": the fields are left for a new buyer.
  if (index == 0) ui.Memo1->clear();
  if (index <= 0 || index > static_cast<int>(buyers_.size())) return;
  const store::Buyer& buyer = buyers_[static_cast<size_t>(index - 1)];
  // Blocked so that filling the memo cannot reset the choice when the stored details' first line
  // differs from the name.
  const QSignalBlocker blocker(ui.Memo1);
  ui.Memo1->setPlainText(memo::editText(buyer.details));
}

void DocumentPage::saveBuyer() {
  const Result<BuyerText> read = buyerFromLines(memo::lines(ui.Memo1->toPlainText()));
  if (!dialogs::showRefusals(read.messages())) return;
  const BuyerText& buyer = *read;
  // Each doubt is asked in turn; No to any of them stores nothing.
  if (buyer.nipCheckDigitFails &&
      !dialogs::ask(QStringLiteral("Pytanie"),
                    QStringLiteral("Numer NIP %1 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?").arg(buyer.nip)))
    return;
  if (store::buyerNamed(buyer.name) &&
      !dialogs::ask(QStringLiteral("Pytanie"),
                    QStringLiteral("Nabywca „%1” już istnieje. Zastąpić jego dane?").arg(buyer.name)))
    return;
  store::saveBuyer(buyer.name, buyer.details, buyer.nip);
  // Refilled with the saved name, so the choice shows the buyer just saved.
  fillBuyerChoice(buyer.name);
}

void DocumentPage::paymentMethodChosen() {
  const QString method = paymentMethod_->currentText();
  // Paid follows the method each time it changes, replacing any tick the user set.
  paidBox_->SetChecked(paidAtOnce(method));
  const bool transfer = method == kPaymentTransfer;
  paymentDue_->setEnabled(transfer);
  // A transfer with no due date gets the document date plus kTransferDays; a due date already set
  // is kept.
  if (transfer && !paymentDue_->selectedDate()) {
    if (const std::optional<QDate> doc = ui.Dt_Doc->selectedDate())
      paymentDue_->setSelectedDate(doc->addDays(kTransferDays));
  }
}

Result<store::PaymentTerms> DocumentPage::chosenPaymentTerms(const QDate& documentDate) const {
  const int index = buyerChoice_->currentIndex();
  // A saved buyer's id goes with the terms; the new-buyer entry gives none.
  const std::optional<qint64> buyerId =
      index > 0 ? std::optional<qint64>(buyers_[static_cast<size_t>(index - 1)].id) : std::nullopt;
  return paymentTerms(paymentMethod_->currentText(), paidBox_->Checked(), paymentDue_->selectedDate(), documentDate,
                      buyerId);
}
