#include "update/update_feed.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>
#include <optional>

#include "base/errors.h"
#include "buildinfo.h"

namespace {
QString g_downloadAddress;
std::optional<QString> g_feedUrl;
QString g_runningVersion;
int g_timeoutMs = 0;

constexpr int kDefaultTimeoutMs = 5000;
// The feed needs three levels; anything much deeper is not a feed, and the DOM builder slows down
// with the square of the depth, so such a body is not handed to it.
constexpr int kMaxFeedDepth = 32;

// What the stream reader saw of one element, in document order.
struct ElementInfo {
  QString name;
  QStringList attributeValues;  // in the order they stand in the document
  qsizetype descendants = 0;    // elements inside it, at any depth
};

// QDomDocument keeps attributes in a hash, so their positions in the document are lost there; the
// stream reader gives them in order. Also checks well-formedness and depth before the DOM is built.
// Returns nothing when the body is nested too deeply to be a feed.
std::optional<QList<ElementInfo>> scanElements(const QByteArray& body) {
  QList<ElementInfo> elements;
  QList<qsizetype> open;
  QXmlStreamReader reader(body);
  reader.setNamespaceProcessing(false);
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        if (open.size() >= kMaxFeedDepth) return std::nullopt;
        ElementInfo info;
        info.name = reader.qualifiedName().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) info.attributeValues << attribute.value().toString();
        elements << std::move(info);
        open << elements.size() - 1;
        break;
      }
      case QXmlStreamReader::EndElement: {
        const qsizetype index = open.takeLast();
        elements[index].descendants = elements.size() - index - 1;
        break;
      }
      default: break;
    }
  }
  if (reader.hasError())
    throw AppError(QStringLiteral("Plik aktualizacji nie jest poprawnym dokumentem XML: %1 (wiersz %2, kolumna %3)")
                       .arg(reader.errorString())
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber()));
  return elements;
}

// What the stream reader saw of the element at this document-order index, when both readers agree
// on which element that is.
const ElementInfo* infoFor(const QList<ElementInfo>& elements, qsizetype index, const QDomElement& element) {
  if (index < 0 || index >= elements.size()) return nullptr;
  const ElementInfo& info = elements[index];
  return info.name == element.tagName() ? &info : nullptr;
}

// The entry's text: its text and CDATA children, with comments and nested elements left out.
std::optional<QString> entryText(const QDomElement& entry) {
  std::optional<QString> text;
  for (QDomNode child = entry.firstChild(); !child.isNull(); child = child.nextSibling()) {
    if (child.isText() || child.isCDATASection()) text = text.value_or(QString()) + child.nodeValue();
  }
  return text;
}

QStringList versionFields(const QString& version) {
  if (!isVersionText(version)) throw AppError(QStringLiteral("„%1” nie jest numerem wersji.").arg(version));
  return version.split(QLatin1Char('.'));
}
}  // namespace

bool isVersionText(const QString& version) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}")));
  return pattern.match(version).hasMatch();
}

bool IsNewerVersion(const QString& feedVersion, const QString& runningVersion) {
  const QStringList running = versionFields(runningVersion);
  const QStringList feed = versionFields(feedVersion);
  for (int i = 0; i < 4; ++i) {
    const qint64 mine = running[i].toLongLong();
    const qint64 theirs = feed[i].toLongLong();
    if (theirs != mine) return theirs > mine;
  }
  return false;
}

bool IsNewerVersion(const QString& feedVersion) {
  return IsNewerVersion(feedVersion, runningVersion());
}

UpdateFeed parseUpdateFeed(const QByteArray& body, const QString& applicationNumber, const QString& platformName) {
  UpdateFeed feed;
  const std::optional<QList<ElementInfo>> elements = scanElements(body);
  if (!elements) return feed;

  QDomDocument document;
  QString error;
  int line = 0;
  int column = 0;
  if (!document.setContent(body, &error, &line, &column))
    throw AppError(QStringLiteral("Plik aktualizacji nie jest poprawnym dokumentem XML: %1 (wiersz %2, kolumna %3)")
                       .arg(error)
                       .arg(line)
                       .arg(column));

  // Element indexes follow document order, so the next sibling's index skips the elements inside.
  qsizetype applicationIndex = 1;
  for (QDomNode application = document.documentElement().firstChild(); !application.isNull();
       application = application.nextSibling()) {
    if (!application.isElement()) continue;
    const ElementInfo* applicationInfo = infoFor(*elements, applicationIndex, application.toElement());
    if (!applicationInfo) return feed;
    qsizetype platformIndex = applicationIndex + 1;
    applicationIndex += 1 + applicationInfo->descendants;
    if (applicationInfo->attributeValues.isEmpty() || applicationInfo->attributeValues[0] != applicationNumber)
      continue;

    for (QDomNode platform = application.firstChild(); !platform.isNull(); platform = platform.nextSibling()) {
      if (!platform.isElement()) continue;
      const ElementInfo* platformInfo = infoFor(*elements, platformIndex, platform.toElement());
      if (!platformInfo) return feed;
      platformIndex += 1 + platformInfo->descendants;
      const QStringList& values = platformInfo->attributeValues;
      if (values.size() < 3 || values[0] != platformName || !isVersionText(values[2])) continue;
      if (const std::optional<QString> notes = entryText(platform.toElement())) feed.releaseNotes = *notes;
      feed.downloadAddress = values[1];
      feed.version = values[2];
    }
  }
  return feed;
}

UpdateFeed ReadUpdateFeed(const QString& applicationNumber, const QString& platformName) {
  const QString address = feedUrl();
  if (address.isEmpty()) return {};

  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(address)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(feedTimeoutMs());
  QNetworkReply* reply = manager.get(request);  // owned by the manager

  bool tooLarge = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Stop as soon as the body is known to be too large, so it is never held in memory; the buffered
  // size also catches a compressed body that grows when unpacked.
  const auto checkSize = [&](qint64 received, qint64 total) {
    if (received > kMaxFeedBytes || total > kMaxFeedBytes || reply->bytesAvailable() > kMaxFeedBytes) {
      tooLarge = true;
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, checkSize);
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { checkSize(0, -1); });
  // The transfer time-out restarts with every byte; this bounds the whole request.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline.start(feedTimeoutMs());
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int code = status.isValid() ? status.toInt() : 0;
  if (tooLarge || reply->error() != QNetworkReply::NoError || code < 100 || code > 299) return {};
  const QByteArray body = reply->read(kMaxFeedBytes + 1);
  if (body.size() > kMaxFeedBytes) return {};

  UpdateFeed feed = parseUpdateFeed(body, applicationNumber, platformName);
  g_downloadAddress = feed.downloadAddress;
  return feed;
}

QString downloadAddress() {
  return g_downloadAddress;
}
void setDownloadAddress(const QString& address) {
  g_downloadAddress = address;
}

QString feedUrl() {
  return g_feedUrl ? *g_feedUrl : QString::fromUtf8(buildinfo::kFeedUrl);
}
void setFeedUrl(const QString& url) {
  g_feedUrl = url;
}

QString runningVersion() {
  return g_runningVersion.isEmpty() ? QString::fromLatin1(buildinfo::kVersion) : g_runningVersion;
}
void setRunningVersion(const QString& version) {
  g_runningVersion = version;
}

int feedTimeoutMs() {
  return g_timeoutMs > 0 ? g_timeoutMs : kDefaultTimeoutMs;
}
void setFeedTimeoutMs(int milliseconds) {
  g_timeoutMs = milliseconds;
}
