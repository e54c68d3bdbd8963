/*
 * Keeps a list of saved buyers that the user can pick on the document page, and a page to list and
 * delete them; it also reads the payment terms of a document. The drop-down and the list both come
 * from buyers_, which fillBuyerChoice reloads from the store. Entry 0 of the drop-down is the
 * new-buyer placeholder, so drop-down index i stands for buyers_[i-1]. Picking a buyer writes its
 * details into Memo1, and editing the memo's first line away from that name drops the pick back to
 * entry 0. chosenPaymentTerms joins the payment method, the paid box, the due date and the picked
 * buyer's id.
 */
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "base/memo_text.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "sale/documents/document_terms.h"
#include "sale/frm_sale.h"
#include "sale/page_layout.h"
#include "store/buyers_store.h"

// Saved buyers on the document page and their own list, and the payment terms of a document.

namespace {
using pagelayout::addLabel;
using pagelayout::darkField;
using pagelayout::place;

// Always drop-down index 0, so no buyer is chosen while it is current.
const QString kNewBuyer = QStringLiteral("— nowy nabywca —");

// A read-only cell whose tooltip repeats its text, so long names can be read whole.
QStandardItem* item(const QString& text) {
  auto* i = new QStandardItem(text);
  i->setEditable(false);
  i->setToolTip(text);
  return i;
}

// A NIP of 0 means none and shows as an empty cell.
QString nipText(qint64 nip) {
  return nip ? QString::number(nip) : QString();
}
}  // namespace

