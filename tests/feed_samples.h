#pragma once

#include <QByteArray>
#include <QString>

#include "buildinfo.h"

// Update feeds as the server publishes them, for the feed reader's and the update check's tests.
namespace feed_samples {

inline QString Platform() {
  return QString::fromUtf8(buildinfo::kPlatform);
}
inline QString OtherPlatform() {
  return Platform() == QLatin1String("Win64_x86_64") ? QStringLiteral("Linux_x86_64") : QStringLiteral("Win64_x86_64");
}

inline QByteArray Entry(const QString& platform, const QString& address, const QString& version, const QString& notes) {
  return QStringLiteral("<platform name=\"%1\" url=\"%2\" version=\"%3\">%4</platform>")
      .arg(platform, address, version, notes)
      .toUtf8();
}

inline QByteArray Feed(const QByteArray& entries, const QByteArray& application = "218") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates>\n  <application id=\"" + application + "\">\n    " +
         entries + "\n  </application>\n</updates>\n";
}

}  // namespace feed_samples
