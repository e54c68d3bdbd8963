/*
 * The backups page of Tfrm_Settings: it builds the list and its four buttons, fills the list from
 * store::listBackups, and runs the store's copy and restore calls. backups_ holds the listed
 * BackupInfo records in the order their rows were appended. Because the list can be sorted,
 * restoreSelected maps the view's row back to the model row before indexing backups_. Both restore
 * paths check the copy first and then share restoreCopy, which asks the user, restores, refreshes
 * the list and emits databaseReplaced when it succeeds. The folder of the last file chosen in
 * either dialog is kept for the session.
 */
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/dialogs.h"
#include "base/guard.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/db_store.h"

// The backups of the database: the list, a copy made now, and a copy put back in place.

namespace {
// Used for the list's Data column and for the date named in the restore question and message.
const QString kMadeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kCopyFilter = QStringLiteral("Kopie bazy danych (*.db);;Wszystkie pliki (*)");

// Where the last copy was saved or taken from outside the data folder (a USB stick, most often),
// so the next dialog opens there.
QString& lastOutsideFolder() {
  // A function-local static, empty until the first dialog picks a file; it lasts only while the
  // program runs.
  static QString folder;
  return folder;
}

// Falls back to the home folder when no folder is remembered yet or when the remembered one no
// longer exists.
QString outsideFolder() {
  const QString folder = lastOutsideFolder();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}
// Automatic breaks out to the return below the switch, so every kind gets a text.
QString kindText(store::BackupKind kind) {
  switch (kind) {
    case store::BackupKind::Manual: return QStringLiteral("ręczna");
    case store::BackupKind::BeforeRestore: return QStringLiteral("sprzed przywrócenia");
    case store::BackupKind::Damaged: return QStringLiteral("uszkodzona baza");
    case store::BackupKind::Automatic: break;
  }
  return QStringLiteral("automatyczna");
}

QString stateText(store::BackupState state) {
  switch (state) {
    case store::BackupState::Damaged: return QStringLiteral("uszkodzona");
    case store::BackupState::Foreign: return QStringLiteral("nie z tego programu");
    case store::BackupState::Newer: return QStringLiteral("z nowszej wersji programu");
    case store::BackupState::Sound: break;
  }
  return QStringLiteral("poprawna");
}

QStandardItem* item(const QString& text) {
  auto* i = new QStandardItem(text);
  i->setEditable(false);
  return i;
}
}  // namespace

// The model is parented to the frame. Four columns get design widths and the fifth, Stan,
// stretches to fill the rest.
void Tfrm_Settings::buildBackupsPage() {
  backupsPage_ = new QWidget(ui.Notebook1);
  backupsPage_->setObjectName(QStringLiteral("Page_Backups"));
  ui.Notebook1->addWidget(backupsPage_);
  backupsModel_ = new QStandardItemModel(this);
  backupsModel_->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Rodzaj"), QStringLiteral("Rozmiar"),
                                            QStringLiteral("Sprzedaży"), QStringLiteral("Stan")});
  backupsList_ = makeReportList(QStringLiteral("ListBackups"), backupsPage_);
  // Once sorted, a view row no longer equals a model row, which is why restoreSelected goes
  // through modelRow.
  makeSortable(backupsList_, backupsModel_);
  enableRowCopy(backupsList_);
  backupsList_->header()->setStretchLastSection(true);
  const int widths[] = {220, 200, 140, 120};
  for (int c = 0; c < 4; ++c) backupsList_->setColumnWidth(c, dp(widths[c]));

  auto button = [this](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, backupsPage_);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  backupNowButton_ = button(QStringLiteral("Utwórz kopię teraz"), "Button_BackupNow");
  backupSaveAsButton_ = button(QStringLiteral("Zapisz kopię jako…"), "Button_BackupSaveAs");
  restoreButton_ = button(QStringLiteral("Przywróć"), "Button_Restore");
  restoreFromButton_ = button(QStringLiteral("Przywróć z pliku…"), "Button_RestoreFrom");
  // Making copies on the left, putting one back set apart from them.
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(backupNowButton_);
  buttons->addWidget(backupSaveAsButton_);
  buttons->addSpacing(dp(24));
  buttons->addWidget(restoreButton_);
  buttons->addWidget(restoreFromButton_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(backupsPage_);
  layout->setContentsMargins(dp(24), dp(16), dp(24), dp(16));
  layout->setSpacing(dp(12));
  layout->addLayout(buttons);
  layout->addWidget(backupsList_, 1);

  connectStoringButton(backupNowButton_, this, [this] { backupNow(); });
  connectStoringButton(backupSaveAsButton_, this, [this] { backupSaveAs(); });
  connectStoringButton(restoreButton_, this, [this] { restoreSelected(); });
  connectStoringButton(restoreFromButton_, this, [this] { restoreFromFile(); });
}

