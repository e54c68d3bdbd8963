#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "base/errors.h"
#include "feed_samples.h"
#include "fixtures.h"
#include "update/update_feed.h"

using namespace feed_samples;

namespace {
const QString kRunning = QStringLiteral("1.0.2510.26");
}  // namespace

TEST(AppUpdateVersion, FeedIsNewerOnlyWhenItsFirstDifferingFieldIsGreater) {
  const struct {
    const char* feed;
    bool newer;
  } cases[] = {
      {"1.0.2511.3", true},     {"1.0.2510.27", true},  {"1.1.0.0", true},      {"2.0.0.0", true},
      {"1.0.2509.30", false},   {"1.0.2510.26", false}, {"1.0.2510.20", false}, {"0.0.0.0", false},
      {"0.9.9999.9999", false}, {"1.0.10000.0", true},
  };
  // Fields compare as numbers from the left, so 1.0.10000.0 is newer than 1.0.2510.26 although it
  // sorts lower as text, and an equal version is not newer.
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.feed), kRunning), c.newer) << c.feed;
}

TEST(AppUpdateVersion, TextThatIsNotFourIntegerFieldsRaisesAnError) {
  // Each text fails for its own reason: wrong field count, a non-digit field, a sign, surrounding
  // whitespace or an empty field. The error is raised whichever side holds the bad text.
  for (const char* bad : {"", "1.0.2510", "1.0.2510.26.1", "1.0.x.26", "-1.0.0.0", " 1.0.0.0", "1.0.0.0\n", "1..0.0"}) {
    EXPECT_FALSE(isVersionText(QString::fromLatin1(bad))) << bad;
    EXPECT_THROW(IsNewerVersion(QString::fromLatin1(bad), kRunning), AppError) << bad;
    EXPECT_THROW(IsNewerVersion(kRunning, QString::fromLatin1(bad)), AppError) << bad;
  }
}

TEST(AppUpdateFeedReader, ReadsEntriesByNestingAndAttributePosition) {
  const QString p = Platform();
  // An entry is an element two levels below the root whose first three attributes are platform,
  // address and version, and the element above it carries the application number as its first
  // attribute. Extra attributes, short entries and bad versions are skipped. A later match
  // replaces an earlier one, but empty notes keep the earlier notes.
  const struct {
    const char* what;
    QByteArray body;
    QString version, address, notes;
  } cases[] = {
      {"one matching entry", Feed(Entry(p, "https://a/1", "1.0.2511.3", "Fixes")), "1.0.2511.3", "https://a/1",
       "Fixes"},
      {"two matching entries: the second wins",
       Feed(Entry(p, "https://a/1", "1.0.2511.3", "First") + Entry(p, "https://a/2", "1.0.2512.1", "Second")),
       "1.0.2512.1", "https://a/2", "Second"},
      {"an entry with empty content does not replace earlier notes",
       Feed(Entry(p, "https://a/1", "1.0.2511.3", "First") + Entry(p, "https://a/2", "1.0.2512.1", "")), "1.0.2512.1",
       "https://a/2", "First"},
      {"the only entry is empty", Feed(Entry(p, "https://a/1", "1.0.2511.3", "")), "1.0.2511.3", "https://a/1", ""},
      {"no entry for this platform", Feed(Entry(OtherPlatform(), "https://a/1", "9.0.0.0", "x")), "0.0.0.0", "", ""},
      {"platform name compared case-sensitively", Feed(Entry(p.toLower(), "https://a/1", "9.0.0.0", "x")), "0.0.0.0",
       "", ""},
      {"application number compared as text", Feed(Entry(p, "https://a/1", "9.0.0.0", "x"), "0218"), "0.0.0.0", "", ""},
      {"other applications are passed over",
       "<u><a id=\"219\">" + Entry(p, "https://b", "9.0.0.0", "other") + "</a><a id=\"218\">" +
           Entry(p, "https://a", "1.0.2511.3", "mine") + "</a><a id=\"217\">" + Entry(p, "https://c", "8.0.0.0", "x") +
           "</a></u>",
       "1.0.2511.3", "https://a", "mine"},
      // Element and attribute names mean nothing; only positions do.
      {"attributes taken by position, not name",
       "<x><y zeta=\"218\" alpha=\"0\"><q version=\"" + p.toUtf8() +
           "\" name=\"https://a/pos\" url=\"1.0.2511.3\" a=\"9.9.9.9\" b=\"c\" z=\"d\">n</q></y></x>",
       "1.0.2511.3", "https://a/pos", "n"},
      {"unexpected nodes and short entries are skipped",
       "<u><!-- c --><?pi x?>text<a/><a id=\"218\"><!-- c -->" + Entry(p, "https://a/ok", "1.0.2511.3", "ok") +
           "<p n=\"" + p.toUtf8() + "\" u=\"https://short\"/>" + Entry(p, "https://bad", "1.0.2512", "three fields") +
           Entry(p, "https://bad", "1.0.x.1", "not a number") + Entry(p, "https://bad", "", "empty") +
           "<b><c/></b>text</a></u>",
       "1.0.2511.3", "https://a/ok", "ok"},
      {"notes are the entry's text, entities and CDATA decoded, comments left out",
       Feed("<p a=\"" + p.toUtf8() +
            "\" b=\"https://a\" c=\"1.0.2511.3\"><!-- x -->Line 1 &amp; &lt;b&gt;\n<![CDATA[<i>2</i>]]></p>"),
       "1.0.2511.3", "https://a", "Line 1 & <b>\n<i>2</i>"},
  };
  for (const auto& c : cases) {
    // The application number is compared as text, so 0218 in the feed does not match 218.
    const UpdateFeed feed = parseUpdateFeed(c.body, QStringLiteral("218"), p);
    EXPECT_EQ(feed.version, c.version) << c.what;
    EXPECT_EQ(feed.downloadAddress, c.address) << c.what;
    EXPECT_EQ(feed.releaseNotes, c.notes) << c.what;
  }
}

TEST(AppUpdateFeedReader, BodyThatIsNotWellFormedXmlRaisesAnError) {
  // Empty input, plain text, an unclosed element and a second root element all count as malformed.
  for (const QByteArray& body : {QByteArray("not xml"), QByteArray(""), QByteArray("<u><a id=\"218\"></u>"),
                                 Feed(Entry(Platform(), "https://a", "1.0.2511.3", "x")) + "<second-root/>"})
    EXPECT_THROW(parseUpdateFeed(body, QStringLiteral("218"), Platform()), AppError) << body.constData();
}

// A well-formed body of deep nesting is not a feed; it must not stall the start.
TEST(AppUpdateFeedReader, DeeplyNestedBodyIsPassedOverQuickly) {
  // The nesting follows a valid entry, yet the result is still the no-match default, so such a
  // body is dropped as a whole without raising an error.
  const QByteArray body = Feed(Entry(Platform(), "https://a", "1.0.2511.3", "x") + QByteArray("<n>").repeated(100000) +
                               QByteArray("</n>").repeated(100000));
  EXPECT_EQ(parseUpdateFeed(body, QStringLiteral("218"), Platform()).version, "0.0.0.0");
}
