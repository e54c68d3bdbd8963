/*
 * Builds the seller's settings page and the page that holds the built-in template. SellerPage
 * places its widgets at design coordinates scaled by dp and fills them from the settings in
 * loadSeller. On "Zapisz" it checks the account and the NIP, then writes five settings in one
 * writeSettings call. For a document without its stored issuer, renderSaleDocument falls back to
 * these same settings keys. The ready-notes drop-down only fills the note field; nothing is stored
 * until saving.
 */
#include "sale/documents/seller_page.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/guard.h"
#include "base/memo_text.h"
#include "controls/VYR.DarkMode.h"
#include "controls/confirmation_label.h"
#include "controls/frame_parts.h"
#include "controls/nip_field.h"
#include "sale/page_layout.h"
#include "store/settings_store.h"

using namespace pagelayout;

// The order matters. The drop-down's items and tooltips take these texts by index, so this list
// must hold at least as many texts as the drop-down has items.
const QStringList kReadyDocumentNotes = {
    QStringLiteral("Sprzedawca zwolniony z VAT na podstawie art. 113 ust. 1 ustawy o VAT."),
    QStringLiteral(
        "Sprzedaż w ramach działalności nierejestrowanej (art. 5 ust. 1 ustawy Prawo przedsiębiorców)."),
};

SellerPage::SellerPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page6"));
  ui.Label15 = addLabel(this, "Label15", QStringLiteral("Dane sprzedawcy"), 12, 6);
  ui.Memo3 = place(new QPlainTextEdit(this), "Memo3", 12, 36, 350, 112);
  ui.Label16 = addLabel(this, "Label16", QStringLiteral("Miejscowość"), 390, 6);
  ui.Edit1 = place(new TEdit(this), "Edit1", 390, 36, 336);
  ui.Button3 = addButton(this, "Button3", QStringLiteral("Zapisz"), 390, 84, 120);
  sellerSaved_ = new ConfirmationLabel(QStringLiteral("Lbl_SellerSaved"), this);
  // The confirmation sits to the right of "Zapisz", which ends at 390 + 120 = 510 dp, leaving a 14
  // dp gap. It is as tall as a button.
  sellerSaved_->setGeometry(dp(524), dp(84), dp(210), dp(kButtonHeight));
  QPushButton* ksefButton = addButton(this, "Button_KsefSettings", QStringLiteral("KSeF"), 1054, 84, 70);
  // The seller's account, beside the place of issue.
  addLabel(this, "Lbl_BankAccount", QStringLiteral("Numer rachunku bankowego"), 744, 6);
  bankAccount_ = darkField(place(new TEdit(this), "Edit_BankAccount", 744, 36, 380, 38));
  bankAccount_->setPlaceholderText(QStringLiteral("np. 61 1090 1014 0000 0712 1981 2874"));
  // Under the account, its caption before it: the NIP invoices print and e-invoices need.
  QLabel* nipLabel = addLabel(this, "Lbl_SellerNip", QStringLiteral("NIP sprzedawcy"), 744, 92);
  sellerNip_ = darkField(place(new TEdit(this), "Edit_SellerNip", 744, 84, 240));
  // The field keeps its row but moves to 8 dp past its caption's right edge, so a wider caption
  // pushes the field along instead of overlapping it.
  sellerNip_->move(nipLabel->geometry().right() + dp(8), sellerNip_->y());
  // Up to the "KSeF" button beside it.
  sellerNip_->resize(dp(1044) - sellerNip_->x(), sellerNip_->height());
  sellerNip_->setPlaceholderText(QStringLiteral("526-025-02-74"));
  makeNipField(sellerNip_);
  // One line under everything, as wide as the page allows: the longer ready note shows whole.
  QLabel* noteLabel = addLabel(this, "Lbl_DocumentNote", QStringLiteral("Uwaga na dokumencie"), 12, 168);
  documentNote_ = darkField(place(new TEdit(this), "Edit_DocumentNote", 190, 160, 682));
  // The note field follows the same pattern as the NIP. It starts 14 dp after its caption, and its
  // right edge stays at 872 dp, 12 dp before the drop-down at 884.
  documentNote_->move(noteLabel->geometry().right() + dp(14), documentNote_->y());
  documentNote_->resize(dp(872) - documentNote_->x(), documentNote_->height());
  documentNote_->setPlaceholderText(QStringLiteral("drukowana pod sumą rachunku; puste – brak"));
  readyNotes_ = darkField(place(new TComboBox(this), "Cmb_ReadyDocumentNote", 884, 160, 240));
  // Each item's data is the full text the note receives; the visible caption is only a short name.
  // The loop below repeats the full text as each item's tooltip.
  readyNotes_->addItem(QStringLiteral("Zwolnienie z VAT (art. 113)"), kReadyDocumentNotes[0]);
  readyNotes_->addItem(QStringLiteral("Działalność nierejestrowana"), kReadyDocumentNotes[1]);
  for (int i = 0; i < readyNotes_->count(); ++i)
    readyNotes_->setItemData(i, kReadyDocumentNotes[i], Qt::ToolTipRole);
  readyNotes_->setPlaceholderText(QStringLiteral("Wstaw gotowy tekst…"));
  // Index -1 leaves nothing chosen, so the placeholder shows instead of a ready text.
  readyNotes_->setCurrentIndex(-1);
  readyNotes_->setToolTip(QStringLiteral("Wstawia gotowy tekst uwagi; zapisuje go „Zapisz”."));

  pressOnEnter(this, [this] { return ui.Button3; });
  connect(ui.Button3, &QAbstractButton::clicked, this, guarded([this] { Button3Click(); }));
  connect(ksefButton, &QAbstractButton::clicked, this, [this] { emit ksefSettingsRequested(); });
  // QComboBox::activated fires only on the user's choice, not on setCurrentIndex, so resetting the
  // index inside pickReadyNote does not call it again.
  connect(readyNotes_, &QComboBox::activated, this, [this](int index) { pickReadyNote(index); });
}