// Takes positions from Page3's controls (Button4, Label13, Memo1) and adds fields to Page6, so
// those must already be placed when this runs.
void TFrame_Sale::buildBuyerControls(const RegisterFrameParts& parts) {
  QWidget* p = ui.Page3;
  // The drop-down sits on the caption's line, from the caption's end over the free room above the
  // document's buttons, so long names show whole.
  const int memoRight = ui.Button4->geometry().right();
  const int choiceLeft = p->findChild<QLabel*>(QStringLiteral("Label13"))->geometry().right() + dp(12);
  buyerChoice_ = darkField(new TComboBox(p));
  buyerChoice_->setObjectName(QStringLiteral("Cmb_Buyer"));
  // right() is inclusive, hence the +1: with the caption ending at 288 (choiceLeft 300) and
  // memoRight 900, the width is 601. The height stops 4 dp above the memo.
  buyerChoice_->setGeometry(choiceLeft, 0, memoRight - choiceLeft + 1, ui.Memo1->y() - dp(4));
  // Long company names show whole in the open list.
  buyerChoice_->view()->setMinimumWidth(dp(420));
  // The tooltip follows the shown text, so a cut-off name can still be read.
  connect(buyerChoice_, &QComboBox::currentTextChanged, buyerChoice_, &QWidget::setToolTip);
  saveBuyerButton_ = place(new QPushButton(QStringLiteral("Zapisz nabywcę"), p), "Button_SaveBuyer", 190, 176, 180, 30);
  // place() sets a size first, then the button moves to just under the memo, lined up with its
  // left edge.
  saveBuyerButton_->move(ui.Memo1->x(), ui.Memo1->geometry().bottom() + dp(4));

  addLabel(p, "Lbl_PaymentMethod", QStringLiteral("Forma płatności"), 12, 82);
  paymentMethod_ = darkField(place(new TComboBox(p), "Cmb_PaymentMethod", 12, 110, 160, 38));
  paymentMethod_->addItems(kPaymentMethods);
  paidBox_ = new TVYRCheckbox(p);
  paidBox_->setObjectName(QStringLiteral("Chk_Paid"));
  paidBox_->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
  paidBox_->SetCaption(QStringLiteral("Zapłacono"));
  paidBox_->SetFontColor(Qt::white);
  paidBox_->setFixedControlHeight(dp(32));
  paidBox_->setGeometry(dp(12), dp(160), dp(160), dp(32));
  // Starts ticked; paymentMethodChosen later sets it from paidAtOnce for the chosen method.
  paidBox_->SetChecked(true);
  // Right of the document's buttons: when a transfer is due.
  constexpr int dueLeft = 838;
  addLabel(p, "Lbl_PaymentDue", QStringLiteral("Termin płatności"), dueLeft, 6);
  paymentDue_ = darkField(place(new DatePicker(p), "Dt_PaymentDue", dueLeft, 36, 160, 38));
  paymentDue_->setDayRange(QDate(2018, 1, 1), checks::lastStorableDay());
  paymentDue_->setPartOrder(DatePicker::PartOrder::SystemShort);
  // Only a transfer has a due date; paymentMethodChosen turns it on.
  paymentDue_->setEnabled(false);

  // The seller's account, beside the place of issue.
  addLabel(ui.Page6, "Lbl_BankAccount", QStringLiteral("Numer rachunku bankowego"), 744, 6);
  bankAccount_ = darkField(place(new TEdit(ui.Page6), "Edit_BankAccount", 744, 36, 380, 38));
  bankAccount_->setPlaceholderText(QStringLiteral("np. 61 1090 1014 0000 0712 1981 2874"));

  // The buyers list is a page of its own on the same stack, reached through this action button.
  buyersButton_ = addActionButton(parts, "Button_Buyers", QStringLiteral("Nabywcy"), 110);
  buyersPage_ = addPage(parts);
  buyersPage_->setObjectName(QStringLiteral("Page_Buyers"));
  buyersModel_ = new QStandardItemModel(this);
  buyersModel_->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("NIP"), QStringLiteral("Dokumentów"),
                                           QStringLiteral("Ostatni dokument")});
  buyersList_ = makeReportList(QStringLiteral("ListBuyers"), buyersPage_);
  makeSortable(buyersList_, buyersModel_);
  enableRowCopy(buyersList_);
  buyersList_->header()->setStretchLastSection(true);
  // Only the first three columns get widths; the last one stretches.
  const int widths[] = {420, 140, 130};
  for (int c = 0; c < 3; ++c) buyersList_->setColumnWidth(c, dp(widths[c]));
  deleteBuyerButton_ = new QPushButton(QStringLiteral("Usuń"), buyersPage_);
  deleteBuyerButton_->setObjectName(QStringLiteral("Button_DeleteBuyer"));
  deleteBuyerButton_->setFixedSize(dp(120), dp(40));
  auto* layout = new QHBoxLayout(buyersPage_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buyersList_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(deleteBuyerButton_);
  side->addStretch(1);
  layout->addLayout(side);

  // activated fires only on a pick by the user. The programmatic setCurrentIndex calls in
  // fillBuyerChoice and in the memo handler below do not trigger chooseBuyer.
  connect(buyerChoice_, &QComboBox::activated, this, [this](int index) { runGuarded([&] { chooseBuyer(index); }); });
  // A buyer typed over is no longer the chosen one.
  connect(ui.Memo1, &QPlainTextEdit::textChanged, this, [this] {
    // chooseBuyer blocks Memo1's signals, so its own write does not land here and undo the pick.
    const int index = buyerChoice_->currentIndex();
    if (index <= 0) return;
    const QStringList lines = memo::lines(ui.Memo1->toPlainText());
    // Picking "ABC" fills the memo with a first line "ABC". Changing that line to "ABD", or
    // emptying the memo, resets the pick to 0, so chosenPaymentTerms then passes no buyer id.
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
    // The due date is rewritten when the field is off, when it still holds the last default, or
    // when there is no default yet. So a date the user picked keeps its value when the document
    // date moves.
    if (!paymentDue_->isEnabled() || paymentDue_->selectedDate() == *defaultDue || defaultDue->isNull())
      paymentDue_->setSelectedDate(due);
    *defaultDue = due;
  });
  // guarded() wraps the call the same way runGuarded does for the drop-down.
  connect(buyersButton_, &QAbstractButton::clicked, this, guarded([this] { showBuyers(); }));
  connectStoringButton(deleteBuyerButton_, this, [this] { deleteBuyer(); });
}

// Signals are blocked while the entries are rebuilt. An empty or unknown name selects entry 0.
// With duplicate names, findText picks the first match.
void TFrame_Sale::fillBuyerChoice(const QString& selectName) {
  buyers_ = store::allBuyers();
  const QSignalBlocker blocker(buyerChoice_);
  buyerChoice_->clear();
  buyerChoice_->addItem(kNewBuyer);
  for (const store::Buyer& b : buyers_) buyerChoice_->addItem(b.name);
  // Searches the whole drop-down, so the placeholder entry can match too.
  const int found = selectName.isEmpty() ? -1 : buyerChoice_->findText(selectName, Qt::MatchExactly);
  buyerChoice_->setCurrentIndex(std::max(found, 0));
}

