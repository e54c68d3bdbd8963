/*
 * Builds the KSeF settings page. It has an environment combo, a masked token field backed by a
 * TokenStore, an exemption-basis field written to Settings on each edit, and a connection-check
 * button. Changing the environment first keeps the token typed for the old one, then stores the
 * choice and reads the new environment's token. Token reads and connection checks answer
 * asynchronously, so each carries a counter (tokenRead_, checkRun_), and an answer whose counter
 * has since moved on is dropped. loadKsef fills the fields from Settings and the token store.
 */
#include "sale/ksef/ksef_settings_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/state_colors.h"
#include "sale/page_layout.h"

using namespace pagelayout;

namespace {
// Shown only while the token store reports ProgramRun as the token's place.
const QString kKeyringMissing =
    QStringLiteral("Brak systemowego magazynu haseł: token jest pamiętany tylko do zamknięcia programu.");
const QString kHowToGetToken = QStringLiteral(
    "Token wygeneruj w aplikacji KSeF Ministerstwa Finansów („Tokeny”, z uprawnieniem do wystawiania "
    "faktur); każde środowisko ma własne tokeny. Testowe i demo służą do prób, prawdziwe faktury – "
    "produkcyjne.");

QLabel* addNote(QWidget* page, const char* name, int x, int y, int width, int height) {
  auto* note = place(new QLabel(page), name, x, y, width, height);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return note;
}

QString nipText(qint64 nip) {
  // Pads to ten digits, so 123456789 shows as 0123456789.
  return QStringLiteral("%1").arg(nip, 10, 10, QLatin1Char('0'));
}

void setTextColor(QLabel* label, const QColor& color) {
  // Only this label's own palette is changed, so its colour does not spread to other widgets.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}
}  // namespace

KsefSettingsPage::KsefSettingsPage(SalesListAccess& list, QWidget* parent)
    : SalePage(list, parent), tokens_(new ksef::TokenStore(this)) {
  setObjectName(QStringLiteral("Page_Ksef"));
  addLabel(this, "Lbl_KsefEnvironment", QStringLiteral("Środowisko KSeF"), 12, 6);
  ui.Cmb_KsefEnvironment = darkField(place(new TComboBox(this), "Cmb_KsefEnvironment", 12, 36, 300));
  for (ksef::Environment e : {ksef::Environment::Test, ksef::Environment::Demo, ksef::Environment::Production})
    ui.Cmb_KsefEnvironment->addItem(ksef::environmentName(e), static_cast<int>(e));

  addLabel(this, "Lbl_KsefToken", QStringLiteral("Token KSeF"), 330, 6);
  ui.Edit_KsefToken = darkField(place(new TEdit(this), "Edit_KsefToken", 330, 36, 420));
  ui.Edit_KsefToken->setEchoMode(QLineEdit::Password);
  ui.Edit_KsefToken->setPlaceholderText(QStringLiteral("wklej token z aplikacji KSeF"));
  keyringNote_ = addNote(this, "Lbl_KsefKeyringNote", 12, 126, 1112, 22);
  setTextColor(keyringNote_, kWarningTextColor);
  keyringNote_->setText(kKeyringMissing);
  keyringNote_->hide();

  addLabel(this, "Lbl_KsefExemptionBasis", QStringLiteral("Podstawa zwolnienia z VAT"), 770, 6);
  ui.Edit_KsefExemptionBasis = darkField(place(new TEdit(this), "Edit_KsefExemptionBasis", 770, 36, 354));
  ui.Edit_KsefExemptionBasis->setPlaceholderText(ksef::kDefaultExemptionBasis);

  ui.Button_KsefCheck = addButton(this, "Button_KsefCheck", QStringLiteral("Sprawdź połączenie"), 12, 82, 300);
  checkResult_ = addNote(this, "Lbl_KsefCheckResult", 330, 82, 794, 40);
  QLabel* help = addNote(this, "Lbl_KsefHelp", 12, 150, 1112, 50);
  help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  help->setText(kHowToGetToken);

  // activated fires only on the user's choice, not on setCurrentIndex in loadKsef, so loading
  // neither stores nor re-reads anything twice.
  connect(ui.Cmb_KsefEnvironment, &QComboBox::activated, this, guarded([this] { chooseEnvironment(); }));
  connect(ui.Edit_KsefToken, &QLineEdit::editingFinished, this, guarded([this] { keepToken(); }));
  // Any typing invalidates a check already under way, so its answer is not shown next to a
  // different token.
  connect(ui.Edit_KsefToken, &QLineEdit::textEdited, this, [this] { dropRunningCheck(); });
  // Stored on every edit; storeExemptionBasis trims it, and a blank value reads back as the
  // default.
  connect(ui.Edit_KsefExemptionBasis, &QLineEdit::textEdited, this,
          guarded([this] { ksef::storeExemptionBasis(ui.Edit_KsefExemptionBasis->text()); }));
  connect(ui.Edit_KsefExemptionBasis, &QLineEdit::editingFinished, this, [this] {
    // A blank basis prints as the default; the field says so rather than looking empty.
    if (ui.Edit_KsefExemptionBasis->text().trimmed().isEmpty())
      ui.Edit_KsefExemptionBasis->setText(ksef::kDefaultExemptionBasis);
  });
  connect(ui.Button_KsefCheck, &QAbstractButton::clicked, this, guarded([this] { checkConnection(); }));
}

void KsefSettingsPage::useKeyring(std::unique_ptr<ksef::Keyring> keyring) {
  delete tokens_;
  tokens_ = new ksef::TokenStore(std::move(keyring), this);
}

void KsefSettingsPage::setConnectionCheck(ksef::ConnectionCheck check) {
  check_ = std::move(check);
}

ksef::Environment KsefSettingsPage::environment() const {
  return static_cast<ksef::Environment>(ui.Cmb_KsefEnvironment->currentData().toInt());
}

void KsefSettingsPage::loadKsef() {
  ui.Cmb_KsefEnvironment->setCurrentIndex(
      ui.Cmb_KsefEnvironment->findData(static_cast<int>(ksef::storedEnvironment())));
  ui.Edit_KsefExemptionBasis->setText(ksef::storedExemptionBasis());
  // Puts the cursor at the start so a long basis shows its beginning, not its end.
  ui.Edit_KsefExemptionBasis->setCursorPosition(0);
  dropRunningCheck();
  readToken();
}

void KsefSettingsPage::chooseEnvironment() {
  // A token typed for the environment left belongs to it.
  keepToken();
  ksef::storeEnvironment(environment());
  dropRunningCheck();
  readToken();
}

void KsefSettingsPage::readToken() {
  // keepToken writes under this same key. A token typed before an environment switch is therefore
  // saved for the environment it was read for, because chooseEnvironment keeps it before reading
  // anew.
  tokenKey_ = ksef::TokenStore::tokenKey(environment(), ksef::storedSellerNip());
  // Each read gets a new number. When the environment is switched twice quickly, the first read's
  // late answer fails the check below and is ignored.
  const int read = ++tokenRead_;
  ui.Edit_KsefToken->clear();
  // Nothing typed meanwhile could be told from what the keyring brings.
  ui.Edit_KsefToken->setEnabled(false);
  tokens_->read(tokenKey_, [this, read](const ksef::TokenStore::Found& found) {
    if (read != tokenRead_) return;
    ui.Edit_KsefToken->setText(found.token);
    // The loaded text is marked unmodified, so keepToken does not write it straight back.
    ui.Edit_KsefToken->setModified(false);
    ui.Edit_KsefToken->setEnabled(true);
    showTokenPlace(found.place);
    emit tokenSettled();
  });
}

void KsefSettingsPage::keepToken() {
  // Only text the user typed since the last read or write is written; leaving the field unchanged
  // writes nothing.
  if (!ui.Edit_KsefToken->isModified()) return;
  ui.Edit_KsefToken->setModified(false);
  tokens_->write(tokenKey_, ui.Edit_KsefToken->text().trimmed(), [this](ksef::TokenPlace place) {
    showTokenPlace(place);
    emit tokenSettled();
  });
}

void KsefSettingsPage::showTokenPlace(ksef::TokenPlace place) {
  keyringNote_->setVisible(place == ksef::TokenPlace::ProgramRun);
}

void KsefSettingsPage::showCheckResult(const QString& text, const QColor& color) {
  setTextColor(checkResult_, color);
  checkResult_->setText(text);
}

void KsefSettingsPage::dropRunningCheck() {
  // Raising checkRun_ makes the callback of any check still under way drop its answer.
  ++checkRun_;
  ui.Button_KsefCheck->setEnabled(true);
  checkResult_->clear();
}

void KsefSettingsPage::checkConnection() {
  // The typed token is kept first. dropRunningCheck then clears the result of any earlier check
  // before this one starts.
  keepToken();
  dropRunningCheck();
  const QString token = ui.Edit_KsefToken->text().trimmed();
  if (token.isEmpty()) {
    showCheckResult(QStringLiteral("Wpisz token KSeF wygenerowany w aplikacji KSeF."), kErrorTextColor);
    return;
  }
  if (!check_) {
    showCheckResult(QStringLiteral("Sprawdzanie połączenia z KSeF jest niedostępne."), kErrorTextColor);
    return;
  }
  const ksef::Environment env = environment();
  const QString where = QStringLiteral("Środowisko „%1”").arg(ksef::environmentName(env));
  const qint64 sellerNip = ksef::storedSellerNip();
  // The run number is taken before the call so that the callback can tell if a newer check or edit
  // has superseded it.
  const int run = checkRun_;
  ui.Button_KsefCheck->setEnabled(false);
  showCheckResult(where + QStringLiteral(": łączenie z KSeF…"), Qt::white);
  // The answer may come after the page is gone.
  QPointer<KsefSettingsPage> page(this);
  check_({env, token, sellerNip}, [page, run, where, sellerNip](const ksef::CheckOutcome& outcome) {
    if (!page || run != page->checkRun_) return;
    page->ui.Button_KsefCheck->setEnabled(true);
    if (!outcome.ok) {
      page->showCheckResult(where + QStringLiteral(": nie udało się połączyć. ") + outcome.message, kErrorTextColor);
      return;
    }
    // With no seller NIP stored (0), any NIP the token works for is accepted. Otherwise a
    // different NIP is shown as a warning, and the button is enabled again.
    if (sellerNip != 0 && outcome.nip != sellerNip) {
      page->showCheckResult(where + QStringLiteral(": połączono, ale token działa dla NIP %1, a w danych sprzedawcy "
                                                   "jest NIP %2.")
                                        .arg(nipText(outcome.nip), nipText(sellerNip)),
                            kWarningTextColor);
      return;
    }
    page->showCheckResult(where + QStringLiteral(": połączono, token działa dla NIP %1.").arg(nipText(outcome.nip)),
                          Qt::white);
  });
}
