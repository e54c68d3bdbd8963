/*
 * Checks the application's paths and the PDF converter launcher. InitAppFolders creates the data
 * and documents folders under the home path, fills the path globals and can be called again
 * without error. RunPdfConverter reports a converter that cannot start and passes each path as one
 * argument. A converter that hangs, together with the child it started, is stopped on time-out or
 * on cancel. Tests point the global pdfConverterProgram at shell scripts written into a temporary
 * folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <csignal>

#include "base/app_paths.h"
#include "base/errors.h"
#include "fixtures.h"

namespace {
class AppPathsTest : public DataFolderTest {
 protected:
  // pdfConverterProgram is reset after each test, so a script path set by one test does not reach
  // the next.
  void TearDown() override {
    pdfConverterProgram = QStringLiteral("wkhtmltopdf");
    DataFolderTest::TearDown();
  }
  QString Script(const QString& body) { return writeConverterScript(scripts_.path(), body); }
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
  // The script writes each argument it receives in brackets on its own line. A path split at its
  // blank would show up as two bracketed lines.
  pdfConverterProgram = Script(QStringLiteral("for a in \"$@\"; do echo \"[$a]\"; done > '%1'").arg(out));
  RunPdfConverter("/tmp/my docs/r_1_2025.html", "/tmp/my docs/r_1_2025.pdf");
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("[--disable-javascript]\n[--disable-local-file-access]\n[--page-size]\n[A4]\n"
                           "[--margin-top]\n[15mm]\n[--margin-bottom]\n[15mm]\n[--margin-left]\n[15mm]\n"
                           "[--margin-right]\n[15mm]\n[/tmp/my docs/r_1_2025.html]\n[/tmp/my docs/r_1_2025.pdf]\n"));
}

namespace {
// PidIn returns 0 when the file is missing or unreadable, so the ASSERT_GT checks below fail
// instead of probing an unrelated process.
int PidIn(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().toInt() : 0;
}
bool Running(int pid) {
  // A process that was killed but not yet reaped by its parent is a zombie: it runs no more.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  return !status.readAll().contains("State:\tZ");
}
}  // namespace

// A converter that hangs, and a child it started that hangs too: stopped by the time-out or by a
// cancelled wait, together, with nothing left running.
TEST_F(AppPathsTest, AConverterThatNeverEndsIsStoppedWithEverythingItStarted) {
  const QString pids = scripts_.path() + "/pids";
  // The script starts a background sleep and records its pid in "pids.child", records its own pid
  // in "pids", and then waits. It therefore outlasts the 300 ms limit.
  pdfConverterProgram = Script(QStringLiteral("sleep 60 & echo $! > '%1.child'; echo $$ > '%1'; wait").arg(pids));
  for (const ConverterWaitResult how : {ConverterWaitResult::TimedOut, ConverterWaitResult::Cancelled}) {
    QFile::remove(pids);
    if (how == ConverterWaitResult::Cancelled)
      setConverterWait([](QProcess& process, int) {
        process.waitForFinished(300);
        return ConverterWaitResult::Cancelled;
      });
    try {
      RunPdfConverter("/tmp/a.html", "/tmp/a.pdf", 300);
      ADD_FAILURE() << "a hanging converter must fail";
    } catch (const Cancelled&) {
      EXPECT_EQ(how, ConverterWaitResult::Cancelled);
    } catch (const AppError& e) {
      EXPECT_EQ(how, ConverterWaitResult::TimedOut);
      EXPECT_EQ(e.text(), QStringLiteral("Konwersja do PDF trwała zbyt długo i została przerwana."));
    }
    // Putting the default wait back keeps the replaced hook out of the next iteration and other
    // tests.
    setConverterWait({});
    const int converter = PidIn(pids), child = PidIn(pids + ".child");
    ASSERT_GT(converter, 0);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(Running(converter));
    // The child may take a moment to die after the converter is stopped, so its state is polled
    // for up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!Running(child), 5000);
  }
}
