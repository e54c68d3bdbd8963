#pragma once

#include <QDate>
#include <QWidget>
#include <optional>
#include <vector>

#include "base/result.h"
#include "sale/import/sales_import.h"
#include "store/buyers_store.h"
#include "store/documents_store.h"
#include "store/sales_store.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class ConfirmationLabel;
class DatePicker;
class FlatButton;
class FloatSpinEdit;
class ImportPreviewModel;
class LimitsPage;
class ListProxy;
class SalesModel;
class TComboBox;
class TEdit;
class TVYRCheckbox;
struct RegisterFrameParts;
namespace ledger {
struct Period;
}

// The sales register of the unregistered business activity.
class TFrame_Sale : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Sale(QWidget* parent = nullptr);

  // First load: every sale, today in the date pickers, the entry page.
  void InitFrame();

  // Toolbar.
  void BCButtonFocus5Click();
  void BCButtonFocus6Click();
  void BCButtonFocus7Click();
  void BCButtonFocus8Click();
  void BCButtonFocus9Click();
  void BCButtonFocus10Click();
  // Pages: add a sale, search, store the seller details.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // Sale documents: assign to the ticked sales, show the selected sale's document.
  void Button4Click();
  void Button5Click();

  // Every sale, newest first.
  void LoadSales();
  // The sales of the date and price range, of one product pattern and, unless nip is 0, one NIP.
  void SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip, QString Product);
  void InsertSale(qint64 Date, qint64 Amount, qint64 Quantity, qint64 Tax, qint64 NIP, const QString& Product,
                  const QString& Unit);

  SalesModel* sales() const { return salesModel_; }

  // Correcting the register and the issued documents.
  void editSale();
  void saveEditedSale();
  void cancelEdit();
  void deleteSale();
  void correctSale();
  void showDuplicate();
  void showHistory();
  void showDocuments();
  void openListedDocument(int row);

  // The register of sales for the tax office: its page, the PDF and the CSV of the chosen period.
  void showRegister();
  void registerPdf();
  void registerCsv();

  // Saved buyers and the payment terms of a document.
  void chooseBuyer(int index);
  void saveBuyer();
  void showBuyers();
  void deleteBuyer();
  void paymentMethodChosen();

  // Importing sales from a CSV export: its page, choosing and reading the file, storing its rows.
  void showImport();
  void chooseImportFile();
  void loadImportFile();
  void runImport();

  // The frame's controls, by the names the form gives them.
  struct Ui {
    QLabel* Label1 = nullptr;
    QTreeView* ListView2 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    FlatButton* BCButtonFocus6 = nullptr;
    FlatButton* BCButtonFocus7 = nullptr;
    TEdit* Edt_Sum = nullptr;
    FlatButton* BCButtonFocus8 = nullptr;
    FlatButton* BCButtonFocus9 = nullptr;
    FlatButton* BCButtonFocus10 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Page1 = nullptr;
    QWidget* Page2 = nullptr;
    QWidget* Page3 = nullptr;
    QWidget* Page4 = nullptr;
    QWidget* Page5 = nullptr;
    QWidget* Page6 = nullptr;
    // Page1, search.
    DatePicker* Dt_From = nullptr;
    DatePicker* DT_To = nullptr;
    FloatSpinEdit* FSE_AmountFrom = nullptr;
    FloatSpinEdit* FSE_AmountTo = nullptr;
    TEdit* Edit_SearchName = nullptr;
    TEdit* Edit_SearchNip = nullptr;
    QPushButton* Button2 = nullptr;
    // Page2, new sale.
    DatePicker* Dt_NewDate = nullptr;
    FloatSpinEdit* FSE_NewAmount = nullptr;
    FloatSpinEdit* SP_Quantity = nullptr;
    TEdit* Edit_NewProduct = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TEdit* Edit_NewNip = nullptr;
    QPushButton* Button1 = nullptr;
    // Page3, sale document.
    DatePicker* Dt_Doc = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    TVYRCheckbox* CheckBox1 = nullptr;
    // Page4, income limits.
    QTreeView* ListView3 = nullptr;
    // Page5, the built-in invoice template.
    QPlainTextEdit* Memo2 = nullptr;
    // Page6, seller details.
    QPlainTextEdit* Memo3 = nullptr;
    TEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
  } ui;

 private:
  // The sale the entry page describes, after every check "Dodaj" makes; nothing when refused (the
  // user has been told why).
  std::optional<store::NewSale> enteredSale();
  // The id of the sale selected in the list, or nothing after telling the user to select one.
  std::optional<qint64> selectedSaleId();
  void setEditing(std::optional<qint64> saleId);
  void buildCorrectionControls(const RegisterFrameParts& parts);
  void buildSearchPage();
  void buildNewSalePage();
  void buildDocumentPage();
  void buildLimitsPage();
  void buildTemplatePage();
  void buildSellerPage();
  void buildRegisterPage(const RegisterFrameParts& parts);
  // The months or the quarters of the chosen kind, the one holding the given month selected.
  void fillRegisterParts(int month);
  ledger::Period chosenRegisterPeriod() const;
  // The model's row of the one selected sale; -1 unless exactly one is selected.
  int selectedSaleRow() const;
  // Renders the selected sale's document (as a duplicate of that day when given) and opens it.
  void showSelectedDocument(const std::optional<QDate>& duplicateOf);
  void buildBuyerControls(const RegisterFrameParts& parts);
  void fillBuyerChoice(const QString& selectName = QString());
  // The payment terms the document page holds; refused for a due date out of range.
  Result<store::PaymentTerms> chosenPaymentTerms(const QDate& documentDate) const;
  void buildImportPage(const RegisterFrameParts& parts);
  // Reads the loaded file again with the chosen encoding and separator, detecting the rest anew.
  void rereadImportFile();
  // Shows what the file reads as: the detected format in the drop-downs, then the preview.
  void showImportFile(const csvimport::LoadedFile& loaded);
  csvimport::Format chosenImportFormat() const;
  // The rows converted with the chosen format and compared with the register.
  void refreshImportPreview();

  SalesModel* salesModel_ = nullptr;
  ListProxy* salesProxy_ = nullptr;  // what the list shows of it: sorted, filtered
  QLabel* noSalesFound_ = nullptr;   // in the list's place after a search that found nothing
  QStandardItemModel* limitsModel_ = nullptr;
  LimitsPage* limitsPage_ = nullptr;
  QLabel* limitStatus_ = nullptr;  // the current period's income after each "Dodaj"

  FlatButton* editSaleButton_ = nullptr;
  FlatButton* deleteSaleButton_ = nullptr;
  FlatButton* correctSaleButton_ = nullptr;
  FlatButton* historyButton_ = nullptr;
  FlatButton* documentsButton_ = nullptr;
  QPushButton* saveSaleButton_ = nullptr;
  QPushButton* cancelEditButton_ = nullptr;
  QPushButton* duplicateButton_ = nullptr;
  QWidget* historyPage_ = nullptr;
  QTreeView* historyList_ = nullptr;
  QStandardItemModel* historyModel_ = nullptr;
  QWidget* documentsPage_ = nullptr;
  QTreeView* documentsList_ = nullptr;
  QStandardItemModel* documentsModel_ = nullptr;
  std::vector<store::DocumentSummary> documents_;  // the rows of the documents' list
  std::optional<qint64> editing_;                  // the sale the entry page is changing

  FlatButton* registerButton_ = nullptr;
  QWidget* registerPage_ = nullptr;
  TComboBox* registerKind_ = nullptr;
  QSpinBox* registerYear_ = nullptr;
  TComboBox* registerPart_ = nullptr;  // each item's data: the part's first month
  QLabel* registerRange_ = nullptr;    // the chosen period's first and last day
  QPushButton* registerPdfButton_ = nullptr;
  QPushButton* registerCsvButton_ = nullptr;

  TComboBox* buyerChoice_ = nullptr;  // "— nowy nabywca —", then the saved buyers by name
  QPushButton* saveBuyerButton_ = nullptr;
  TComboBox* paymentMethod_ = nullptr;
  TVYRCheckbox* paidBox_ = nullptr;
  DatePicker* paymentDue_ = nullptr;
  TEdit* bankAccount_ = nullptr;  // on the seller's page
  ConfirmationLabel* sellerSaved_ = nullptr;
  FlatButton* buyersButton_ = nullptr;
  QWidget* buyersPage_ = nullptr;
  QTreeView* buyersList_ = nullptr;
  QStandardItemModel* buyersModel_ = nullptr;
  QPushButton* deleteBuyerButton_ = nullptr;
  std::vector<store::Buyer> buyers_;  // as the list and the drop-down show them

  FlatButton* importButton_ = nullptr;
  QWidget* importPage_ = nullptr;
  TEdit* importFile_ = nullptr;
  QPushButton* importBrowseButton_ = nullptr;
  QPushButton* importLoadButton_ = nullptr;
  QPushButton* importRunButton_ = nullptr;
  TComboBox* importEncoding_ = nullptr;
  TComboBox* importSeparator_ = nullptr;
  TComboBox* importDecimal_ = nullptr;
  TComboBox* importDateFormat_ = nullptr;
  std::vector<TComboBox*> importColumns_;  // one per field, over its column of the preview
  QTreeView* importPreview_ = nullptr;
  ImportPreviewModel* importModel_ = nullptr;
  QLabel* importSummary_ = nullptr;
  QByteArray importBytes_;       // the loaded file, read again when the encoding or separator changes
  csvimport::Table importTable_;  // its records as last read
};
