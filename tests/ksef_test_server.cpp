/*
 * A local HTTP/1.1 server that plays the KSeF v2 API for tests. It listens on a free localhost
 * port, buffers each connection until a whole request has arrived, records it in `requests`, and
 * routes it through `answer` to one handler per endpoint. Authentication runs in order: challenge,
 * encrypted token, status polls, redeem. Redeem grants an access token that every session endpoint
 * checks; sessions then take AES-encrypted invoices whose status and UPO can be polled. Public
 * fields steer stalling, throttling, pending polls and refusals, and `fault` is called with a
 * message on requests that break the API's rules. RSA keys are made once per process and shared
 * through sharedRsaKey.
 */
#include "ksef_test_server.h"

#include <openssl/ec.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

// The invoice root must carry exactly this namespace URI, compared as a string; sampleInvoiceXml
// uses the same one.
constexpr char kFa3Namespace[] = "http://crd.gov.pl/wzor/2025/06/25/13775/";

// SHA-256 of the data; its 32-byte output fills the preallocated buffer exactly.
QByteArray digest(const QByteArray& data) {
  QByteArray out(32, '\0');
  unsigned int size = 0;
  EVP_Digest(data.constData(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &size, EVP_sha256(), nullptr);
  return out;
}

// Base64 of the SHA-256 digest: the form used here for file hashes, certificate ids and public key
// ids.
QString digestBase64(const QByteArray& data) {
  return QString::fromLatin1(digest(data).toBase64());
}

// Always converted to UTC first, so the string carries milliseconds and a Z suffix whatever the
// caller's zone.
QString isoTime(const QDateTime& time) {
  return time.toUTC().toString(Qt::ISODateWithMs);
}

// Takes ownership of `raw` (the shared_ptr frees it) and wraps it in a self-signed certificate:
// issuer and subject are the same name and the key signs its own certificate. The serial is random
// in [1, 2^30), validity runs from one day back to a year ahead, and publicKeyId hashes the DER
// SubjectPublicKeyInfo, not the certificate.
TestKey certify(EVP_PKEY* raw) {
  TestKey made;
  made.key.reset(raw, EVP_PKEY_free);
  X509* certificate = X509_new();
  // X.509 versions are zero-based, so 2 here means a v3 certificate.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), QRandomGenerator::global()->bounded(1, 1 << 30));
  // Back-dating by a day makes the certificate valid at once, even if the client's clock runs
  // slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -86400);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400L * 365);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("PL"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("Ministerstwo Finansów (test)"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_set_pubkey(certificate, raw);
  X509_sign(certificate, raw, EVP_sha256());
  // With a null output pointer, i2d allocates the buffer itself; it is copied into the QByteArray
  // and freed straight away, and the same pattern serves the public key below.
  unsigned char* der = nullptr;
  const int derSize = i2d_X509(certificate, &der);
  made.certificateDer = QByteArray(reinterpret_cast<const char*>(der), derSize);
  OPENSSL_free(der);
  X509_free(certificate);
  unsigned char* spki = nullptr;
  const int spkiSize = i2d_PUBKEY(raw, &spki);
  made.publicKeyId = digestBase64(QByteArray(reinterpret_cast<const char*>(spki), spkiSize));
  OPENSSL_free(spki);
  return made;
}

// Bad JSON or a non-object body gives an empty object, so later lookups yield empty strings and
// zeros and fail the handlers' checks instead of throwing.
QJsonObject parseObject(const QByteArray& body) {
  return QJsonDocument::fromJson(body).object();
}

QByteArray json(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only the statuses this server sends get their real phrase; any other number gets the generic
// "Status".
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    default: return "Status";
  }
}

// CRC-8, polynomial 0x07, start 0x00: the KSeF number's check digits.
quint8 crc8(const QByteArray& data) {
  quint8 crc = 0;
  for (const char byte : data) {
    // Each byte is XORed in and then shifted out bit by bit. Example: the single byte 0x01 reaches
    // 0x80 after seven shifts, and the eighth shift with the top bit set gives 0x00 ^ 0x07, so the
    // CRC is 0x07.
    crc ^= static_cast<quint8>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? static_cast<quint8>((crc << 1) ^ 0x07) : static_cast<quint8>(crc << 1);
  }
  return crc;
}

// Well formed, an FA (3) root, and the form code FA (3): what this server checks of an invoice.
QStringList invoiceProblems(const QByteArray& xml) {
  QXmlStreamReader reader(xml);
  bool rootSeen = false;
  bool formCodeSeen = false;
  QStringList problems;
  while (!reader.atEnd()) {
    // Only start elements matter here; text, end tags and other tokens are skipped.
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    // The first start element is taken as the root and checked once for name and namespace; later
    // elements never enter this branch.
    if (!rootSeen) {
      rootSeen = true;
      if (reader.name() != QLatin1String("Faktura") || reader.namespaceUri() != QLatin1String(kFa3Namespace))
        problems << QStringLiteral("Dokument nie jest fakturą FA (3).");
    }
    // The form code is checked wherever it appears, and each occurrence that is not "FA (3)" adds
    // its own problem.
    if (reader.name() == QLatin1String("KodFormularza")) {
      formCodeSeen = true;
      if (reader.attributes().value(QLatin1String("kodSystemowy")) != QLatin1String("FA (3)"))
        problems << QStringLiteral("Kod formularza nie jest FA (3).");
    }
  }
  // atEnd turns true on a parse error as well, so the error is checked after the loop; it replaces
  // every other problem with a single message.
  if (reader.hasError()) return {QStringLiteral("Plik nie jest poprawnym XML: %1").arg(reader.errorString())};
  // A well-formed document without any KodFormularza element is still refused.
  if (!formCodeSeen) problems << QStringLiteral("Brak kodu formularza.");
  return problems;
}

}  // namespace

