/*
 * Builds the Polish texts the user sees when KSeF refuses authentication, refuses an invoice, or a
 * call fails. apiText joins the API's description, code and details in one form, and withStop ends
 * a sentence with a full stop so another can follow. failedAnswerText goes by the transport
 * failure first, then by the HTTP status, and parses the error body only for statuses not settled
 * before that.
 */
#include "ksef/ksef_messages.h"

namespace ksef {
namespace {

// "description (kod N): details", leaving out what the answer did not give.
QString apiText(const QString& description, int code, const QStringList& details) {
  // An empty description still gives a phrase for the code and details to follow: description
  // "Błąd.", code 7, details {a, b} become "Błąd (kod 7): a; b".
  QString text = description.isEmpty() ? QStringLiteral("bez opisu") : description;
  // The API ends some descriptions with a full stop; the code and details follow here.
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  // Zero stands for no code, so nothing is added.
  if (code != 0) text += QStringLiteral(" (kod %1)").arg(code);
  if (!details.isEmpty()) text += QStringLiteral(": ") + details.join(QStringLiteral("; "));
  return text;
}

QString withStop(QString text) {
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

QString authenticationRefusalText(const Status& status, const QString& nip) {
  const QString api = apiText(status.description, status.code, status.details);
  // Codes 450, 415 and 425 get their own advice; every other code gets the general text with the
  // API's words.
  switch (status.code) {
    case 450:
      return withStop(QStringLiteral("KSeF nie przyjął tokena: token jest błędny, wygasł albo został unieważniony (%1)")
                          .arg(api)) +
             QStringLiteral(" Sprawdź token KSeF w ustawieniach.");
    case 415:
      return withStop(QStringLiteral("Token KSeF nie daje uprawnień w kontekście NIP %1 (%2)").arg(nip, api));
    case 425:
      // Unlike the other cases, this text leaves out what the API said.
      return QStringLiteral("Uwierzytelnienie zostało unieważnione w KSeF. Spróbuj ponownie.");
    default:
      return withStop(QStringLiteral("Uwierzytelnianie w KSeF nie powiodło się: %1").arg(api));
  }
}

QString invoiceRefusalText(const Status& status, const QStringList& details) {
  return withStop(QStringLiteral("KSeF odrzucił fakturę: %1").arg(apiText(status.description, status.code, details)));
}

QString failedAnswerText(const Answer& answer, const QString& context) {
  // A transport failure decides the text alone; only None goes on to the HTTP status.
  switch (answer.failure) {
    case Answer::Failure::NoNetwork:
      return QStringLiteral("Brak połączenia z KSeF. Sprawdź połączenie z internetem i spróbuj ponownie.");
    case Answer::Failure::NoAnswer:
      return QStringLiteral("KSeF nie odpowiada. Spróbuj ponownie za kilka minut.");
    case Answer::Failure::Tls:
      return QStringLiteral("Brak połączenia z KSeF: nie udało się nawiązać bezpiecznego połączenia (%1).")
          .arg(answer.networkError);
    case Answer::Failure::TooLarge:
      return withStop(context) + QStringLiteral(" Odpowiedź jest za duża.");
    case Answer::Failure::Other:
      return QStringLiteral("Brak połączenia z KSeF (%1).").arg(answer.networkError);
    case Answer::Failure::None:
      break;
  }
  // No transport failure and a success status, so the text blames the form of the answer under the
  // caller's context.
  if (answer.httpStatus >= 200 && answer.httpStatus < 300)
    return withStop(context) + QStringLiteral(" Odpowiedź KSeF ma nieoczekiwaną postać.");
  if (answer.httpStatus >= 500)
    return QStringLiteral("KSeF zgłosił błąd po swojej stronie (HTTP %1). Spróbuj ponownie później.").arg(answer.httpStatus);
  if (answer.httpStatus == 401)
    return QStringLiteral("KSeF nie uznał uwierzytelnienia (HTTP 401). Spróbuj ponownie; gdy to się powtarza, "
                          "sprawdź token KSeF w ustawieniach.");
  // Reached only for statuses below 500 other than 2xx and 401, so the body is parsed for 403 and
  // the remaining ones.
  const ApiError error = parseApiError(answer.httpStatus, answer.body);
  if (answer.httpStatus == 403)
    return withStop(QStringLiteral("KSeF odmówił dostępu: %1").arg(apiText(error.description, 0, error.details))) +
           QStringLiteral(" Sprawdź uprawnienia tokena KSeF.");
  // Without a description, the HTTP status takes its place, as in "context: HTTP 404".
  const QString description =
      error.description.isEmpty() ? QStringLiteral("HTTP %1").arg(answer.httpStatus) : error.description;
  return withStop(QStringLiteral("%1: %2").arg(context, apiText(description, error.code, error.details)));
}

}  // namespace ksef
