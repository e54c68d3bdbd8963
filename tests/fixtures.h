#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "store/db_store.h"
#include "store/schema.h"

// A sale of the given day whose only figure that matters is its total (grosz, a fraction kept).
inline void insertSaleTotal(const QDate& day, double totalGrosz) {
  WriteTransaction transaction;
  DbQuery->setSql(
      "INSERT INTO sale (Date,Amount,Quantity,Unit,Amount_Total,Tax,Product,NIP) "
      "VALUES (:Date,0,1000,'Sztuka',:Total,0,'X',0)");
  DbQuery->bindInt32("Date", enc::dateToSeconds(day));
  DbQuery->bindDouble("Total", totalGrosz);
  DbQuery->exec();
  transaction.commit();
}

// Makes a stored document an invoice, as issuing it with "Faktura" ticked would have.
inline void markInvoice(qint64 documentId) {
  WriteTransaction transaction;
  DbQuery->setSql("UPDATE sale_document SET Invoice = 1 WHERE id = :ID");
  DbQuery->bindInt64("ID", documentId);
  DbQuery->exec();
  transaction.commit();
}

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[';
  for (qsizetype i = 0; i < list.size(); ++i) *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
  *os << ']';
}

// A stand-in converter: an executable shell script with the given body, in the given folder.
inline QString writeConverterScript(const QString& folder, const QString& body,
                                    const QString& name = "fake converter.sh") {
  const QString path = folder + "/" + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return path;
}
// A converter that hands back exactly the HTML it was given: the last two arguments are the
// HTML and the PDF file.
// A file's bytes, or none when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

inline QString copyingConverter(const QString& folder) {
  return writeConverterScript(folder, R"(for a; do html="$pdf"; pdf="$a"; done; exec cp "$html" "$pdf")", "copy.sh");
}

// A fresh per-user data folder for each test.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    // The window's remembered size and place too: each test starts as a first start.
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    AppDataDir.clear();
    DatabaseFile.clear();
  }
  void TearDown() override {
    if (DbConnection) DbConnection->close();
  }
  // The folders, the shared database objects and a freshly created file, brought up to the
  // program's version as the start does (or left at version 1 for the upgrade tests).
  void CreateFreshDatabase(bool upgrade = true) {
    InitAppFolders();
    connectDbObjects(DatabaseFile);
    ASSERT_EQ(CreateDatabase(), 0);
    if (upgrade) store::upgradeDatabase();
  }
  QString HomePath() const { return home_.path(); }

  QTemporaryDir home_;
};