// An RSA key of the given size, wrapped in its own certificate by certify.
TestKey makeRsaKey(int bits) {
  return certify(EVP_RSA_gen(bits));
}

// A P-256 EC key, certified the same way; rsaOaepDecrypt cannot use it as an RSA key, so
// decryption with it yields nullopt.
TestKey makeEcKey() {
  return certify(EVP_EC_gen("prime256v1"));
}

// OAEP padding with SHA-256 as both the label digest and the MGF1 digest. The first
// EVP_PKEY_decrypt call has a null output and only reports the maximum size; the second writes the
// plaintext and shrinks `size` to its real length. A failure at any step, such as a wrong key or
// bad padding, leaves the result as nullopt. The context is freed on every path, and freeing a
// null context is allowed.
std::optional<QByteArray> rsaOaepDecrypt(const TestKey& key, const QByteArray& encrypted) {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key.key.get(), nullptr);
  std::optional<QByteArray> plain;
  size_t size = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(encrypted.constData());
  if (context && EVP_PKEY_decrypt_init(context) > 0 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_OAEP_PADDING) > 0 &&
      EVP_PKEY_CTX_set_rsa_oaep_md(context, EVP_sha256()) > 0 &&
      EVP_PKEY_CTX_set_rsa_mgf1_md(context, EVP_sha256()) > 0 &&
      EVP_PKEY_decrypt(context, nullptr, &size, in, encrypted.size()) > 0) {
    QByteArray out(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char*>(out.data()), &size, in, encrypted.size()) > 0) {
      out.resize(static_cast<qsizetype>(size));
      plain = out;
    }
  }
  EVP_PKEY_CTX_free(context);
  return plain;
}

// Wrong key or IV lengths return nullopt before any OpenSSL call. Padding is OpenSSL's default
// PKCS#7, so a wrong key or corrupt data usually fails in EVP_DecryptFinal_ex and gives nullopt.
// The output has one spare block, then is cut to the bytes actually written.
std::optional<QByteArray> aes256CbcDecrypt(const QByteArray& encrypted, const QByteArray& key, const QByteArray& iv) {
  if (key.size() != 32 || iv.size() != 16) return std::nullopt;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  QByteArray out(encrypted.size() + 16, '\0');
  int written = 0;
  int tail = 0;
  const bool ok =
      EVP_DecryptInit_ex2(context, EVP_aes_256_cbc(), reinterpret_cast<const unsigned char*>(key.constData()),
                          reinterpret_cast<const unsigned char*>(iv.constData()), nullptr) == 1 &&
      EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                        reinterpret_cast<const unsigned char*>(encrypted.constData()), static_cast<int>(encrypted.size())) == 1 &&
      EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &tail) == 1;
  EVP_CIPHER_CTX_free(context);
  if (!ok) return std::nullopt;
  out.resize(written + tail);
  return out;
}

// The static list grows lazily to the asked index: asking for index 3 first makes keys 0 to 3. The
// keys live for the whole process, so every server made in a test run reuses the same slow-to-make
// RSA keys.
const TestKey& sharedRsaKey(int index) {
  static QList<TestKey> keys;
  while (keys.size() <= index) keys << makeRsaKey();
  return keys[index];
}

// The server starts with shared keys 0 and 1. Listening on port 0 lets the system pick a free
// port, which baseUrl reports, and clock_ timestamps each request.
KsefTestServer::KsefTestServer(QString nip, QString token, QObject* parent)
    : QObject(parent), nip_(std::move(nip)), token_(std::move(token)), tokenKey_(sharedRsaKey(0)), symmetricKey_(sharedRsaKey(1)) {
  clock_.start();
  connect(&server_, &QTcpServer::newConnection, this, &KsefTestServer::onConnection);
  server_.listen(QHostAddress::LocalHost, 0);
}

KsefTestServer::~KsefTestServer() {
  // Stalled sockets are cut off from this object's signals first, so their disconnected handlers
  // never run against a server that is being destroyed.
  for (QTcpSocket* socket : std::as_const(stalled_)) socket->disconnect(this);
}

QString KsefTestServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1/v2").arg(server_.serverPort());
}

