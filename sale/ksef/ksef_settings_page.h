#pragma once

#include <memory>

#include "sale/ksef/ksef_settings.h"
#include "sale/ksef/ksef_token_store.h"
#include "sale/sale_page.h"

class QLabel;
class QPushButton;
class TComboBox;
class TEdit;

// "KSeF": the environment invoices go to, the token the program authenticates with, the legal
// basis of the VAT exemption printed on invoices, and a check that the token works. Each value is
// kept as soon as it changes: the environment when chosen, the basis as it is typed, the token
// when its field is left. The seller's details page opens it.
class KsefSettingsPage : public SalePage {
  Q_OBJECT
 public:
  KsefSettingsPage(SalesListAccess& list, QWidget* parent);

  // The stored settings into the fields; the token follows from the keyring.
  void loadKsef();
  // What "Sprawdź połączenie" runs; without one the page says it cannot check.
  void setConnectionCheck(ksef::ConnectionCheck check);
  // "Sprawdź połączenie": authenticates with the token and says for which NIP it worked, or why not.
  void checkConnection();
  // Keeps tokens in this keyring instead of the system's; for tests.
  void useKeyring(std::unique_ptr<ksef::Keyring> keyring);

  struct Ui {
    TComboBox* Cmb_KsefEnvironment = nullptr;
    TEdit* Edit_KsefToken = nullptr;
    TEdit* Edit_KsefExemptionBasis = nullptr;
    QPushButton* Button_KsefCheck = nullptr;
  } ui;

 signals:
  // The keyring has answered: the token is in its field, or kept where the note says.
  void tokenSettled();

 private:
  void chooseEnvironment();
  ksef::Environment environment() const;
  // The token of the current environment and seller into its field, read without blocking.
  void readToken();
  // A token typed into the field goes to the keyring under the key it was read for.
  void keepToken();
  void showTokenPlace(ksef::TokenPlace place);
  void showCheckResult(const QString& text, const QColor& color);
  // A check under way no longer answers for what the fields hold.
  void dropRunningCheck();

  ksef::TokenStore* tokens_ = nullptr;
  QString tokenKey_;  // the key the field's token was read under
  int tokenRead_ = 0;  // numbers the reads: only the latest one fills the field
  ksef::ConnectionCheck check_;
  int checkRun_ = 0;  // numbers the checks: only the latest one is reported
  QLabel* keyringNote_ = nullptr;
  QLabel* checkResult_ = nullptr;
};
