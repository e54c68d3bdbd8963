/*
 * Shows the update dialog and runs the update check. CheckForUpdate reads the feed for this
 * application number and the build's platform, and shows the dialog only when the feed's version
 * is ahead of the running one. The dialog is laid out by hand at fixed positions, and the helpers
 * create labels and buttons that the dialog owns. Download opens the address kept by the last feed
 * read, but only if it is an http or https address with a host. No and Cancel both reject.
 */
#include "update/appupdate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "base/desktop.h"
#include "base/dialogs.h"
#include "buildinfo.h"

namespace {
// Plain-text format keeps feed text such as the version from being read as rich text. adjustSize
// fits the label to its text, since only its position is given.
QLabel* addLabel(QDialog* dialog, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, dialog);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

// Every button sits on the same row at y 250 and is 80 by 28. Auto-default is off so that Enter
// presses none of them.
QPushButton* addButton(QDialog* dialog, const char* name, const QString& text, int left) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, 250, 80, 28);
  button->setAutoDefault(false);
  return button;
}

// Only web addresses go to the browser: the feed must not be a way to start other handlers.
bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
}  // namespace

void ShowUpdateDialog(const QString& feedVersion, const QString& releaseNotes) {
  QWidget* owner = dialogs::parentWindow();
  QDialog dialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
  dialog.setObjectName(QStringLiteral("UpdateDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("appupdate", "Update", "appupdate_window_caption"));
  dialog.setModal(true);
  // Qt's logical pixels are 96-dpi units, so the design values stand as they are.
  dialog.setFixedSize(500, 300);
  // Without an owner Qt centres it on the screen.
  if (owner) dialog.move(owner->frameGeometry().center() - dialog.rect().center());

  addLabel(&dialog, "Lbl_Header",
           QCoreApplication::translate("appupdate", "An update is available.", "appupdate_header_caption"), 24, 16);
  addLabel(&dialog, "Lbl_Version", QCoreApplication::translate("appupdate", "Version:", "appupdate_lbl_version"), 24,
           35);
  addLabel(&dialog, "Lbl_FeedVersion", feedVersion, 100, 35);
  addLabel(&dialog, "Lbl_WhatsNew", QCoreApplication::translate("appupdate", "Whats new?", "appupdate_lbl_whatsnew"),
           24, 56);

  // setPlainText shows the release notes as plain text, so markup in the feed is never
  // interpreted.
  auto* notes = new QPlainTextEdit(&dialog);
  notes->setObjectName(QStringLiteral("Memo_ReleaseNotes"));
  notes->setGeometry(24, 78, 457, 134);
  notes->setReadOnly(true);
  notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  notes->setPlainText(releaseNotes);

  addLabel(&dialog, "Lbl_Question",
           QCoreApplication::translate("appupdate", "Would you like to download and install this update?",
                                       "appupdate_lbl_question"),
           24, 216);

  QPushButton* download =
      addButton(&dialog, "Button_Download",
                QCoreApplication::translate("appupdate", "Download", "appupdate_button_download"), 24);
  QPushButton* no =
      addButton(&dialog, "Button_No", QCoreApplication::translate("appupdate", "No", "appupdate_button_no"), 320);
  QPushButton* cancel = addButton(&dialog, "Button_Cancel",
                                  QCoreApplication::translate("appupdate", "Cancel", "appupdate_button_cancel"), 401);

  QObject::connect(download, &QPushButton::clicked, &dialog, [&dialog] {
    // StrictMode makes a malformed address invalid, so isWebAddress rejects it. The dialog still
    // closes as accepted when nothing is opened.
    const QUrl address(downloadAddress(), QUrl::StrictMode);
    if (isWebAddress(address)) desktop::open(address);
    dialog.accept();
  });
  QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  dialogs::execDialog(&dialog);
}

void CheckForUpdate(int applicationNumber) {
  const UpdateFeed feed = ReadUpdateFeed(QString::number(applicationNumber), QString::fromUtf8(buildinfo::kPlatform));
  if (IsNewerVersion(feed.version)) ShowUpdateDialog(feed.version, feed.releaseNotes);
}