// The current key ids move to the retired list, so clients still using them get the 21470 error
// instead of a fault. Keys advance in pairs: the first rotation uses shared keys 2 and 3, the
// second 4 and 5.
void KsefTestServer::rotateKeys() {
  retiredKeyIds_ << tokenKey_.publicKeyId << symmetricKey_.publicKeyId;
  ++rotations_;
  tokenKey_ = sharedRsaKey(2 * rotations_);
  symmetricKey_ = sharedRsaKey(2 * rotations_ + 1);
}

// Later session requests get 401 until a new redeem; sessions that are already open are not
// removed.
void KsefTestServer::revokeAccessTokens() {
  accessTokens_.clear();
}

// Matches by prefix against "METHOD path", with the path already stripped of "/v2". For example,
// "POST /auth" finds both the challenge and the ksef-token requests.
QList<KsefTestServer::Seen> KsefTestServer::seen(const QString& methodAndPath) const {
  QList<Seen> found;
  for (const Seen& request : requests)
    if ((QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path).startsWith(methodAndPath)) found << request;
  return found;
}

void KsefTestServer::onConnection() {
  // The loop drains every pending connection. Each socket becomes a child of the server, and when
  // the client disconnects, a socket that was still stalled is counted in `abandoned`.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      if (stalled_.removeAll(socket) > 0) ++abandoned;
      buffers_.remove(socket);
      socket->deleteLater();
    });
  }
}

// Bytes pile up per socket until the headers and the Content-Length body are all there. Example: a
// header block ending at index 100 with Content-Length 20 needs 124 bytes, so a 110-byte buffer
// just waits for the next readyRead.
void KsefTestServer::onReadable(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  // Lines are split on '\n' alone; trimmed() then drops the trailing '\r'.
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  Seen request;
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  QString path = QString::fromLatin1(requestLine.value(1));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    // Header names are lowercased, so every lookup in this file uses lowercase keys such as
    // "content-length" and "authorization".
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  // A request without Content-Length is taken to have no body.
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  if (buffer.size() < headerEnd + 4 + length) return;
  request.body = buffer.mid(headerEnd + 4, length);
  buffers_.remove(socket);
  // A path outside /v2 is reported but still handled. mid(3) strips "/v2", so "/v2/auth/challenge"
  // is recorded and routed as "/auth/challenge".
  if (!path.startsWith(QLatin1String("/v2/"))) fault(QStringLiteral("Adres poza /v2: %1").arg(path));
  request.path = path.mid(3);
  request.atMs = clock_.elapsed();
  requests << request;

  const std::optional<Response> response = answer(requests.last());
  // With no response, the socket stays open and unanswered until the client gives up or the server
  // goes away.
  if (!response) {
    stalled_ << socket;
    return;
  }
  // Content-Type is sent only with a body, and every response closes the connection, so each
  // connection carries exactly one request. disconnectFromHost waits for the pending write to
  // finish before it closes.
  QByteArray raw = "HTTP/1.1 " + QByteArray::number(response->status) + ' ' + reasonPhrase(response->status) + "\r\n";
  if (!response->body.isEmpty()) raw += "Content-Type: " + response->contentType + "\r\n";
  for (const auto& [name, value] : response->headers) raw += name + ": " + value + "\r\n";
  raw += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\nConnection: close\r\n\r\n" + response->body;
  socket->write(raw);
  socket->disconnectFromHost();
}

// Routing order: stall, then throttle, then the error-format check, then the four auth endpoints
// and the auth status, which need no access token, then the access check, then the session
// endpoints. Anything else gets 404.
std::optional<KsefTestServer::Response> KsefTestServer::answer(const Seen& request) {
  const QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
  if (!stallOn.isEmpty() && line.startsWith(stallOn)) return std::nullopt;
  // Throttling counts every matching request together, up to throttleTimes in all, and then lets
  // them through; throttled_ is never reset here.
  if (!throttleOn.isEmpty() && line.startsWith(throttleOn) && throttled_ < throttleTimes) {
    ++throttled_;
    Response response = error(request, 429, 429, QStringLiteral("Too Many Requests"),
                              {QStringLiteral("Przekroczono limit żądań. Spróbuj ponownie po %1 sekundach.").arg(retryAfterSeconds)});
    response.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(retryAfterSeconds));
    return response;
  }
  // A missing problem-details header is reported but the request is still answered; error() then
  // picks the older body shape.
  if (request.headers.value("x-error-format") != "problem-details")
    fault(QStringLiteral("Bez X-Error-Format: %1").arg(line));

  static const QRegularExpression authStatus(QStringLiteral("^GET /auth/([^/]+)$"));
  static const QRegularExpression invoices(QStringLiteral("^POST /sessions/online/([^/]+)/invoices$"));
  static const QRegularExpression close(QStringLiteral("^POST /sessions/online/([^/]+)/close$"));
  static const QRegularExpression status(QStringLiteral("^GET /sessions/([^/]+)/invoices/([^/]+)$"));
  static const QRegularExpression upoPath(QStringLiteral("^GET /sessions/([^/]+)/invoices/([^/]+)/upo$"));
  QRegularExpressionMatch match;
  if (line == QLatin1String("GET /security/public-key-certificates")) return keys();
  if (line == QLatin1String("POST /auth/challenge")) return challenge();
  if (line == QLatin1String("POST /auth/ksef-token")) return ksefToken(request);
  if (line == QLatin1String("POST /auth/token/redeem")) return redeem(request);
  if ((match = authStatus.match(line)).hasMatch()) return authenticationStatus(request, match.captured(1));
  // Every route below this point needs a redeemed access token.
  if (!hasAccess(request))
    return Response{401, json({{"title", "Unauthorized"}, {"status", 401}, {"detail", "Wymagane jest uwierzytelnienie."},
                               {"timestamp", isoTime(QDateTime::currentDateTimeUtc())}}),
                    "application/problem+json"};
  if (line == QLatin1String("POST /sessions/online")) return openSession(request);
  if ((match = invoices.match(line)).hasMatch()) return sendInvoice(request, match.captured(1));
  if ((match = close.match(line)).hasMatch()) return closeSession(match.captured(1));
  if ((match = upoPath.match(line)).hasMatch()) return upo(match.captured(1), match.captured(2));
  if ((match = status.match(line)).hasMatch()) return invoiceStatus(match.captured(1), match.captured(2));
  return Response{404, {}};
}

