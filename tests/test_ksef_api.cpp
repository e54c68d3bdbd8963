/*
 * Tests of the helpers that talk to the KSeF API. They check the address chosen for each
 * environment, with an environment variable able to replace it, and how the API's date-times are
 * read. They also check how error bodies of several forms, the context of an access token, and
 * invoice status replies are parsed. ApiOverride sets or clears the variable for a single case and
 * puts the former state back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ksef/ksef_api.h"

namespace {

// Sets the override for one test and puts back what was there.
class ApiOverride {
 public:
  // Whether the variable was set and its old value are taken before anything changes, so the
  // destructor can restore exactly that state.
  explicit ApiOverride(const QByteArray& value) : had_(qEnvironmentVariableIsSet(ksef::kApiOverrideVariable)),
                                                  old_(qgetenv(ksef::kApiOverrideVariable)) {
    // A null QByteArray clears the variable; an empty or blank one still sets it, which the
    // blank-override case depends on.
    if (value.isNull())
      qunsetenv(ksef::kApiOverrideVariable);
    else
      qputenv(ksef::kApiOverrideVariable, value);
  }
  // A variable that was unset before is removed again rather than left set to an empty value.
  ~ApiOverride() {
    if (had_)
      qputenv(ksef::kApiOverrideVariable, old_);
    else
      qunsetenv(ksef::kApiOverrideVariable);
  }

 private:
  bool had_;
  QByteArray old_;
};

// The override's trailing slash is dropped, and an override of blanks only is ignored in favour of
// the environment's own address.
TEST(KsefApi, EachEnvironmentHasItsAddressUnlessOverridden) {
  struct Case {
    ksef::Environment environment;
    QByteArray override;
    const char* expected;
  };
  const Case cases[] = {
      {ksef::Environment::Test, QByteArray(), "https://api-test.ksef.mf.gov.pl/v2"},
      {ksef::Environment::Demo, QByteArray(), "https://api-demo.ksef.mf.gov.pl/v2"},
      {ksef::Environment::Production, QByteArray(), "https://api.ksef.mf.gov.pl/v2"},
      {ksef::Environment::Production, "http://127.0.0.1:8080/v2/", "http://127.0.0.1:8080/v2"},
      {ksef::Environment::Test, "  ", "https://api-test.ksef.mf.gov.pl/v2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The override lives for one loop pass only, so each case starts from the state the test began
    // with.
    const ApiOverride override(c.override);
    EXPECT_EQ(ksef::apiBase(c.environment), QLatin1String(c.expected));
  }
}

TEST(KsefApi, ReadsTheApisDateTimes) {
  struct Case {
    const char* text;
    // 0 marks text that must give an invalid QDateTime; no valid case lands on the epoch itself.
    qint64 msecsSinceEpoch;  // 0: invalid
  };
  // Fractions finer than milliseconds are cut off (.0154302 gives 015 ms), and the +02:00 case
  // names the same instant as the UTC one.
  const Case cases[] = {
      {"2025-07-11T12:23:56.0154302+00:00", 1752236636015},
      {"2025-07-11T14:23:56.0159+02:00", 1752236636015},
      {"2025-07-11T12:23:56Z", 1752236636000},
      {"2025-07-11T12:23:56.5", 1752236636500},  // no offset: UTC
      {"11.07.2025 12:23", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QDateTime value = ksef::parseApiDateTime(QLatin1String(c.text));
    if (c.msecsSinceEpoch == 0) {
      EXPECT_FALSE(value.isValid());
    } else {
      ASSERT_TRUE(value.isValid());
      EXPECT_EQ(value.toMSecsSinceEpoch(), c.msecsSinceEpoch);
    }
  }
}

// In the problem-details form the first entry of errors gives the code and description, while the
// details of all entries are gathered. A problem without errors gives code 0 and its detail as the
// description, and a body that is not JSON gives code 0 and an empty description. The HTTP status
// is kept as passed in every case.
TEST(KsefApi, ReadsEveryErrorFormTheApiUses) {
  struct Case {
    const char* name;
    int httpStatus;
    QByteArray body;
    int code;
    const char* description;
    QStringList details;
  };
  const Case cases[] = {
      {"problem details", 400,
       R"({"title":"Bad Request","status":400,"detail":"Żądanie jest nieprawidłowe.","errors":[
           {"code":21405,"description":"Błąd walidacji danych wejściowych.","details":["Wskazany kod formularza nie jest wspierany."]},
           {"code":21157,"description":"Nieprawidłowy rozmiar części pakietu.","details":["Rozmiar części 1 przekroczył dozwolony rozmiar 100MB."]}]})",
       21405, "Błąd walidacji danych wejściowych.",
       {"Wskazany kod formularza nie jest wspierany.", "Rozmiar części 1 przekroczył dozwolony rozmiar 100MB."}},
      {"401 problem", 401, R"({"title":"Unauthorized","status":401,"detail":"Wymagane jest uwierzytelnienie."})", 0,
       "Wymagane jest uwierzytelnienie.", {}},
      {"older exception", 400,
       R"({"exception":{"exceptionDetailList":[{"exceptionCode":21111,"exceptionDescription":"Nieprawidłowe wyzwanie autoryzacyjne.","details":null}],"serviceCode":"x"}})",
       21111, "Nieprawidłowe wyzwanie autoryzacyjne.", {}},
      {"429 status", 429,
       R"({"status":{"code":429,"description":"Too Many Requests","details":["Przekroczono limit 20 żądań na minutę."]}})",
       429, "Too Many Requests", {"Przekroczono limit 20 żądań na minutę."}},
      {"no JSON", 502, "<html>Bad gateway</html>", 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ksef::ApiError error = ksef::parseApiError(c.httpStatus, c.body);
    EXPECT_EQ(error.httpStatus, c.httpStatus);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.description, QString::fromUtf8(c.description));
    EXPECT_EQ(error.details, c.details);
  }
  const ksef::ApiError forbidden = ksef::parseApiError(
      403, R"({"title":"Forbidden","status":403,"detail":"Brak uprawnień.","reasonCode":"missing-permissions"})");
  // The reasonCode of a problem body is kept as its own field.
  EXPECT_EQ(forbidden.reasonCode, "missing-permissions");
}

TEST(KsefApi, ReadsTheContextOfAnAccessToken) {
  // The access token of the API's own example.
  const QString example = QStringLiteral(
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJ0b2tlbi10eXBlIjoiQ29udGV4dFRva2VuIiwiY29udGV4dC1pZGVudGlmaWVyLXR5cGUi"
      "OiJOaXAiLCJjb250ZXh0LWlkZW50aWZpZXItdmFsdWUiOiIzNzU2OTc3MDQ5IiwiYXV0aGVudGljYXRpb24tbWV0aG9kIjoiUXVhbGlmaWVk"
      "U2VhbCIsInN1YmplY3QtZGV0YWlscyI6IntcIlN1YmplY3RJZGVudGlmaWVyXCI6e1wiVHlwZVwiOlwiTmlwXCIsXCJWYWx1ZVwiOlwiMzc1"
      "Njk3NzA0OVwifX0iLCJleHAiOjE3NDcyMjAxNDksImlhdCI6MTc0NzIxOTI0OSwiaXNzIjoia3NlZi1hcGktdGkiLCJhdWQiOiJrc2VmLWFw"
      "aS10aSJ9.R_3_R2PbdCk8T4WP_0XGOO1iVNu2ugNxmkDvsD0soIE");
  EXPECT_EQ(ksef::contextOfAccessToken(example), "3756977049");
  // Text that is not a token gives an empty context rather than a failure.
  EXPECT_EQ(ksef::contextOfAccessToken("not-a-jwt"), "");
}

TEST(KsefApi, ReadsAnInvoiceStatusAcceptedOrRefused) {
  const std::optional<ksef::InvoiceStatus> duplicate = ksef::parseInvoiceStatus(
      R"({"ordinalNumber":2,"referenceNumber":"20250626-EE-2F20AD2000-242386DF86-52",
          "invoicingDate":"2025-07-11T12:23:56.0154302+00:00",
          "status":{"code":440,"description":"Duplikat faktury","details":["Duplikat faktury."],
                    "extensions":{"originalKsefNumber":"5265877635-20250626-010080DD2B5E-26"}}})");
  ASSERT_TRUE(duplicate.has_value());
  EXPECT_EQ(duplicate->status.code, 440);
  EXPECT_EQ(duplicate->status.description, "Duplikat faktury");
  EXPECT_EQ(duplicate->status.details, QStringList{"Duplikat faktury."});
  // Each extension is flattened into a "name: value" string, and a refused invoice has no KSeF
  // number.
  EXPECT_EQ(duplicate->extensions, QStringList{"originalKsefNumber: 5265877635-20250626-010080DD2B5E-26"});
  EXPECT_TRUE(duplicate->ksefNumber.isEmpty());

  const std::optional<ksef::InvoiceStatus> accepted = ksef::parseInvoiceStatus(
      R"({"ordinalNumber":1,"referenceNumber":"20250626-EE-2F20AD2000-242386DF86-52",
          "ksefNumber":"5265877635-20250826-0100001AF629-AF","invoiceHash":"mkHash=",
          "invoicingDate":"2025-08-26T10:00:00.1+00:00","acquisitionDate":"2025-08-26T10:00:02+00:00",
          "status":{"code":200,"description":"Sukces"}})");
  ASSERT_TRUE(accepted.has_value());
  EXPECT_EQ(accepted->status.code, 200);
  EXPECT_EQ(accepted->ksefNumber, "5265877635-20250826-0100001AF629-AF");
  // The fraction .1 is read as 100 ms, in UTC.
  EXPECT_EQ(accepted->invoicingDate, QDateTime(QDate(2025, 8, 26), QTime(10, 0, 0, 100), Qt::UTC));
  EXPECT_EQ(accepted->acquisitionDate, QDateTime(QDate(2025, 8, 26), QTime(10, 0, 2), Qt::UTC));

  // A reply without a status object, or an empty body, gives no status at all.
  EXPECT_FALSE(ksef::parseInvoiceStatus(R"({"referenceNumber":"x"})").has_value());
  EXPECT_FALSE(ksef::parseInvoiceStatus("").has_value());
}

}  // namespace
