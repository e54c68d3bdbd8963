/*
 * Tests desktop::openFile, which asks the current opener for a path and, when the opener reports
 * failure, shows a message naming the file with a button that opens its folder. OpenFileTest
 * installs a fake opener that records every URL and fails only for failing_, and puts the previous
 * opener back in TearDown. XdgOpenTest clears the opener so the real one runs, with a script named
 * xdg-open placed first on PATH. The recorder_ from DialogsTest collects messages, choices and
 * errors, and recorder_.choose supplies the answer to the message's button.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/register/register_page.h"
#include "sale/documents/sale_document.h"

// Opening a finished file: a viewer that cannot be started is said, with the way to its folder.
namespace {
// The text openFile is expected to show on failure; %1 takes the path in native separators, as the
// tests build it with QDir::toNativeSeparators.
const QString kFailed = QStringLiteral("Zapisano plik %1, ale nie udało się go otworzyć.");

class OpenFileTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // setOpener returns the opener it replaces, kept so TearDown can restore it; the fake answers
    // true for every path except failing_, which starts empty, so every open succeeds until a test
    // sets it.
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url;
      return url.toLocalFile() != failing_;
    });
  }
  void TearDown() override {
    desktop::setOpener(previousOpener_);
    DialogsTest::TearDown();
  }

  QString failing_;  // the file the fake opener cannot open
  desktop::Opener previousOpener_;
  // Every URL the fake opener was asked for, in order; a folder opened from the message is
  // appended after the file.
  QList<QUrl> opened_;
};

// The real opener with `xdg-open` replaced by a script on the PATH.
class XdgOpenTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ASSERT_TRUE(bin_.isValid());
    // An empty opener is installed so openFile uses its real desktop opener, which these tests
    // reach through the xdg-open script.
    previousOpener_ = desktop::setOpener({});
    savedPath_ = qgetenv("PATH");
    // The script folder goes before the saved PATH, so a search for xdg-open finds the fake first;
    // savedPath_ lets TearDown restore the variable exactly.
    qputenv("PATH", (bin_.path() + ":" + QString::fromUtf8(savedPath_)).toUtf8());
    // A name with a space checks that the path reaches the script as one argument.
    file_ = HomePath() + "/dokument 1.pdf";
    QFile f(file_);
    // The file only has to exist, so it is created empty.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    qputenv("PATH", savedPath_);
    desktop::setOpener(previousOpener_);
    DialogsTest::TearDown();
  }
  // Writes a script named xdg-open with the given shell body into bin_.
  void FakeXdgOpen(const QString& body) { writeConverterScript(bin_.path(), body, "xdg-open"); }

  QTemporaryDir bin_;
  QByteArray savedPath_;
  QString file_;
  desktop::Opener previousOpener_;
};
}  // namespace

TEST_F(OpenFileTest, AFileThatOpensSaysNothing) {
  EXPECT_TRUE(desktop::openFile("/tmp/dokumenty/1.pdf"));
  EXPECT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile("/tmp/dokumenty/1.pdf")}));
  EXPECT_TRUE(recorder_.messages.isEmpty());
}

TEST_F(OpenFileTest, AFileThatDoesNotOpenIsNamedAndOkLeavesItThere) {
  failing_ = "/tmp/dokumenty/1.pdf";
  EXPECT_FALSE(desktop::openFile(failing_));
  // The message carries the path in native separators, and the only choice offered is the button
  // to the folder.
  EXPECT_EQ(recorder_.messages, QStringList({kFailed.arg(QDir::toNativeSeparators(failing_))}));
  EXPECT_EQ(recorder_.choices, QStringList({"Otwórz folder"}));
  EXPECT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile(failing_)}));
}

TEST_F(OpenFileTest, TheMessagesButtonOpensTheFilesFolder) {
  failing_ = "/tmp/dokumenty/1.pdf";
  // Answering the button makes openFile ask the opener for the folder /tmp/dokumenty after the
  // file; the result stays false because the file itself still did not open.
  recorder_.choose = {true};
  EXPECT_FALSE(desktop::openFile(failing_));
  EXPECT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile(failing_), QUrl::fromLocalFile("/tmp/dokumenty")}));
}

// The register's PDF through the frame: made, not opened, said once, its folder opened on request.
TEST_F(OpenFileTest, TheRegistersPdfThatCannotBeOpenedIsSaidAndItsFolderOpened) {
  CreateFreshDatabase();
  QTemporaryDir folder;
  const QString savedConverter = pdfConverterProgram;
  // The converter program is pointed at copyingConverter for this folder and restored before the
  // checks.
  pdfConverterProgram = copyingConverter(folder.path());
  {
    QFile tpl(folder.filePath("e_template.dat"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    // The template holds only three placeholders, enough for the register page to fill.
    tpl.write("{PERIOD}|{TOTAL_D}|{REGISTER_ROWS}");
  }
  setTemplateFolders(QStringList{folder.path()});
  desktop::setOpener([this](const QUrl& url) {
    opened_ << url;
    // Only folders open, so the PDF fails and the answered button opens its folder: two URLs, the
    // file and then its directory.
    return QFileInfo(url.toLocalFile()).isDir();  // no viewer for PDF files, a file manager for folders
  });
  recorder_.choose = {true};
  auto frame = std::make_unique<TFrame_Sale>();
  frame->show();
  frame->InitFrame();
  frame->registerPage()->registerPdf();
  // Template folders and the converter are restored before any check, so a failing ASSERT still
  // leaves the globals as they were.
  setTemplateFolders(std::nullopt);
  pdfConverterProgram = savedConverter;

  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  ASSERT_EQ(opened_.size(), 2);
  const QString pdf = opened_[0].toLocalFile();
  EXPECT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
  EXPECT_TRUE(pdf.endsWith(".pdf"));
  EXPECT_EQ(recorder_.messages, QStringList({kFailed.arg(QDir::toNativeSeparators(pdf))}));
  EXPECT_EQ(opened_[1], QUrl::fromLocalFile(QFileInfo(pdf).absolutePath()));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
TEST_F(XdgOpenTest, AnOpenerThatEndsWithAnErrorIsAFailure) {
  // The script writes its first argument next to itself and exits with 3; a nonzero exit must
  // count as failure, and the file "asked" shows the spaced path arrived whole.
  FakeXdgOpen("echo \"$1\" > \"$(dirname \"$0\")/asked\"; exit 3");
  EXPECT_FALSE(desktop::openFile(file_));
  EXPECT_EQ(recorder_.messages, QStringList({kFailed.arg(QDir::toNativeSeparators(file_))}));
  QFile asked(bin_.filePath("asked"));
  ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(asked.readAll()).trimmed(), file_);
}

TEST_F(XdgOpenTest, AnOpenerThatEndsWellIsASuccess) {
  FakeXdgOpen("exit 0");
  EXPECT_TRUE(desktop::openFile(file_));
  EXPECT_TRUE(recorder_.messages.isEmpty());
}

// Some openers run the viewer in the foreground: still running after 5 seconds is a success, and
// the viewer is left running.
TEST_F(XdgOpenTest, AnOpenerStillRunningAfterFiveSecondsIsASuccess) {
  // exec replaces the shell with sleep, so the process stays alive for 30 seconds; openFile must
  // stop waiting at about 5 seconds and report success, and the bounds 4900 to 20000 ms allow
  // timer slack while staying well under the sleep.
  FakeXdgOpen("exec sleep 30");
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(desktop::openFile(file_));
  EXPECT_GE(clock.elapsed(), 4900);
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_TRUE(recorder_.messages.isEmpty());
}
#endif