// Error bodies come in three shapes. A 429 always gets a status object, whatever the headers.
// Other errors get the older exception list when the request lacks "X-Error-Format:
// problem-details", and a problem+json body with an errors array when it has it.
KsefTestServer::Response KsefTestServer::error(const Seen& request, int status, int code, const QString& description,
                                               const QStringList& details) {
  const QJsonArray detailList = QJsonArray::fromStringList(details);
  if (status == 429 || request.headers.value("x-error-format") != "problem-details") {
    if (status == 429)
      return {status, json({{"status", QJsonObject{{"code", 429}, {"description", description}, {"details", detailList}}}})};
    return {status, json({{"exception", QJsonObject{{"exceptionDetailList",
                                                     QJsonArray{QJsonObject{{"exceptionCode", code},
                                                                            {"exceptionDescription", description},
                                                                            {"details", detailList}}}},
                                                    {"timestamp", isoTime(QDateTime::currentDateTimeUtc())}}}})};
  }
  return {status,
          json({{"title", "Bad Request"},
                {"status", status},
                {"instance", request.path},
                {"detail", "Żądanie jest nieprawidłowe."},
                {"errors", QJsonArray{QJsonObject{{"code", code}, {"description", description}, {"details", detailList}}}},
                {"timestamp", isoTime(QDateTime::currentDateTimeUtc())},
                {"traceId", "0123456789abcdef"}}),
          "application/problem+json"};
}

// Builds date(8) '-' kind '-' 10 hex '-' 10 hex '-' 2 hex, which is 36 characters for a two-letter
// kind. The third group is the low 40 bits of a random value. The fourth is its top 24 bits
// shifted above the low 16 bits of the counter, and the last is the counter's low 8 bits. The
// counter keeps references distinct, and the whole string is uppercased.
QString KsefTestServer::reference(const char* kind) {
  // 36 characters, as the API's: date, kind, two runs of ten hex digits, two more.
  const quint64 random = QRandomGenerator::global()->generate64();
  const quint64 serial = ++counter_;
  return QStringLiteral("%1-%2-%3-%4-%5")
      .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), QLatin1String(kind))
      .arg(random & 0xFFFFFFFFFFull, 10, 16, QLatin1Char('0'))
      .arg(((random >> 40) << 16) | (serial & 0xFFFF), 10, 16, QLatin1Char('0'))
      .arg(serial & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Each entry lists the key's certificate, its id (a hash of the certificate), its public key id,
// the validity window and one usage.
KsefTestServer::Response KsefTestServer::keys() const {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const auto entry = [](const TestKey& key, const QDateTime& from, const QDateTime& to, const char* usage) {
    return QJsonObject{{"certificate", QString::fromLatin1(key.certificateDer.toBase64())},
                       {"certificateId", digestBase64(key.certificateDer)},
                       {"publicKeyId", key.publicKeyId},
                       {"validFrom", from.toString(Qt::ISODate)},
                       {"validTo", to.toString(Qt::ISODate)},
                       {"usage", QJsonArray{QLatin1String(usage)}}};
  };
  // Beside the keys in force: an expired one and one not yet valid, each with the other usage's
  // key, so a client that picks either fails to authenticate or to open a session.
  const QJsonArray list{entry(symmetricKey_, now.addYears(-2), now.addYears(-1), "KsefTokenEncryption"),
                        entry(tokenKey_, now.addDays(-1), now.addYears(1), "KsefTokenEncryption"),
                        entry(symmetricKey_, now.addDays(-1), now.addYears(1), "SymmetricKeyEncryption"),
                        entry(tokenKey_, now.addDays(30), now.addYears(2), "SymmetricKeyEncryption")};
  return {200, QJsonDocument(list).toJson(QJsonDocument::Compact)};
}

KsefTestServer::Response KsefTestServer::challenge() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString value = reference("CR");
  // The challenge is remembered with its issue time in milliseconds; ksefToken later requires that
  // exact time inside the encrypted token.
  challenges_.insert(value, now.toMSecsSinceEpoch());
  // Seven decimals of a second, as the API writes them.
  return {200, json({{"challenge", value},
                     {"timestamp", now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("4302+00:00")},
                     {"timestampMs", now.toMSecsSinceEpoch()},
                     {"clientIp", "127.0.0.1"}})};
}

