#pragma once

#include <QByteArray>
#include <vector>

#include "sale/import/sales_import.h"
#include "sale/sale_page.h"

class ImportPreviewModel;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeView;
class TComboBox;
class TEdit;

// "Import": sales from the CSV export of a shop or a bank — the file, how it is read, which column
// holds what, a preview of every row as it would be stored, and the import itself.
class ImportPage : public SalePage {
  Q_OBJECT
 public:
  ImportPage(SalesListAccess& list, QWidget* parent);

  void chooseImportFile();
  void loadImportFile();
  void runImport();
  // While the page is open the panel under the list takes at least half of the frame's height.
  void growWhileShown(QStackedWidget* pages, QSplitter* splitter);

 private:
  // No file on show: no preview, no summary, no column choices.
  void clearImportFile();
  // Reads the loaded file again with the chosen encoding and separator, detecting the rest anew.
  void rereadImportFile();
  // Shows what the file reads as: the detected format in the drop-downs, then the preview.
  void showImportFile(const csvimport::LoadedFile& loaded);
  csvimport::Format chosenImportFormat() const;
  // The rows converted with the chosen format and compared with the register.
  void refreshImportPreview();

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
  QByteArray importBytes_;        // the loaded file, read again when the encoding or separator changes
  csvimport::Table importTable_;  // its records as last read
};
