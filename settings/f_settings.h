#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "store/backups.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class ConfirmationLabel;
class FlatButton;
class TVYRCheckbox;

// Switches the modules on and off (the main window picks the change up at its next start), and
// keeps the backups of the database.
class Tfrm_Settings : public QWidget {
  Q_OBJECT
 public:
  explicit Tfrm_Settings(QWidget* parent = nullptr);

  // Sets the working switches from the stored settings.
  void InitSettings();
  void Button2Click();
  void BCButtonFocus5Click();
  void GroupBox1Click();

  // The backups: the list, a copy made now (in Backups/ or in a file the user chooses), a copy
  // put back in place of the database (one from the list or a file chosen anywhere).
  void showBackups();
  void backupNow();
  void backupSaveAs();
  void restoreSelected();
  void restoreFromFile();

 signals:
  // Another file now stands in place of the database; the window shows its modules anew.
  void databaseReplaced();

 public:
  // The frame's controls, by the names the form gives them.
  struct Ui {
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Page1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TVYRCheckbox* CheckBox1 = nullptr;
    TVYRCheckbox* CheckBox6 = nullptr;
    TVYRCheckbox* CheckBox2 = nullptr;
    TVYRCheckbox* CheckBox7 = nullptr;
    TVYRCheckbox* CheckBox8 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label4 = nullptr;
  } ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildBackupsPage();
  // Checks the copy, asks, and puts it in place of the database; made is how the question names it.
  void restoreCopy(const QString& path, const QString& made);

  FlatButton* backupsButton_ = nullptr;
  QWidget* backupsPage_ = nullptr;
  QTreeView* backupsList_ = nullptr;
  QStandardItemModel* backupsModel_ = nullptr;
  QPushButton* backupNowButton_ = nullptr;
  QPushButton* backupSaveAsButton_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  QPushButton* restoreFromButton_ = nullptr;
  ConfirmationLabel* settingsApplied_ = nullptr;
  std::vector<store::BackupInfo> backups_;  // the listed copies, row by row
};