// Checks run in order: a known challenge, then the current token key. The token is then decrypted
// as "token|timestampMs". A wrong token, time or NIP does not fail this call: it still answers
// 202, and the verdict shows up only in the status polls. When every check passes, the verdict
// keeps its initial value, which redeem must find to be 200.
KsefTestServer::Response KsefTestServer::ksefToken(const Seen& request) {
  const QJsonObject body = parseObject(request.body);
  const QString challengeValue = body.value("challenge").toString();
  if (!challenges_.contains(challengeValue))
    return error(request, 400, 21111, QStringLiteral("Nieprawidłowe wyzwanie autoryzacyjne."));
  const QString keyId = body.value("publicKeyId").toString();
  if (keyId != tokenKey_.publicKeyId) {
    if (!retiredKeyIds_.contains(keyId)) fault(QStringLiteral("Token zaszyfrowany kluczem spoza listy: %1").arg(keyId));
    return error(request, 400, 21470, QStringLiteral("Przesłany identyfikator klucza jest nieznany lub wskazuje na wycofany klucz."),
                 {QStringLiteral("Klucz o identyfikatorze %1 nie jest wspierany.").arg(keyId)});
  }
  const QJsonObject context = body.value("contextIdentifier").toObject();
  if (context.value("type").toString() != QLatin1String("Nip")) fault(QStringLiteral("Kontekst nie jest typu Nip"));

  Authentication authentication;
  authentication.authenticationToken = QStringLiteral("auth.") + reference("AT");
  const std::optional<QByteArray> plain =
      rsaOaepDecrypt(tokenKey_, QByteArray::fromBase64(body.value("encryptedToken").toString().toLatin1()));
  // lastIndexOf splits at the final bar, so the token itself may contain '|'. Example: "abc|1234"
  // gives token "abc" and time 1234; a result without a bar, or a failed decryption, counts as a
  // wrong token.
  const qsizetype bar = plain ? plain->lastIndexOf('|') : -1;
  if (bar < 0) {
    authentication.verdict = 450;
    authentication.details << QStringLiteral("Nieprawidłowy token");
  } else if (QString::fromUtf8(plain->left(bar)) != token_) {
    authentication.verdict = 450;
    authentication.details << QStringLiteral("Nieprawidłowy token");
    if (echoTokenInErrors) authentication.details << QStringLiteral("Otrzymano: %1").arg(QString::fromUtf8(plain->left(bar)));
  } else if (plain->mid(bar + 1).toLongLong() != challenges_.value(challengeValue)) {
    authentication.verdict = 450;
    authentication.details << QStringLiteral("Nieprawidłowy czas tokena");
  } else if (context.value("value").toString() != nip_) {
    authentication.verdict = 415;
    authentication.details << QStringLiteral("Brak przypisanych uprawnień");
  }
  // The challenge is removed whatever the verdict, so a retry must ask for a new one.
  challenges_.remove(challengeValue);  // a challenge serves once
  const QString referenceNumber = reference("AU");
  authentications_.insert(referenceNumber, authentication);
  return {202, json({{"referenceNumber", referenceNumber},
                     {"authenticationToken", QJsonObject{{"token", authentication.authenticationToken},
                                                         {"validUntil", isoTime(QDateTime::currentDateTimeUtc().addSecs(600))}}}})};
}

// The bearer token must be the one issued for this reference. Every call counts a poll, and the
// first authPendingPolls polls report code 100. Example: with authPendingPolls 2, polls 0 and 1
// answer 100 and the third gives the final verdict.
KsefTestServer::Response KsefTestServer::authenticationStatus(const Seen& request, const QString& referenceNumber) {
  const auto found = authentications_.find(referenceNumber);
  if (found == authentications_.end() ||
      request.headers.value("authorization") != "Bearer " + found->authenticationToken.toUtf8())
    return {401, json({{"title", "Unauthorized"}, {"status", 401}, {"detail", "Wymagane jest uwierzytelnienie."}}),
            "application/problem+json"};
  QJsonObject status;
  if (found->polls++ < authPendingPolls) {
    status = {{"code", 100}, {"description", "Uwierzytelnianie w toku"}};
  } else if (found->verdict == 200) {
    status = {{"code", 200}, {"description", "Uwierzytelnianie zakończone sukcesem"}};
  } else {
    status = {{"code", found->verdict},
              {"description", found->verdict == 450
                                  ? "Uwierzytelnianie zakończone niepowodzeniem z powodu błędnego tokenu"
                                  : "Uwierzytelnianie zakończone niepowodzeniem"},
              {"details", QJsonArray::fromStringList(found->details)}};
  }
  return {200, json({{"startDate", isoTime(QDateTime::currentDateTimeUtc())},
                     {"authenticationMethod", "Token"},
                     {"authenticationMethodInfo", QJsonObject{{"category", "Token"}, {"code", "token"}, {"displayName", "Token KSeF"}}},
                     {"status", status}})};
}

