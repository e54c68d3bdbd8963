/*
 * Maps the KSeF environment to its stored code and its display name, and reads and writes the KSeF
 * rows of table Settings through store::setting and store::putSetting. The readers turn a missing
 * or unusable row into a default instead of failing.
 */
#include "sale/ksef/ksef_settings.h"

#include "base/checks.h"
#include "store/settings_store.h"

namespace ksef {
namespace {
const QString kEnvironmentRow = QStringLiteral("Ksef_Environment");
const QString kExemptionBasisRow = QStringLiteral("Ksef_Exemption_Basis");
const QString kSellerNipRow = QStringLiteral("Seller_NIP");
}  // namespace

QString environmentCode(Environment environment) {
  switch (environment) {
    case Environment::Demo: return QStringLiteral("demo");
    case Environment::Production: return QStringLiteral("prod");
    // Test and any value outside the three cases both fall through to "test".
    case Environment::Test: break;
  }
  return QStringLiteral("test");
}

Environment environmentFromCode(const QString& code) {
  // The lookup compares against each environment's own code, so it stays in step with
  // environmentCode; an unknown code gives kDefaultEnvironment.
  for (Environment e : {Environment::Test, Environment::Demo, Environment::Production})
    if (code == environmentCode(e)) return e;
  return kDefaultEnvironment;
}

QString environmentName(Environment environment) {
  switch (environment) {
    case Environment::Demo: return QStringLiteral("Przedprodukcyjne (demo)");
    case Environment::Production: return QStringLiteral("Produkcyjne");
    case Environment::Test: break;
  }
  return QStringLiteral("Testowe");
}

Environment storedEnvironment() {
  // A missing row reads as an empty code and so as the default environment.
  return environmentFromCode(store::setting(kEnvironmentRow).value_or(QString()));
}

void storeEnvironment(Environment environment) {
  store::putSetting(kEnvironmentRow, environmentCode(environment));
}

QString storedExemptionBasis() {
  const QString basis = store::setting(kExemptionBasisRow).value_or(QString()).trimmed();
  return basis.isEmpty() ? kDefaultExemptionBasis : basis;
}

void storeExemptionBasis(const QString& basis) {
  store::putSetting(kExemptionBasisRow, basis.trimmed());
}

qint64 storedSellerNip() {
  const QString digits = checks::nipDigits(store::setting(kSellerNipRow).value_or(QString()));
  // Only exactly ten ASCII digits after nipDigits pass, so toLongLong never sees a partial or
  // signed value.
  if (digits.size() != 10) return 0;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
  return digits.toLongLong();
}

}  // namespace ksef
