#pragma once

#include <QDate>
#include <optional>
#include <vector>

#include "base/result.h"
#include "sale/sale_page.h"
#include "store/buyers_store.h"
#include "store/documents_store.h"

class ConfirmationLabel;
class DatePicker;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TComboBox;
class TVYRCheckbox;

// "Rachunek": the buyer's document for the ticked sales (buyer, date, payment terms), saved
// buyers, and the selected sale's document shown again or as a duplicate.
namespace ksef {
class Sender;
}

class DocumentPage : public SalePage {
  Q_OBJECT
 public:
  DocumentPage(SalesListAccess& list, QWidget* parent);

  // "Przypisz do transakcji": a document for the ticked sales, after asking and every check.
  void Button4Click();
  // "Wyświetl": the selected sale's document as issued.
  void Button5Click();
  // "Duplikat": the same, marked as a duplicate issued today.
  void showDuplicate();
  // "Zapisz XML": the selected sale's invoice as an FA(3) e-invoice file, and where it went.
  void saveKsefXml();
  // "Wyślij do KSeF": the selected sale's invoice (or correcting invoice) to KSeF; "Sprawdź stan w
  // KSeF" for one KSeF has not decided about yet.
  void sendToKsef();
  // The send button's caption for the selected sale.
  void refreshKsefButton();

  void chooseBuyer(int index);
  void saveBuyer();
  void paymentMethodChosen();
  // The saved buyers again, the one of that name chosen (none: "— nowy nabywca —").
  void fillBuyerChoice(const QString& selectName = QString());
  // Keeps the chosen buyer, by name, when the saved ones change.
  void refreshBuyerChoice();
  // Today as the document's date, the transfer's due date after it.
  void resetDates();
  // The page is opened from the toolbar: after a document was issued, a new one starts today.
  void opened();
  // What sends to KSeF; tests set its time limits.
  ksef::Sender* ksefSender() const { return ksefSender_; }
  // Whether the next document is issued as an invoice ("Faktura") rather than a bill.
  bool invoiceChosen() const;

  struct Ui {
    QLabel* Label6 = nullptr;
    DatePicker* Dt_Doc = nullptr;
    QLabel* Label13 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    TVYRCheckbox* CheckBox1 = nullptr;
  } ui;

 private:
  // Renders the selected sale's document (as a duplicate of that day when given) and opens it.
  void showSelectedDocument(const std::optional<QDate>& duplicateOf);
  // The payment terms the page holds; refused for a due date out of range.
  Result<store::PaymentTerms> chosenPaymentTerms(const QDate& documentDate) const;
  void buildBuyerControls();

  QPushButton* duplicateButton_ = nullptr;
  QPushButton* ksefXmlButton_ = nullptr;
  QPushButton* ksefSendButton_ = nullptr;
  ksef::Sender* ksefSender_ = nullptr;
  ConfirmationLabel* issued_ = nullptr;  // says which document "Przypisz do transakcji" issued
  bool issuedSinceOpened_ = false;
  TComboBox* buyerChoice_ = nullptr;  // "— nowy nabywca —", then the saved buyers by name
  QPushButton* saveBuyerButton_ = nullptr;
  TComboBox* paymentMethod_ = nullptr;
  TVYRCheckbox* paidBox_ = nullptr;
  DatePicker* paymentDue_ = nullptr;
  std::vector<store::Buyer> buyers_;  // as the drop-down shows them
};