// The authentication is found by its bearer token. Redeem is refused if it was redeemed before, if
// its verdict is not 200, or if the client has not yet polled past the pending phase; with
// authPendingPolls 2, at least three status polls are needed. Each success adds a new access
// token.
KsefTestServer::Response KsefTestServer::redeem(const Seen& request) {
  for (Authentication& authentication : authentications_) {
    if (request.headers.value("authorization") != "Bearer " + authentication.authenticationToken.toUtf8()) continue;
    if (authentication.redeemed || authentication.verdict != 200 || authentication.polls <= authPendingPolls)
      return error(request, 400, 21301, QStringLiteral("Brak autoryzacji."),
                   {QStringLiteral("Status uwierzytelniania nie pozwala na pobranie tokenów.")});
    authentication.redeemed = true;
    ++redeemedTokens;
    const auto jwt = [this](const char* type) {
      // The tokens are JWT-shaped, with base64url header and claims and a fixed last part; the
      // server checks them only by exact match against accessTokens_.
      const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
      const QByteArray claims = json({{"token-type", QLatin1String(type)},
                                      {"context-identifier-type", "Nip"},
                                      {"context-identifier-value", nip_},
                                      {"jti", reference("JT")}})
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
      return QString::fromLatin1(header + '.' + claims + ".c2lnbmF0dXJl");
    };
    const QString access = jwt("ContextToken");
    accessTokens_ << access;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {200, json({{"accessToken", QJsonObject{{"token", access}, {"validUntil", isoTime(now.addSecs(900))}}},
                       {"refreshToken", QJsonObject{{"token", jwt("RefreshToken")}, {"validUntil", isoTime(now.addDays(7))}}}})};
  }
  return {401, json({{"title", "Unauthorized"}, {"status", 401}, {"detail", "Wymagane jest uwierzytelnienie."}}),
          "application/problem+json"};
}

bool KsefTestServer::hasAccess(const Seen& request) const {
  const QByteArray header = request.headers.value("authorization");
  // Seven characters skip the "Bearer " prefix; the rest must equal a token issued by redeem and
  // not yet revoked.
  return header.startsWith("Bearer ") && accessTokens_.contains(QString::fromUtf8(header.mid(7)));
}

// The form code must be exactly FA (3) / 1-0E / FA, and the key id must be the current session
// key. The RSA-decrypted AES key must be 32 bytes and the IV 16. The session is stored open with
// no invoices and answered with 201.
KsefTestServer::Response KsefTestServer::openSession(const Seen& request) {
  const QJsonObject body = parseObject(request.body);
  const QJsonObject form = body.value("formCode").toObject();
  if (form.value("systemCode").toString() != QLatin1String("FA (3)") || form.value("schemaVersion").toString() != QLatin1String("1-0E") ||
      form.value("value").toString() != QLatin1String("FA"))
    return error(request, 400, 21405, QStringLiteral("Błąd walidacji danych wejściowych."),
                 {QStringLiteral("Wskazany kod formularza nie jest wspierany.")});
  const QJsonObject encryption = body.value("encryption").toObject();
  const QString keyId = encryption.value("publicKeyId").toString();
  if (keyId != symmetricKey_.publicKeyId) {
    if (!retiredKeyIds_.contains(keyId)) fault(QStringLiteral("Klucz sesji zaszyfrowany kluczem spoza listy: %1").arg(keyId));
    return error(request, 400, 21470, QStringLiteral("Przesłany identyfikator klucza jest nieznany lub wskazuje na wycofany klucz."),
                 {QStringLiteral("Klucz o identyfikatorze %1 nie jest wspierany.").arg(keyId)});
  }
  const std::optional<QByteArray> key =
      rsaOaepDecrypt(symmetricKey_, QByteArray::fromBase64(encryption.value("encryptedSymmetricKey").toString().toLatin1()));
  const QByteArray iv = QByteArray::fromBase64(encryption.value("initializationVector").toString().toLatin1());
  if (!key || key->size() != 32 || iv.size() != 16)
    return error(request, 400, 21405, QStringLiteral("Błąd walidacji danych wejściowych."),
                 {QStringLiteral("Nie można odczytać klucza symetrycznego.")});
  const QString referenceNumber = reference("SO");
  sessions_.insert(referenceNumber, Session{*key, iv, false, {}});
  return {201, json({{"referenceNumber", referenceNumber}, {"validUntil", isoTime(QDateTime::currentDateTimeUtc().addSecs(12 * 3600))}})};
}

