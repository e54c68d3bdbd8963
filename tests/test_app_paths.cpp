#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>

#include "base/app_paths.h"
#include "base/errors.h"
#include "fixtures.h"

namespace {
class AppPathsTest : public DataFolderTest {
 protected:
  void TearDown() override {
    pdfConverterProgram = QStringLiteral("wkhtmltopdf");
    DataFolderTest::TearDown();
  }
  // A stand-in converter: a shell script with the given body.
  QString Script(const QString& body) {
    const QString path = scripts_.path() + "/fake converter.sh";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
  }
  QTemporaryDir scripts_;
};
}  // namespace

TEST_F(AppPathsTest, FirstStartCreatesTheFoldersAndNamesTheFile) {
  InitAppFolders();
  const QString expected = HomePath() + "/Quillmoor/Tallyrook/";
  EXPECT_EQ(AppDataDir, expected);
  EXPECT_EQ(DatabaseFile, expected + "qm_tallyrook.db");
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_TRUE(QFileInfo(expected + "Documents").isDir());
  EXPECT_EQ(DocumentsDir(), expected + "Documents/");
  EXPECT_EQ(GetDatabaseFile(false), GetAppDataDir(false) + "qm_tallyrook.db");
  EXPECT_TRUE(QDir(expected + "Documents").isEmpty());

  // Both folders there already: nothing is created, nothing fails.
  EXPECT_NO_THROW(InitAppFolders());
  EXPECT_EQ(AppDataDir, expected);
}

TEST_F(AppPathsTest, MissingConverterFailsWithItsErrorText) {
  pdfConverterProgram = QStringLiteral("no-such-converter-here");
  try {
    RunPdfConverter("/tmp/a.html", "/tmp/a.pdf");
    FAIL() << "expected an error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Failed to execute no-such-converter-here : 2"));
  }
}

TEST_F(AppPathsTest, PathsWithBlanksReachTheConverterAsOneArgumentEach) {
  const QString out = scripts_.path() + "/args.txt";
  pdfConverterProgram = Script(QStringLiteral("for a in \"$@\"; do echo \"[$a]\"; done > '%1'").arg(out));
  RunPdfConverter("/tmp/my docs/r_1_2025.html", "/tmp/my docs/r_1_2025.pdf");
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("[/tmp/my docs/r_1_2025.html]\n[/tmp/my docs/r_1_2025.pdf]\n"));
}

TEST_F(AppPathsTest, ConverterThatNeverEndsIsStoppedAndLeavesNoProcess) {
  const QString pidFile = scripts_.path() + "/pid";
  pdfConverterProgram = Script(QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile));
  EXPECT_THROW(RunPdfConverter("/tmp/a.html", "/tmp/a.pdf", 500), AppError);
  QFile f(pidFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const int pid = QString::fromUtf8(f.readAll()).trimmed().toInt();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}