// Index 0 or an index past buyers_ does nothing, so the memo keeps what was typed.
void TFrame_Sale::chooseBuyer(int index) {
  if (index <= 0 || index > static_cast<int>(buyers_.size())) return;
  const store::Buyer& buyer = buyers_[static_cast<size_t>(index - 1)];
  const QSignalBlocker blocker(ui.Memo1);
  ui.Memo1->setPlainText(memo::editText(buyer.details));
}

// Saves the buyer read from the memo, after asking once for each doubt; any No leaves the store
// unchanged.
void TFrame_Sale::saveBuyer() {
  const Result<BuyerText> read = buyerFromLines(memo::lines(ui.Memo1->toPlainText()));
  // Stops unless showRefusals lets the read through.
  if (!dialogs::showRefusals(read.messages())) return;
  const BuyerText& buyer = *read;
  if (buyer.nipCheckDigitFails &&
      !dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Numer NIP %1 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?")
                                                   .arg(buyer.nip)))
    return;
  // A buyer with the same name is replaced only after confirmation.
  if (store::buyerNamed(buyer.name) &&
      !dialogs::ask(QStringLiteral("Pytanie"),
                    QStringLiteral("Nabywca „%1” już istnieje. Zastąpić jego dane?").arg(buyer.name)))
    return;
  store::saveBuyer(buyer.name, buyer.details, buyer.nip);
  // Reloads and selects the saved name, so the pick matches the memo again.
  fillBuyerChoice(buyer.name);
}

void TFrame_Sale::showBuyers() {
  // Keeps the current pick by name across the reload. Model rows are appended in buyers_ order.
  fillBuyerChoice(buyerChoice_->currentIndex() > 0 ? buyerChoice_->currentText() : QString());
  buyersModel_->removeRows(0, buyersModel_->rowCount());
  for (const store::Buyer& b : buyers_) {
    buyersModel_->appendRow({item(b.name), item(nipText(b.nip)), item(QString::number(b.documents)),
                             item(b.lastDocument ? enc::secondsToDateText(*b.lastDocument) : QString())});
  }
  ui.Notebook1->setCurrentWidget(buyersPage_);
}

// modelRow maps the view's (maybe sorted) row to the model row, which equals the buyers_ index
// because showBuyers appends in that order.
void TFrame_Sale::deleteBuyer() {
  const QModelIndex current = buyersList_->currentIndex();
  const int row = current.isValid() ? modelRow(buyersList_, current) : -1;
  if (row < 0 || row >= static_cast<int>(buyers_.size())) {
    dialogs::showMessage(QStringLiteral("Wybierz nabywcę z listy."));
    return;
  }
  // A copy, because showBuyers below replaces buyers_.
  const store::Buyer buyer = buyers_[static_cast<size_t>(row)];
  if (!dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Usunąć nabywcę „%1”?").arg(buyer.name))) return;
  store::deleteBuyer(buyer.id);
  // Rebuilds both the drop-down and the list, so the deleted buyer leaves both.
  showBuyers();
}

// Runs on every method change: it sets the paid box and turns the due date on only for a transfer.
void TFrame_Sale::paymentMethodChosen() {
  const QString method = paymentMethod_->currentText();
  paidBox_->SetChecked(paidAtOnce(method));
  const bool transfer = method == kPaymentTransfer;
  paymentDue_->setEnabled(transfer);
  // Switching to a transfer with no due date yet fills one from the document date plus
  // kTransferDays, if the document date is set.
  if (transfer && !paymentDue_->selectedDate()) {
    if (const std::optional<QDate> doc = ui.Dt_Doc->selectedDate())
      paymentDue_->setSelectedDate(doc->addDays(kTransferDays));
  }
}

// A buyer id is passed only when a saved buyer is picked; index 0 gives none.
Result<store::PaymentTerms> TFrame_Sale::chosenPaymentTerms(const QDate& documentDate) const {
  const int index = buyerChoice_->currentIndex();
  const std::optional<qint64> buyerId =
      index > 0 ? std::optional<qint64>(buyers_[static_cast<size_t>(index - 1)].id) : std::nullopt;
  return paymentTerms(paymentMethod_->currentText(), paidBox_->Checked(), paymentDue_->selectedDate(), documentDate,
                      buyerId);
}
