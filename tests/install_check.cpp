// Run from an installed tree's bin/ folder, from any current folder: the program's templates are
// found in that tree, and a bill is rendered to PDF with the real converter.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "base/app_paths.h"
#include "sale/documents/document_checks.h"
#include "sale/documents/sale_document.h"
#include "store/db_store.h"
#include "store/sales_store.h"
#include "store/schema.h"

namespace {
// Writes the reason to standard error after the "install check:" prefix and returns 1, so every
// failing step can end main with `return fail(...)` and a nonzero exit status.
int fail(const QString& why) {
  std::fprintf(stderr, "install check: %s\n", qPrintable(why));
  return 1;
}
}  // namespace

// XDG_DATA_HOME is pointed at a temporary folder before the application object exists, so the
// database and the app folders are created there and removed with it.
int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  QCoreApplication app(argc, argv);
  // The expected share folder is derived from the executable's own folder and canonicalised, so
  // the check works from any current folder and through symlinks; if the folder is missing,
  // canonicalPath gives an empty string and every comparison below fails.
  const QString shared = QDir(QCoreApplication::applicationDirPath() + "/../share/tallyrook").canonicalPath();
  for (const char* name : {"r_template.dat", "f_template.dat"}) {
    const QString found = QFileInfo(findTemplateFile(QString::fromLatin1(name))).canonicalFilePath();
    // A template found anywhere but that share folder fails the check, even if the file itself is
    // usable.
    if (found != shared + '/' + name) return fail(QStringLiteral("%1 found at \"%2\"").arg(name, found));
  }
  try {
    InitAppFolders();
    connectDbObjects(DatabaseFile);
    if (CreateDatabase() != 0) return fail(QStringLiteral("no database"));
    store::upgradeDatabase();
    const qint64 sale = store::recordSale({0, 1250, 2000, 0, 0, QStringLiteral("Kawa"), QStringLiteral("Sztuka")});
    if (!assignSaleDocument({QStringLiteral("Jan Kowalski\r\n"), {sale}}, QDate(1970, 1, 2)).ok())
      return fail(QStringLiteral("no document"));
    const QString pdf = renderSaleDocument(1, enc::dateToSeconds(QDate(1970, 1, 1)));
    QFile file(pdf);
    // Only the first five bytes are read: a missing file, an unreadable one or one not starting
    // with "%PDF" all fail.
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF"))
      return fail(QStringLiteral("no PDF at \"%1\"").arg(pdf));
    std::printf("install check: templates in %s, bill rendered to %s\n", qPrintable(shared), qPrintable(pdf));
    return 0;
  } catch (const std::exception& e) {
    return fail(QString::fromUtf8(e.what()));
  }
}