void SellerPage::pickReadyNote(int index) {
  // A negative index is the empty choice and changes nothing.
  if (index < 0) return;
  documentNote_->setText(readyNotes_->itemData(index).toString());
  // Moving the cursor to the start makes a text longer than the field show its beginning.
  documentNote_->setCursorPosition(0);
  // The drop-down offers its texts again rather than showing the one put in.
  readyNotes_->setCurrentIndex(-1);
  documentNote_->setFocus();
}

void SellerPage::loadSeller() {
  // The seller's text passes through memo::editText here and through memo::storedText on saving;
  // the two convert between the stored form and the edited form.
  ui.Memo3->setPlainText(memo::editText(ReadSetting(QStringLiteral("Seller"))));
  ui.Edit1->setText(ReadSetting(QStringLiteral("Doc_City")));
  const QString account = ReadSetting(QStringLiteral("Bank_Account"));
  // A stored account is its bare digits and shows here in formatted grouping. An empty one leaves
  // the field empty so the placeholder shows.
  bankAccount_->setText(account.isEmpty() ? QString() : checks::formatBankAccount(account));
  sellerNip_->setText(ReadSetting(QStringLiteral("Seller_NIP")));
  documentNote_->setText(ReadSetting(QStringLiteral("Document_Note")));
  documentNote_->setCursorPosition(0);
}

void SellerPage::Button3Click() {
  // An account is stored as its digits; an empty field means none.
  QStringList refusals;
  // Both checks run before any refusal is shown, so the user sees every problem at once. An
  // account that is empty after stripping to digits is accepted as none.
  const QString account = checks::bankAccountDigits(bankAccount_->text());
  if (!account.isEmpty() && !checks::bankAccountValid(account))
    refusals << QStringLiteral(
        "Numer rachunku bankowego jest niepoprawny. Wpisz 26 cyfr numeru rachunku (może go poprzedzać „PL”).");
  const std::optional<qint64> nip = nipFieldValue(sellerNip_->text());
  if (!nip) refusals << kMsgNipDigits;
  // When showRefusals returns false, nothing is written.
  if (!dialogs::showRefusals(refusals)) return;
  // The check digit is a separate gate after the format checks. When it returns false, nothing is
  // written either.
  if (!acceptNipCheckDigit(sellerNip_->text())) return;
  // All five keys are written together: the NIP in nipText form, the account as digits, and the
  // note trimmed, so a note of spaces only is stored empty.
  store::writeSettings({{QStringLiteral("Seller"), memo::storedText(ui.Memo3->toPlainText())},
                        {QStringLiteral("Doc_City"), ui.Edit1->text()},
                        {QStringLiteral("Seller_NIP"), checks::nipText(*nip)},
                        {QStringLiteral("Bank_Account"), account},
                        {QStringLiteral("Document_Note"), documentNote_->text().trimmed()}});
  // The confirmation shows only after a completed write; if writeSettings throws, it is skipped.
  sellerSaved_->confirm(QStringLiteral("Zapisano dane sprzedawcy."));
}

TemplatePage::TemplatePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Page5"));
  ui.Memo2 = new QPlainTextEdit(this);
  ui.Memo2->setObjectName(QStringLiteral("Memo2"));
  // The shipped invoice template, the model for the template files beside the program.
  QFile file(QStringLiteral(":/templates/f_template.dat"));
  // A resource that cannot be opened leaves the editor empty rather than failing the page.
  ui.Memo2->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
  auto* l = new QVBoxLayout(this);
  // With zero margins the editor fills the whole page.
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(ui.Memo2);
}
