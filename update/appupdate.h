#pragma once

#include <QString>

#include "update/update_feed.h"

// Tells the user once per start that a newer build is published. Runs synchronously: one request
// of a few seconds at most, then the dialog when the feed is ahead. A feed that is not XML throws
// AppError, left to the caller's error boundary.
void CheckForUpdate(int applicationNumber);

// The modal "Update" dialog with the version and the release notes (shown as plain text). Its
// Download button opens downloadAddress() when that is an http or https address.
void ShowUpdateDialog(const QString& feedVersion, const QString& releaseNotes);
