/*
 * Runs the update check end to end against a local HTTP server that `FeedServer` plays, and checks
 * the dialog it shows. Each `RunCheck` points the feed address at that server and runs
 * `CheckForUpdate` through `runGuarded`. The fixture installs a dialog recorder and a desktop
 * opener, so no real window waits for a click and no browser starts. The recorder records what
 * each dialog showed and collects the errors that reach the boundary. `TearDown` puts back the
 * hooks, the feed address, the running version and the time-out, so tests do not leak state into
 * each other.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <memory>

#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/errors.h"
#include "base/guard.h"
#include "buildinfo.h"
#include "feed_samples.h"
#include "update/appupdate.h"

using namespace feed_samples;

namespace {

// The running version that feed entries are compared against: the cases include a newer build, an
// equal one and an older one.
const QString kRunning = QStringLiteral("1.0.2510.26");
// Short feed time-out for these tests, so the cases that never get a full answer still finish
// quickly.
constexpr int kTimeoutMs = 400;
// Room for a loaded machine; a check that ignored the time-out would hang far longer.
constexpr int kSlackMs = 4000;

// The reason phrase is always "X", so only the number carries the status. `Content-Length` comes
// from the real body size. Extra headers go just before the blank line that ends the header block.
QByteArray HttpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = {}) {
  return "HTTP/1.1 " + QByteArray::number(status) +
         " X\r\nContent-Type: application/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Answers every request on 127.0.0.1 with one fixed response; an empty response means it never answers.
class FeedServer {
 public:
  // `listen` without a port takes any free one, which `Url` reads back later.
  explicit FeedServer(QByteArray response) : response_(std::move(response)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // Takes every pending connection, because one `newConnection` signal may stand for several.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Using the socket as the context object disconnects this handler once the socket is gone.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray request = socket->readAll();
          // Only the request line is kept, e.g. "GET /update_v3.xml HTTP/1.1", so tests can count
          // requests and check the path.
          requests_ << QString::fromLatin1(request.left(request.indexOf("\r\n")));
          // Reads the request but sends nothing and keeps the connection open, so the client can
          // only give up through its time-out.
          if (response_.isEmpty()) return;
          socket->write(response_);
          // Closing after the reply ends a body that has no length. With `keepOpen_` set, the
          // client is left waiting on a truncated body.
          if (!keepOpen_) socket->disconnectFromHost();
        });
      }
    });
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/update_v3.xml").arg(server_.serverPort()); }
  QStringList Requests() const { return requests_; }
  void KeepOpen() { keepOpen_ = true; }

 private:
  QTcpServer server_;
  QByteArray response_;
  QStringList requests_;
  bool keepOpen_ = false;
};

// What the intercepted dialog showed.
struct Shown {
  QString version;
  QString notes;
};

class AppUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::setRecorder(&recorder_);
    setRunningVersion(kRunning);
    setFeedTimeoutMs(kTimeoutMs);
    setDownloadAddress(QString());
    // Records each URL instead of opening it, and reports success.
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
    // Reads the version label and the release notes from the real dialog, then answers Rejected so
    // no download follows.
    recorder_.onDialog = [this](QDialog* dialog) {
      shown_.push_back({dialog->findChild<QLabel*>(QStringLiteral("Lbl_FeedVersion"))->text(),
                        dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo_ReleaseNotes"))->toPlainText()});
      return int(QDialog::Rejected);
    };
  }
  void TearDown() override {
    dialogs::setRecorder(nullptr);
    dialogs::setParentWindow(nullptr);
    desktop::setOpener(previousOpener_);
    // Clearing the feed address leaves later tests with no server to reach.
    setFeedUrl(QString());  // as the test main leaves it: no real server
    setRunningVersion(QString());
    setFeedTimeoutMs(0);
  }
  // The check as the main window runs it, behind the error boundary; returns its duration in ms.
  qint64 RunCheck(const QString& url) {
    setFeedUrl(url);
    QElapsedTimer timer;
    timer.start();
    // The elapsed time covers the whole guarded call, so a check that ignores its time-out shows
    // up in the duration checks.
    runGuarded([] { CheckForUpdate(218); });
    return timer.elapsed();
  }

  dialogs::Recorder recorder_;
  std::vector<Shown> shown_;
  QList<QUrl> opened_;
  desktop::Opener previousOpener_;
};

// The entry for the other platform is far newer, so showing "1.0.2511.3" proves that entry is
// skipped. The escaped markup in the notes must come out unescaped exactly once.
TEST_F(AppUpdateTest, NewerBuildForThisPlatformShowsTheDialog) {
  const QByteArray feed = Feed(Entry(OtherPlatform(), "https://dl/win", "9.0.0.0", "Windows") +
                               Entry(Platform(), "https://dl/linux", "1.0.2511.3", "Faster &lt;b&gt;start&lt;/b&gt;"));
  FeedServer server(HttpResponse(200, feed));
  RunCheck(server.Url());
  EXPECT_EQ(server.Requests(), QStringList{"GET /update_v3.xml HTTP/1.1"});
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].version, "1.0.2511.3");
  EXPECT_EQ(shown_[0].notes, "Faster <b>start</b>");
  EXPECT_EQ(downloadAddress(), "https://dl/linux");
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

TEST_F(AppUpdateTest, NothingIsShownOrReportedWhenThereIsNoNewerBuildOrNoFeed) {
  const QByteArray newer = Feed(Entry(Platform(), "https://dl", "1.0.2511.3", "x"));
  // The notes alone are `kMaxFeedBytes` long, so the whole feed is over the limit.
  const QByteArray big = Feed(Entry(Platform(), "https://dl", "1.0.2511.3", QString(kMaxFeedBytes, QLatin1Char('x'))));
  const struct {
    const char* what;
    QByteArray response;  // empty: the server never answers
    bool keepOpen = false;
  } cases[] = {
      {"no entry for this platform", HttpResponse(200, Feed(Entry(OtherPlatform(), "https://dl", "9.0.0.0", "x")))},
      {"equal version", HttpResponse(200, Feed(Entry(Platform(), "https://dl", "1.0.2510.26", "x")))},
      {"older build", HttpResponse(200, Feed(Entry(Platform(), "https://dl", "1.0.2509.30", "x")))},
      {"status 301", HttpResponse(301, newer, "Location: /update_v3.xml\r\n")},
      {"status 404", HttpResponse(404, newer)},
      {"status 500", HttpResponse(500, newer)},
      {"body over 1 MiB", HttpResponse(200, big)},
      {"body over 1 MiB without a length",
       "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n" + big},
      {"headers, then part of the body, then silence",
       "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + newer.left(newer.size() / 2), true},
      {"a server that never answers", QByteArray()},
  };
  for (const auto& c : cases) {
    FeedServer server(c.response);
    if (c.keepOpen) server.KeepOpen();
    const qint64 elapsed = RunCheck(server.Url());
    // Exactly one request per case: a 301 is not followed and a failure is not retried.
    EXPECT_EQ(server.Requests().size(), 1) << c.what;
    EXPECT_LT(elapsed, kTimeoutMs + kSlackMs) << c.what;
    EXPECT_TRUE(shown_.empty()) << c.what;
    EXPECT_TRUE(recorder_.errors.isEmpty()) << c.what << ": " << recorder_.errors.join('\n').toStdString();
    // The fixture lives across cases, so the recorded dialogs and errors are cleared before the
    // next server starts.
    shown_.clear();
    recorder_.errors.clear();
  }
}

// The listening socket is destroyed when its block ends, so the port that is used afterwards no
// longer has a listener.
TEST_F(AppUpdateTest, UnreachableServerShowsNothing) {
  quint16 port = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    port = closed.serverPort();
  }
  const qint64 elapsed = RunCheck(QStringLiteral("http://127.0.0.1:%1/update_v3.xml").arg(port));
  EXPECT_LT(elapsed, kTimeoutMs + kSlackMs);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// Unlike network and status failures, a body that does not parse as XML is reported through the
// error boundary, exactly once.
TEST_F(AppUpdateTest, FeedThatIsNotXmlReachesTheErrorBoundary) {
  FeedServer server(HttpResponse(200, "<html><body>Service unavailable"));
  RunCheck(server.Url());
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(recorder_.errors.size(), 1);
  EXPECT_TRUE(recorder_.errors[0].contains("XML")) << recorder_.errors[0].toStdString();
}

TEST_F(AppUpdateTest, DialogIsModalFixedAndCentredOverTheMainWindow) {
  QWidget mainWindow;
  mainWindow.setGeometry(200, 150, 1000, 700);
  dialogs::setParentWindow(&mainWindow);
  QDialog* seen = nullptr;
  QRect geometry;
  recorder_.onDialog = [&](QDialog* dialog) {
    seen = dialog;
    geometry = dialog->geometry();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->minimumSize(), QSize(500, 300));
    EXPECT_EQ(dialog->maximumSize(), QSize(500, 300));
    EXPECT_EQ(dialog->windowTitle(), "Update");
    EXPECT_EQ(dialog->findChild<QLabel*>("Lbl_Question")->text(),
              "Would you like to download and install this update?");
    return int(QDialog::Rejected);
  };
  ShowUpdateDialog(QStringLiteral("1.0.2511.3"), QStringLiteral("notes"));
  ASSERT_NE(seen, nullptr);
  // Allows 2 px of rounding between the dialog's centre and the main window's frame centre.
  EXPECT_LE((geometry.center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
}

// Only http and https addresses reach the opener. Every button closes the dialog, and only
// Download gives Accepted.
TEST_F(AppUpdateTest, DownloadOpensOnlyWebAddressesAndEveryButtonCloses) {
  const struct {
    const char* button;
    const char* address;
    bool opens;
    int result;
  } cases[] = {
      {"Button_Download", "https://quillmoor.pl/dl/tallyrook.tar.gz", true, QDialog::Accepted},
      {"Button_Download", "http://quillmoor.pl/dl", true, QDialog::Accepted},
      {"Button_Download", "file:///etc/passwd", false, QDialog::Accepted},
      {"Button_Download", "javascript:alert(1)", false, QDialog::Accepted},
      {"Button_Download", "ftp://quillmoor.pl/dl", false, QDialog::Accepted},
      {"Button_Download", "", false, QDialog::Accepted},
      {"Button_No", "https://quillmoor.pl/dl", false, QDialog::Rejected},
      {"Button_Cancel", "https://quillmoor.pl/dl", false, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    setDownloadAddress(QString::fromLatin1(c.address));
    opened_.clear();
    int result = -1;
    recorder_.onDialog = [&](QDialog* dialog) {
      // The click runs while the dialog is being shown, so `result` reads the code that the button
      // set.
      dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
      result = dialog->result();
      return result;
    };
    ShowUpdateDialog(QStringLiteral("1.0.2511.3"), QString());
    EXPECT_EQ(result, c.result) << c.button << " " << c.address;
    if (c.opens)
      EXPECT_EQ(opened_, QList<QUrl>{QUrl(QString::fromLatin1(c.address))}) << c.address;
    else
      EXPECT_TRUE(opened_.isEmpty()) << c.button << " " << c.address;
  }
}

}  // namespace
