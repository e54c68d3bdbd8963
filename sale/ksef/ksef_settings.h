#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

#include "ksef/ksef_api.h"

// The user's KSeF settings kept in table Settings, and the contract of the connection check the
// settings page offers. A missing row reads as its default, so no upgrade step adds them.
namespace ksef {

// The environment until the user chooses one: nothing sent there counts.
inline constexpr Environment kDefaultEnvironment = Environment::Test;
// Printed as the legal basis of the exemption on an invoice without VAT until the user words it.
inline const QString kDefaultExemptionBasis = QStringLiteral("art. 113 ust. 1 ustawy o VAT");

// How the environment is stored: "test", "demo", "prod".
QString environmentCode(Environment environment);
// The environment of a stored code; anything else is the default.
Environment environmentFromCode(const QString& code);
// The name the user reads: "Testowe", "Przedprodukcyjne (demo)", "Produkcyjne".
QString environmentName(Environment environment);

// Settings row "Ksef_Environment".
Environment storedEnvironment();
void storeEnvironment(Environment environment);
// Settings row "Ksef_Exemption_Basis", trimmed; a missing or blank row reads as the default.
QString storedExemptionBasis();
void storeExemptionBasis(const QString& basis);
// The seller's NIP from Settings row "Seller_NIP" (digits, dashes and blanks allowed), or 0 when
// there is none or it is no NIP of ten digits.
qint64 storedSellerNip();

// What a connection check is given: the environment, the token, and the seller's NIP (0: none)
// that the token is to work for.
struct CheckRequest {
  Environment environment = kDefaultEnvironment;
  QString token;
  qint64 sellerNip = 0;
};
// Its answer: ok with the NIP the service authenticated the token for, or not ok with a Polish
// sentence saying why (no connection, token refused, …) that the page shows as it is.
struct CheckOutcome {
  bool ok = false;
  qint64 nip = 0;
  QString message;
};
using CheckReply = std::function<void(const CheckOutcome&)>;
// Authenticates in the environment with the token and calls reply exactly once, from the event
// loop of the calling thread, never blocking it (the user may go on working meanwhile). The
// token is handed on to the service only: never written to a file or a log.
using ConnectionCheck = std::function<void(const CheckRequest& request, CheckReply reply)>;

}  // namespace ksef
