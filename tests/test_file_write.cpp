#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "base/errors.h"
#include "base/file_write.h"
#include "fixtures.h"

namespace {
// Everything in a folder, hidden files included: a temporary file left behind shows here.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Files may grow only so far while it lives, as on a full disk; the signal a larger write
// raises is ignored, so the write fails with an error instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
  bool active_ = false;
};

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};
}  // namespace

TEST_F(FileWriteTest, AGoodWriteReplacesTheEarlierFileWhole) {
  const QString path = Path("ewidencja.csv");
  WriteBytes(path, QByteArray(10000, 'a'));
  files::writeFile(path, "krótszy\r\n");
  EXPECT_EQ(ReadBytes(path), QByteArray("krótszy\r\n"));
  EXPECT_EQ(Entries(dir_.path()), QStringList{"ewidencja.csv"});

  const QString copy = Path("kopia.db");
  WriteBytes(copy, QByteArray(5000, 'x'));
  files::copyFile(path, copy);
  EXPECT_EQ(ReadBytes(copy), QByteArray("krótszy\r\n"));
  EXPECT_EQ(Entries(dir_.path()), (QStringList{"ewidencja.csv", "kopia.db"}));
}

// However a write fails, it says which file, the earlier file is as it was, byte for byte, and
// nothing of the attempt is left beside it.
TEST_F(FileWriteTest, AFailedWriteThrowsAndLeavesTheEarlierFileAsItWas) {
  const QByteArray earlier = QByteArray("poprzednia treść ") + QByteArray(3000, 'p');
  const QByteArray large(256 * 1024, 'n');
  struct Case {
    const char* what;
    QString target;                               // relative to the folder
    std::function<void(const QString&)> prepare;  // gets the folder
    bool copy;                                    // through copyFile instead of writeFile
  };
  const std::vector<Case> cases = {
      {"the folder is missing", "brak/plik.pdf", [](const QString&) {}, false},
      {"the target is a folder", "plik.pdf", [](const QString& d) { ASSERT_TRUE(QDir(d).mkdir("plik.pdf")); }, false},
      {"the folder is a file", "zwykly/plik.pdf", [&](const QString& d) { WriteBytes(d + "/zwykly", earlier); }, false},
      {"a copy into a missing folder", "brak/plik.db", [](const QString&) {}, true},
      {"a copy onto a folder", "plik.db", [](const QString& d) { ASSERT_TRUE(QDir(d).mkdir("plik.db")); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteBytes(dir.filePath("zrodlo.bin"), large);
    WriteBytes(dir.filePath("inny.txt"), earlier);
    c.prepare(dir.path());
    const QStringList before = Entries(dir.path());
    const QString target = dir.filePath(c.target);
    try {
      if (c.copy)
        files::copyFile(dir.filePath("zrodlo.bin"), target);
      else
        files::writeFile(target, large);
      ADD_FAILURE() << "expected a refusal";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.text().startsWith("Nie można zapisać pliku \"" + target + "\": ")) << e.what();
    }
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(ReadBytes(dir.filePath("inny.txt")), earlier);
    EXPECT_EQ(ReadBytes(dir.filePath("zrodlo.bin")), large);
  }
}

// A disk that fills up in the middle of the write: the earlier file is kept whole.
TEST_F(FileWriteTest, AWriteThatRunsOutOfRoomKeepsTheEarlierFile) {
  const QString path = Path("ewidencja_2026_Q4.csv");
  const QString source = Path("zrodlo.db");
  const QByteArray earlier = QByteArray("data;kwota\r\n") + QByteArray(2000, 'e');
  const QByteArray large(512 * 1024, 'n');
  WriteBytes(path, earlier);
  WriteBytes(source, large);
  const QStringList before = Entries(dir_.path());
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "write");
    FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.active());
    EXPECT_THROW(copy ? files::copyFile(source, path) : files::writeFile(path, large), AppError);
  }
  EXPECT_EQ(ReadBytes(path), earlier);
  EXPECT_EQ(Entries(dir_.path()), before);
}

TEST_F(FileWriteTest, TheRenameStepReplacesWholeOrLeavesBothFiles) {
  const QString part = Path("rachunek.pdf.part");
  const QString pdf = Path("rachunek.pdf");
  WriteBytes(pdf, "stary");
  WriteBytes(part, "nowy");

  // Refused by the test's fault: both files stay.
  const files::RenameFault previous = files::setRenameFault([&](const QString& source, const QString& target) {
    return source == part && target == pdf ? QString("Brak miejsca") : QString();
  });
  try {
    files::replaceFile(part, pdf);
    ADD_FAILURE() << "expected a refusal";
  } catch (const AppError& e) {
    EXPECT_EQ(e.text(), "Nie można zapisać pliku \"" + pdf + "\": Brak miejsca");
  }
  files::setRenameFault(previous);
  EXPECT_EQ(ReadBytes(pdf), "stary");
  EXPECT_EQ(ReadBytes(part), "nowy");

  // Refused by the system: a folder in the target's place is not replaced by a file.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.pdf"));
  ASSERT_TRUE(QFile(Path("folder.pdf/w_srodku")).open(QIODevice::WriteOnly));
  EXPECT_THROW(files::replaceFile(part, Path("folder.pdf")), AppError);
  EXPECT_EQ(ReadBytes(part), "nowy");
  EXPECT_TRUE(QFileInfo(Path("folder.pdf")).isDir());

  files::replaceFile(part, pdf);
  EXPECT_EQ(ReadBytes(pdf), "nowy");
  EXPECT_FALSE(QFileInfo::exists(part));
}

// A copy made as new never replaces a file, also one that appears while it is copied, and leaves
// nothing of itself when it does not take its name.
TEST_F(FileWriteTest, ACopyAsNewNeverReplacesAFile) {
  const QString source = Path("paragon.jpg");
  WriteBytes(source, "skan");
  QDir(dir_.path()).mkdir("Koszty");
  const QString target = Path("Koszty/paragon.jpg");
  EXPECT_TRUE(files::copyFileAsNew(source, target));
  EXPECT_EQ(ReadBytes(target), QByteArray("skan"));
  WriteBytes(source, "inny skan");
  EXPECT_FALSE(files::copyFileAsNew(source, target));
  EXPECT_EQ(ReadBytes(target), QByteArray("skan"));
  EXPECT_EQ(Entries(Path("Koszty")), QStringList{"paragon.jpg"});
  EXPECT_EQ(ReadBytes(source), QByteArray("inny skan"));
  EXPECT_THROW(files::copyFileAsNew(Path("nie-ma.jpg"), Path("Koszty/nie-ma.jpg")), AppError);
  EXPECT_EQ(Entries(Path("Koszty")), QStringList{"paragon.jpg"});
}
