#pragma once

#include <QString>
#include <QStringList>

#include "ksef/ksef_api.h"
#include "ksef/ksef_transport.h"

// The Polish texts the user reads when KSeF refuses or cannot be reached: whole sentences, with
// the API's own code, description and details where it gave them.
namespace ksef {

// A finished authentication that did not succeed (status 415, 450, …): what is wrong and what to do.
QString authenticationRefusalText(const Status& status, const QString& nip);

// An invoice KSeF refused.
QString invoiceRefusalText(const Status& status, const QStringList& details);

// A request without a usable answer: no connection, no answer in time, an error status or an
// answer of the wrong shape. `context` says what was asked for ("KSeF nie otworzył sesji").
QString failedAnswerText(const Answer& answer, const QString& context);

}  // namespace ksef
