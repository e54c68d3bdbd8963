#pragma once

#include <optional>

#include "sale/sale_page.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// Deleting a sale and correcting one on a document ("Usuń", "Korekta"), the correcting document a
// correction makes, and the history of every change ("Historia").
class CorrectionsPage : public SalePage {
  Q_OBJECT
 public:
  CorrectionsPage(SalesListAccess& list, QWidget* parent);

  void deleteSale();
  // Records a correction and shows this page with its correcting document at hand.
  void correctSale();
  // "Dokument korygujący": the PDF of the correcting document just made.
  void showCorrectionDocument();
  // Reads the history anew.
  void showHistory();

 private:
  QLabel* recorded_ = nullptr;  // which correction and document were made
  QPushButton* correctionDocumentButton_ = nullptr;
  std::optional<qint64> correctionDocument_;  // the one just made
  QTreeView* historyList_ = nullptr;
  QStandardItemModel* historyModel_ = nullptr;
};
