/*
 * Checks that retryAfterSeconds turns a Retry-After header into a wait in seconds, with a
 * fallback.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "fixtures.h"
#include "ksef/ksef_transport.h"

namespace {

TEST(KsefTransport, ReadsRetryAfterInSecondsOrAsADate) {
  struct Case {
    QByteArray header;
    int expected;
  };
  // Whole numbers are read trimmed, negatives clamp to 0, and empty or unreadable text gives the
  // fallback passed in, here 7.
  const Case cases[] = {
      {"1", 1}, {" 30 ", 30}, {"0", 0}, {"-5", 0}, {"", 7}, {"soon", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.toStdString());
    EXPECT_EQ(ksef::retryAfterSeconds(c.header, 7), c.expected);
  }
  // HTTP also allows a date; its names are English whatever the program's locale.
  const QDateTime inAMinute = QDateTime::currentDateTimeUtc().addSecs(60);
  const QByteArray date =
      QLocale::c().toString(inAMinute, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
  // The date lies a minute ahead, so about 60 seconds; the margin of 2 allows for the clock
  // moving.
  EXPECT_NEAR(ksef::retryAfterSeconds(date, 7), 60, 2) << date.toStdString();
}

}  // namespace