// Checks run in order: the session exists and is open, then the ciphertext's size and hash. A
// decryption failure is not an error here: the invoice is stored with refusal 435, shown when its
// status is polled. Plaintext size or hash mismatches return 400 at once. Content problems give
// 430, and otherwise any preset `refusal` applies.
KsefTestServer::Response KsefTestServer::sendInvoice(const Seen& request, const QString& sessionReference) {
  const auto session = sessions_.find(sessionReference);
  if (session == sessions_.end())
    return error(request, 400, 21173, QStringLiteral("Brak sesji o wskazanym numerze referencyjnym."));
  if (session->closed)
    return error(request, 400, 21180, QStringLiteral("Status sesji nie pozwala na wykonanie operacji."));
  const QJsonObject body = parseObject(request.body);
  const QByteArray encrypted = QByteArray::fromBase64(body.value("encryptedInvoiceContent").toString().toLatin1());
  if (body.value("encryptedInvoiceSize").toInteger() != encrypted.size())
    return error(request, 400, 21402, QStringLiteral("Nieprawidłowy rozmiar pliku."));
  if (body.value("encryptedInvoiceHash").toString() != digestBase64(encrypted))
    return error(request, 400, 21403, QStringLiteral("Nieprawidłowy skrót pliku."));

  Invoice invoice;
  invoice.reference = reference("EE");
  const std::optional<QByteArray> xml = aes256CbcDecrypt(encrypted, session->key, session->iv);
  if (!xml) {
    invoice.refusal = Refusal{435, QStringLiteral("Błąd odszyfrowania pliku"), {}, {}};
  } else {
    // The plaintext is kept before its size and hash are checked, so tests can inspect it even
    // when the request is then rejected.
    lastInvoiceXml = *xml;
    if (body.value("invoiceSize").toInteger() != xml->size())
      return error(request, 400, 21402, QStringLiteral("Nieprawidłowy rozmiar pliku."));
    invoice.hash = digestBase64(*xml);
    if (body.value("invoiceHash").toString() != invoice.hash)
      return error(request, 400, 21403, QStringLiteral("Nieprawidłowy skrót pliku."));
    const QStringList problems = invoiceProblems(*xml);
    if (!problems.isEmpty())
      invoice.refusal = Refusal{430, QStringLiteral("Błąd weryfikacji pliku faktury"), problems, {}};
    else if (refusal)
      invoice.refusal = refusal;
  }
  session->invoices.insert(invoice.reference, invoice);
  return {202, json({{"referenceNumber", invoice.reference}})};
}

// invoicingDate is fixed at the first poll. Pending answers come first, with code 100 on the first
// poll and 150 after it. Example: with invoicePendingPolls 2, poll one gives 100, poll two 150,
// and poll three the final answer. holdInvoices keeps an invoice pending while its poll count
// still grows.
KsefTestServer::Response KsefTestServer::invoiceStatus(const QString& sessionReference, const QString& invoiceReference) {
  const auto session = sessions_.find(sessionReference);
  if (session == sessions_.end() || !session->invoices.contains(invoiceReference))
    return {404, {}};
  Invoice& invoice = session->invoices[invoiceReference];
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (invoice.invoicingDate.isEmpty()) invoice.invoicingDate = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("1234+00:00");
  QJsonObject answer{{"ordinalNumber", 1}, {"referenceNumber", invoice.reference}, {"invoicingDate", invoice.invoicingDate},
                     {"invoiceHash", invoice.hash}};
  if (holdInvoices || invoice.polls++ < invoicePendingPolls) {
    answer.insert("status", QJsonObject{{"code", invoice.polls <= 1 ? 100 : 150},
                                        {"description", invoice.polls <= 1 ? "Faktura przyjęta do dalszego przetwarzania" : "Trwa przetwarzanie"}});
    return {200, json(answer)};
  }
  // A refused invoice gets its code, description and details, plus an extensions object only when
  // it has any; it never gets a KSeF number, so its UPO stays 404.
  if (invoice.refusal) {
    QJsonObject extensions;
    for (auto it = invoice.refusal->extensions.begin(); it != invoice.refusal->extensions.end(); ++it)
      extensions.insert(it.key(), it.value());
    QJsonObject status{{"code", invoice.refusal->code},
                       {"description", invoice.refusal->description},
                       {"details", QJsonArray::fromStringList(invoice.refusal->details)}};
    if (!extensions.isEmpty()) status.insert("extensions", extensions);
    answer.insert("status", status);
    return {200, json(answer)};
  }
  // The number is assigned once and stays the same on later polls: NIP-yyyyMMdd-12 uppercase hex
  // digits, then '-' and the CRC-8 of all that text as two hex digits.
  if (invoice.ksefNumber.isEmpty()) {
    const QByteArray data = QStringLiteral("%1-%2-%3")
                                .arg(nip_, now.toString(QStringLiteral("yyyyMMdd")),
                                     QStringLiteral("%1").arg(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 12, 16, QLatin1Char('0')).toUpper())
                                .toLatin1();
    invoice.ksefNumber = QString::fromLatin1(data) + QStringLiteral("-%1").arg(crc8(data), 2, 16, QLatin1Char('0')).toUpper();
    invoice.acquisitionDate = isoTime(now);
  }
  answer.insert("ksefNumber", invoice.ksefNumber);
  answer.insert("acquisitionDate", invoice.acquisitionDate);
  answer.insert("upoDownloadUrl", baseUrl() + QStringLiteral("/upo-link/") + invoice.reference);
  answer.insert("status", QJsonObject{{"code", 200}, {"description", "Sukces"}});
  return {200, json(answer)};
}

