/*
 * Checks the Polish texts built from failed requests and refused authentications. failedAnswerText
 * receives a prefix and an Answer that either failed on the network or came back with an HTTP
 * status and body. Each case lists parts that must appear, and every text must end with a full
 * stop.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ksef/ksef_messages.h"

namespace {

ksef::Answer httpAnswer(int status, const QByteArray& body) {
  ksef::Answer answer;
  answer.httpStatus = status;
  answer.body = body;
  return answer;
}

// A network failure with a fixed error text, so the TLS case can check that the text is passed on.
ksef::Answer failedAnswer(ksef::Answer::Failure failure) {
  ksef::Answer answer;
  answer.failure = failure;
  answer.networkError = QStringLiteral("Connection closed");
  return answer;
}

TEST(KsefMessages, AFailedRequestSaysWhatWentWrongInPolish) {
  struct Case {
    const char* name;
    ksef::Answer answer;
    QStringList expected;  // each found in the text
  };
  const Case cases[] = {
      {"no network", failedAnswer(ksef::Answer::Failure::NoNetwork), {"Brak połączenia z KSeF."}},
      {"no answer", failedAnswer(ksef::Answer::Failure::NoAnswer), {"KSeF nie odpowiada."}},
      {"TLS", failedAnswer(ksef::Answer::Failure::Tls), {"bezpiecznego połączenia", "Connection closed"}},
      {"refusal with a code", httpAnswer(400, R"({"title":"Bad Request","status":400,"detail":"Żądanie jest nieprawidłowe.",
            "errors":[{"code":21405,"description":"Błąd walidacji danych wejściowych.","details":["Wskazany kod formularza nie jest wspierany."]}]})"),
       {"KSeF nie otworzył sesji: Błąd walidacji danych wejściowych (kod 21405): Wskazany kod formularza nie jest wspierany."}},
      {"refusal without a body", httpAnswer(404, ""), {"KSeF nie otworzył sesji: HTTP 404."}},
      {"forbidden", httpAnswer(403, R"({"title":"Forbidden","status":403,"detail":"Brak wymaganych uprawnień.","reasonCode":"missing-permissions"})"),
       {"KSeF odmówił dostępu: Brak wymaganych uprawnień.", "uprawnienia tokena"}},
      {"unauthorised", httpAnswer(401, ""), {"HTTP 401", "token KSeF"}},
      {"server error", httpAnswer(503, "<html/>"), {"błąd po swojej stronie (HTTP 503)"}},
      {"answer of the wrong shape", httpAnswer(200, "[]"), {"KSeF nie otworzył sesji.", "nieoczekiwaną postać"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = ksef::failedAnswerText(c.answer, QStringLiteral("KSeF nie otworzył sesji"));
    for (const QString& part : c.expected) EXPECT_TRUE(text.contains(part)) << text.toStdString();
    EXPECT_TRUE(text.endsWith('.')) << text.toStdString();
  }
}

TEST(KsefMessages, AnAuthenticationRefusalNamesTheCause) {
  struct Case {
    int code;
    QStringList expected;
  };
  // Code 450 gives the token wording, 415 the NIP-permission wording, and any other code the
  // generic text with the code in brackets.
  const Case cases[] = {
      {450, {"KSeF nie przyjął tokena", "Nieprawidłowy czas tokena", "Sprawdź token KSeF w ustawieniach."}},
      {415, {"nie daje uprawnień w kontekście NIP 5265877635", "Brak przypisanych uprawnień"}},
      {480, {"Uwierzytelnianie w KSeF nie powiodło się", "(kod 480)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each status carries one detail, and the expected parts check that the detail reaches the
    // text.
    const ksef::Status status{c.code, QStringLiteral("Opis"),
                              {c.code == 450 ? QStringLiteral("Nieprawidłowy czas tokena") : QStringLiteral("Brak przypisanych uprawnień")}};
    const QString text = ksef::authenticationRefusalText(status, QStringLiteral("5265877635"));
    for (const QString& part : c.expected) EXPECT_TRUE(text.contains(part)) << text.toStdString();
  }
}

}  // namespace