void Tfrm_Settings::showBackups() {
  // Rows are removed and backups_ is reread, then rows are appended in the same order, so model
  // row i always describes backups_[i].
  backupsModel_->removeRows(0, backupsModel_->rowCount());
  backups_ = store::listBackups();
  for (const store::BackupInfo& b : backups_)
    backupsModel_->appendRow(
        {item(b.made.toString(kMadeFormat)), item(kindText(b.kind)), item(QLocale().formattedDataSize(b.size)),
         item(b.sales < 0 ? QStringLiteral("—") : QString::number(b.sales)), item(stateText(b.state))});
  // A copy can be made only of a database the program may read.
  backupNowButton_->setEnabled(databaseAvailable());
  backupSaveAsButton_->setEnabled(databaseAvailable());
  ui.Notebook1->setCurrentWidget(backupsPage_);
}

void Tfrm_Settings::backupNow() {
  // The list is refreshed and the path shown only if makeBackup returns; a failed copy throws
  // before either.
  const QString path = store::makeBackup(store::BackupKind::Manual);
  showBackups();
  dialogs::showMessage(QStringLiteral("Utworzono kopię zapasową: %1").arg(path));
}

void Tfrm_Settings::backupSaveAs() {
  // Automatic gives the name without a kind suffix, and the dialog starts with that name in the
  // remembered folder.
  const QString name = store::backupFileName(store::BackupKind::Automatic, QDateTime::currentDateTime());
  QFileDialog dialog(this, QStringLiteral("Zapisz kopię zapasową jako"), QDir(outsideFolder()).filePath(name),
                     kCopyFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("db"));
  // A cancelled dialog, or one with no file chosen, changes nothing.
  if (dialogs::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  store::saveBackupAs(path);
  // Remembered only after saveBackupAs returns, so a failed save leaves the next dialog's folder
  // as it was.
  lastOutsideFolder() = QFileInfo(path).absolutePath();
  dialogs::showMessage(QStringLiteral("Zapisano kopię zapasową: %1").arg(QDir::toNativeSeparators(path)));
}

void Tfrm_Settings::restoreSelected() {
  const QModelIndexList selected = backupsList_->selectionModel()->selectedRows();
  if (selected.size() != 1) {
    dialogs::showMessage(QStringLiteral("Zaznacz kopię na liście."));
    return;
  }
  const int row = modelRow(backupsList_, selected.first());
  // Guards against a selection that no longer matches backups_.
  if (row < 0 || row >= static_cast<int>(backups_.size())) return;
  // Taken by value, because restoreCopy calls showBackups, which replaces backups_ while this
  // record is still in use.
  const store::BackupInfo backup = backups_[static_cast<size_t>(row)];
  // A copy the list marks as unfit is not offered at all.
  if (backup.state != store::BackupState::Sound) {
    dialogs::showRefusals({store::backupRefusal(backup.state, backup.path)});
    return;
  }
  // The model's first column already holds the copy's date in kMadeFormat, ready for the question.
  restoreCopy(backup.path, backupsModel_->item(row, 0)->text());
}

void Tfrm_Settings::restoreFromFile() {
  QFileDialog dialog(this, QStringLiteral("Wybierz kopię zapasową do przywrócenia"), outsideFolder(), kCopyFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialogs::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  // Remembered before the check, so the next dialog opens here even if this file is refused.
  lastOutsideFolder() = QFileInfo(path).absolutePath();
  // The same check a listed copy gets before the question, but in full: this file was never listed.
  const store::BackupState state = store::checkBackup(path);
  if (state != store::BackupState::Sound) {
    dialogs::showRefusals({store::backupRefusal(state, path)});
    return;
  }
  // backupMade takes the date from the file name when it matches the backup pattern, otherwise
  // from the file's modification time.
  restoreCopy(path, store::backupMade(path).toString(kMadeFormat));
}

void Tfrm_Settings::restoreCopy(const QString& path, const QString& made) {
  if (!dialogs::ask(QStringLiteral("Pytanie"),
                    QStringLiteral("Przywrócić kopię z %1? Bieżąca baza zostanie zachowana jako kopia.").arg(made)))
    return;
  const Result<Done> restored = store::restoreBackup(path);
  // Refreshed once restoreBackup returns, whatever its result, because it may have added a
  // before-restore copy or a moved-aside damaged file.
  showBackups();
  // Goes on only when showRefusals returns true, that is, when the result carries no refusal
  // messages.
  if (!dialogs::showRefusals(restored.messages())) return;
  dialogs::showMessage(QStringLiteral("Przywrócono kopię z %1.").arg(made));
  // Re-enables Apply, which InitSettings disables when the database was unavailable.
  ui.Button2->setEnabled(true);
  emit databaseReplaced();
}