KsefTestServer::Response KsefTestServer::closeSession(const QString& sessionReference) {
  const auto session = sessions_.find(sessionReference);
  if (session == sessions_.end()) return {404, {}};
  // Closing twice is harmless. A closed session refuses new invoices with 21180 but still answers
  // status and UPO requests.
  session->closed = true;
  return {204, {}};
}

// The UPO exists only after a successful final status poll has assigned the KSeF number; before
// that, and for unknown references, the answer is 404.
KsefTestServer::Response KsefTestServer::upo(const QString& sessionReference, const QString& invoiceReference) {
  const auto session = sessions_.find(sessionReference);
  if (session == sessions_.end() || !session->invoices.contains(invoiceReference) ||
      session->invoices[invoiceReference].ksefNumber.isEmpty())
    return {404, {}};
  const Invoice& invoice = session->invoices[invoiceReference];
  const QByteArray document =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">"
          "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów - serwer testowy</NazwaPodmiotuPrzyjmujacego>"
          "<NumerReferencyjnySesji>%1</NumerReferencyjnySesji>"
          "<Uwierzytelnienie><IdKontekstu><Nip>%2</Nip></IdKontekstu></Uwierzytelnienie>"
          "<KodFormularza>FA (3)</KodFormularza>"
          "<Dokument><NipSprzedawcy>%2</NipSprzedawcy><NumerKSeFDokumentu>%3</NumerKSeFDokumentu>"
          "<DataNadaniaNumeruKSeF>%4</DataNadaniaNumeruKSeF><SkrotDokumentu>%5</SkrotDokumentu>"
          "<TrybWysylki>Online</TrybWysylki></Dokument></Potwierdzenie>\n")
          .arg(sessionReference, nip_, invoice.ksefNumber, invoice.acquisitionDate, invoice.hash)
          .toUtf8();
  // x-ms-meta-hash carries the Base64 SHA-256 of the exact UPO bytes sent.
  return {200, document, "application/xml", {qMakePair(QByteArray("x-ms-meta-hash"), digest(document).toBase64())}};
}

// The document passes invoiceProblems: its root is Faktura in kFa3Namespace and its form code is
// FA (3). Only the seller's NIP is filled in, and all other values are fixed.
QByteArray sampleInvoiceXml(const QString& sellerNip) {
  return QString::fromUtf8(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Faktura xmlns="http://crd.gov.pl/wzor/2025/06/25/13775/">
  <Naglowek>
    <KodFormularza kodSystemowy="FA (3)" wersjaSchemy="1-0E">FA</KodFormularza>
    <WariantFormularza>3</WariantFormularza>
    <DataWytworzeniaFa>2026-02-02T10:00:00Z</DataWytworzeniaFa>
    <SystemInfo>Tallyrook</SystemInfo>
  </Naglowek>
  <Podmiot1>
    <DaneIdentyfikacyjne><NIP>%1</NIP><Nazwa>Jan Kowalski</Nazwa></DaneIdentyfikacyjne>
    <Adres><KodKraju>PL</KodKraju><AdresL1>ul. Polna 1, 00-001 Warszawa</AdresL1></Adres>
  </Podmiot1>
  <Podmiot2>
    <DaneIdentyfikacyjne><NIP>7740001454</NIP><Nazwa>Nabywca sp. z o.o.</Nazwa></DaneIdentyfikacyjne>
    <Adres><KodKraju>PL</KodKraju><AdresL1>ul. Długa 2, 00-002 Warszawa</AdresL1></Adres>
    <JST>2</JST>
    <GV>2</GV>
  </Podmiot2>
  <Fa>
    <KodWaluty>PLN</KodWaluty>
    <P_1>2026-02-02</P_1>
    <P_2>FV/1/2026</P_2>
    <P_6>2026-02-02</P_6>
    <P_13_7>100.00</P_13_7>
    <P_15>100.00</P_15>
    <Adnotacje>
      <P_16>2</P_16><P_17>2</P_17><P_18>2</P_18><P_18A>2</P_18A>
      <Zwolnienie><P_19>1</P_19><P_19A>Art. 113 ust. 1 ustawy o VAT</P_19A></Zwolnienie>
      <NoweSrodkiTransportu><P_22N>1</P_22N></NoweSrodkiTransportu>
      <P_23>2</P_23>
      <PMarzy><P_PMarzyN>1</P_PMarzyN></PMarzy>
    </Adnotacje>
    <RodzajFaktury>VAT</RodzajFaktury>
    <FaWiersz>
      <NrWierszaFa>1</NrWierszaFa>
      <P_7>Usługa</P_7>
      <P_8A>szt.</P_8A>
      <P_8B>1</P_8B>
      <P_9A>100.00</P_9A>
      <P_11>100.00</P_11>
      <P_12>zw</P_12>
    </FaWiersz>
  </Fa>
</Faktura>
)xml")
      .arg(sellerNip)
      .toUtf8();
}
