#pragma once

#include "sale/sale_page.h"

class ConfirmationLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TComboBox;
class TEdit;

// The ready notes "Uwaga na dokumencie" offers: the VAT exemption and the unregistered activity.
extern const QStringList kReadyDocumentNotes;

// "Ustawienia": the seller's details (the first line its name, the others its address), NIP, place
// of issue, bank account and the note printed on documents.
class SellerPage : public SalePage {
  Q_OBJECT
 public:
  SellerPage(SalesListAccess& list, QWidget* parent);

  // The stored details into the fields.
  void loadSeller();
  // "Zapisz": stores them.
  void Button3Click();

  struct Ui {
    QLabel* Label15 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QLabel* Label16 = nullptr;
    TEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
  } ui;

 signals:
  // "KSeF": the user wants the KSeF settings, which live on a page of their own.
  void ksefSettingsRequested();

 private:
  // A ready note chosen from the drop-down goes into the note's field.
  void pickReadyNote(int index);

  TEdit* sellerNip_ = nullptr;
  TEdit* bankAccount_ = nullptr;
  TEdit* documentNote_ = nullptr;
  TComboBox* readyNotes_ = nullptr;
  ConfirmationLabel* sellerSaved_ = nullptr;
};

// The page that holds the built-in invoice template; no toolbar button shows it.
class TemplatePage : public QWidget {
  Q_OBJECT
 public:
  explicit TemplatePage(QWidget* parent);

  struct Ui {
    QPlainTextEdit* Memo2 = nullptr;
  } ui;
};
