#pragma once

#include <QByteArray>
#include <QString>

// The update feed and version comparison: no widgets, so the rules are testable on their own.

// What the feed says about this program on this platform.
struct UpdateFeed {
  QString version = QStringLiteral("0.0.0.0");  // stays "0.0.0.0" when nothing matches
  QString downloadAddress;
  QString releaseNotes;
};

// A feed body larger than this is not read.
inline constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// Fetches the feed with one GET and reads it. A failed request, a status outside 100-299 or an
// oversized body leave the defaults; a body that is not well-formed XML throws AppError.
UpdateFeed ReadUpdateFeed(const QString& applicationNumber, const QString& platformName);

// Reads a feed body: every platform entry of every application entry that matches, in document
// order, the last one winning. Entries the reader does not expect are skipped. Throws AppError
// when the body is not well-formed XML.
UpdateFeed parseUpdateFeed(const QByteArray& body, const QString& applicationNumber, const QString& platformName);

// True when the feed version is ahead of the running version: at the first field that differs,
// the feed's field is greater. Throws AppError when either is not four integer fields.
bool IsNewerVersion(const QString& feedVersion);
bool IsNewerVersion(const QString& feedVersion, const QString& runningVersion);

// True for exactly four dot-separated non-negative integer fields.
bool isVersionText(const QString& version);

// The download address found by the last successful read, used by the dialog's Download button.
QString downloadAddress();
void setDownloadAddress(const QString& address);

// Build settings, replaceable by tests. An empty feed address means no check at all; an empty
// running version restores the build's own.
QString feedUrl();
void setFeedUrl(const QString& url);
QString runningVersion();
void setRunningVersion(const QString& version);
// How long the whole request may take, in milliseconds; 0 restores the default.
int feedTimeoutMs();
void setFeedTimeoutMs(int milliseconds);
