#include "sale/register/sales_register.h"

#include <QDir>
#include <algorithm>

#include "base/app_paths.h"
#include "base/csv_text.h"
#include "base/file_write.h"
#include "base/memo_text.h"
#include "base/money.h"
#include "sale/documents/amount_words.h"
#include "sale/limits/income_limits.h"
#include "store/settings_store.h"

namespace ledger {
namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The column captions every page opens with; the template sets the columns' widths.
const QString kColumnCaptions = QStringLiteral(
    "<table class=\"register columns\"><tr><th>Lp.</th><th>Data sprzedaży</th><th>Nazwa towaru lub usługi</th>"
    "<th>Ilość</th><th>J.m.</th><th>Cena jedn. [zł]</th><th>Wartość [zł]</th>"
    "<th>Narastająco od początku okresu [zł]</th></tr></table>");

// The shipped template's measures in the CSS pixels the converter lays an A4 page out in (its
// printable area, inside 15 mm margins, is 884 × 1312 of them), for estimating where pages break.
namespace layout {
constexpr double kPageWidth = 884;
constexpr double kPageHeight = 1312;
constexpr double kFontSize = 9.5 * 4 / 3;  // 9.5pt
constexpr double kLine = 16;               // the body's line height
constexpr double kCell = 3 + 3 + 1;        // a cell's padding above and below, and one border
constexpr double kTable = 1;               // a table's closing border
constexpr double kPageHead = 14 + 4;       // "strona N z M" and its margin
constexpr double kCaptions = 3 * kLine + kCell + kTable;  // the longest caption takes three lines
// The title, the subtitle, and the seller's and the period's boxes without their lines.
constexpr double kFirstPageTop = (28 + 2) + (kLine + 14) + (4 + kLine + 4) + (4 + 10);
// The totals' box without the words, the limits' box without its lines, and the signature.
constexpr double kClosing = (12 + 1 + 6 + kLine + 6 + 6 + 1 + 12) + (4 + kLine + 4 + 4 + 10) + (70 + kLine + 1);
// The text widths of the columns that wrap: the product (37 %), the unit (6 %), the seller's box
// (55 %), the period's box (40 %) and the totals' words, each without its padding and border.
constexpr double kProductWidth = 0.37 * kPageWidth - 9;
constexpr double kUnitWidth = 0.06 * kPageWidth - 9;
constexpr double kSellerWidth = 0.55 * kPageWidth - 12;
constexpr double kPeriodWidth = 0.40 * kPageWidth - 12;
constexpr double kWordsWidth = kPageWidth - 2 - 12 - 70;
// Glyph rounding and kerning never make a line more than this much longer than its advances add.
constexpr double kWidthSpare = 0.94;

// Liberation Sans (Arial's measures) advances of ' ' to '~', in 1/2048 of the font size.
constexpr short kAdvances[] = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139,
    2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  569,  569,  961,  1139,
    682,  1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139,
    1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};

double advance(QChar c) {
  char16_t u = c.unicode();
  // Letters with marks are as wide as their base letters; ł and Ł as l and L.
  if (u == u'ł') u = u'l';
  if (u == u'Ł') u = u'L';
  if (u > 126) {
    const QString base = c.decomposition();
    if (!base.isEmpty()) u = base.front().unicode();
  }
  // Anything else counts as wide as a whole em, so it never lays out longer than estimated.
  const int units = u >= 32 && u <= 126 ? kAdvances[u - 32] : 2048;
  return units * kFontSize / 2048;
}

// The lines a text takes in a box of that width, wrapped between words as the converter wraps
// them, a word too long for a line broken anywhere.
int lineCount(const QString& text, double width) {
  width *= kWidthSpare;
  const double space = advance(QLatin1Char(' '));
  int lines = 0;
  for (const QString& paragraph : memo::lines(text)) {
    ++lines;
    double x = 0;  // where the line's next word starts
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      double w = 0;
      for (const QChar c : word) w += advance(c);
      if (x > 0 && x + w > width) {
        ++lines;
        x = 0;
      }
      if (w <= width) {
        x += w + space;
        continue;
      }
      // Broken wherever it reaches the end of a line.
      for (const QChar c : word) {
        const double a = advance(c);
        if (x > 0 && x + a > width) {
          ++lines;
          x = 0;
        }
        x += a;
      }
      x += space;
    }
  }
  return std::max(lines, 1);
}

double saleRowHeight(const store::RegisterSale& s) {
  return std::max(lineCount(s.product, kProductWidth), lineCount(s.unit, kUnitWidth)) * kLine + kCell;
}
}  // namespace layout

}  // namespace

QDate Period::first() const {
  switch (kind) {
    case Kind::Month: return QDate(year, part, 1);
    case Kind::Quarter: return QDate(year, 3 * part - 2, 1);
    case Kind::Year: break;
  }
  return QDate(year, 1, 1);
}

QDate Period::last() const {
  switch (kind) {
    case Kind::Month: return first().addMonths(1).addDays(-1);
    case Kind::Quarter: return first().addMonths(3).addDays(-1);
    case Kind::Year: break;
  }
  return QDate(year, 12, 31);
}

QString Period::fileLabel() const {
  switch (kind) {
    case Kind::Month: return QStringLiteral("%1_%2").arg(year).arg(part, 2, 10, QLatin1Char('0'));
    case Kind::Quarter: return QStringLiteral("%1_Q%2").arg(year).arg(part);
    case Kind::Year: break;
  }
  return QString::number(year);
}

QString Period::text() const {
  QString name;
  switch (kind) {
    case Kind::Month: name = monthName(part); break;
    case Kind::Quarter: name = quarterName(part); break;
    case Kind::Year: name = QStringLiteral("rok"); break;
  }
  return QStringLiteral("%1 %2 (%3 – %4)")
      .arg(name)
      .arg(year)
      .arg(first().toString(kDateFormat), last().toString(kDateFormat));
}

Period quarterOf(const QDate& day) {
  return {Kind::Quarter, day.year(), (day.month() - 1) / 3 + 1};
}

QString monthName(int month) {
  static const QStringList names = {
      QStringLiteral("styczeń"),     QStringLiteral("luty"),     QStringLiteral("marzec"),
      QStringLiteral("kwiecień"),    QStringLiteral("maj"),      QStringLiteral("czerwiec"),
      QStringLiteral("lipiec"),      QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
      QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};
  return names.value(month - 1);
}

QString quarterName(int quarter) {
  static const QStringList numerals = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                       QStringLiteral("IV")};
  return numerals.value(quarter - 1) + QStringLiteral(" kwartał");
}

std::vector<Day> daySums(const std::vector<store::RegisterSale>& sales) {
  std::vector<Day> days;
  money::GroszSum running = 0;
  for (size_t i = 0; i < sales.size(); ++i) {
    // By calendar day, so a date stored at another second than midnight still joins its day.
    const QDate date = enc::secondsToDate(sales[i].date);
    if (days.empty() || days.back().date != date) days.push_back({date, i, 0, running});
    Day& day = days.back();
    day.lastRow = i;
    day.sum += sales[i].totalGrosz;
    running += sales[i].totalGrosz;
    day.runningTotal = running;
  }
  return days;
}

Register readRegister(const Period& period) {
  Register reg;
  reg.period = period;
  reg.sales = store::salesBetween(enc::dateToSeconds(period.first()),
                                  enc::dateToSeconds(period.last()) + enc::kSecondsPerDay - 1);
  reg.days = daySums(reg.sales);
  return reg;
}

namespace {

const QString kNoSales = QStringLiteral(
    "<table class=\"register\"><tr class=\"empty\"><td colspan=\"8\">Brak sprzedaży w tym okresie.</td></tr>"
    "</table>");

// The rows of the sales first to end - 1 as day tables: a table of its own for each day, and one
// for each part of a day a page break cuts; a day's last sale is followed by its sums.
void appendDayTables(QString& rows, const Register& reg, size_t first, size_t end) {
  // The day of the first sale: the first whose last sale is not before it.
  auto day = std::lower_bound(reg.days.begin(), reg.days.end(), first,
                              [](const Day& d, size_t row) { return d.lastRow < row; });
  QString dateText;  // made once per day, not per row
  for (size_t i = first; i < end; ++i) {
    // A table for each day: the converter keeps a row whole on a page, the table's borders too.
    if (dateText.isEmpty()) {
      dateText = day->date.toString(kDateFormat);
      rows += QStringLiteral("<table class=\"register\">");
    }
    const store::RegisterSale& s = reg.sales[i];
    rows += QStringLiteral("<tr><td>") + QString::number(i + 1) + QStringLiteral("</td><td>") + dateText +
            QStringLiteral("</td><td>") + htmlText(s.product) + QStringLiteral("</td><td>") +
            money::fixedText(s.quantity, money::kThousandthsDecimals) + QStringLiteral("</td><td>") + htmlText(s.unit) +
            QStringLiteral("</td><td>") + money::fixedText(s.amount, money::kGroszDecimals) +
            QStringLiteral("</td><td>") + money::fixedText(s.totalGrosz, money::kGroszDecimals) +
            QStringLiteral("</td><td></td></tr>");
    if (day->lastRow == i) {
      rows += QStringLiteral("<tr class=\"sum\"><td colspan=\"6\">Razem ") + dateText + QStringLiteral("</td><td>") +
              money::fixedText(day->sum, money::kGroszDecimals) + QStringLiteral("</td><td>") +
              money::fixedText(day->runningTotal, money::kGroszDecimals) + QStringLiteral("</td></tr></table>");
      dateText.clear();
      ++day;
    } else if (i + 1 == end) {
      rows += QStringLiteral("</table>");
    }
  }
}

}  // namespace

QString registerRows(const Register& reg) {
  if (reg.sales.empty()) return kNoSales;
  QString rows;
  rows.reserve(static_cast<qsizetype>(reg.sales.size()) * 200);
  appendDayTables(rows, reg, 0, reg.sales.size());
  return rows;
}

QString limitInfo(const Period& period) {
  const QDate first = period.first(), last = period.last();
  QStringList lines;
  // Every limit period begun by the register's last day; those that overlap it count whole.
  for (const limits::PeriodIncome& p : limits::incomeByPeriod(last))
    if (p.first <= last && first <= p.last) lines << htmlText(limits::periodText(p));
  if (lines.isEmpty()) return QStringLiteral("Brak limitu przychodu dla tego okresu.");
  return lines.join(QStringLiteral("<br />"));
}

QString zlotyWords(money::GroszSum grosz) {
  // The words never hold "PLN"; only the currency between them and the grosz does.
  QString words = amountInWords(grosz);
  const qsizetype at = words.lastIndexOf(QStringLiteral(" PLN "));
  if (at >= 0) words.replace(at, 5, QStringLiteral(" zł "));
  return words;
}

RegisterTexts registerTexts(const Register& reg) {
  return {ReadSetting(QStringLiteral("Seller")), zlotyWords(reg.total()), limitInfo(reg.period)};
}

std::vector<size_t> pageStarts(const Register& reg, const RegisterTexts& texts, double fill) {
  using namespace layout;
  const double page = kPageHeight * std::min(fill, 1.0);
  const double top = kPageHead + kCaptions;
  const int headerLines =
      std::max(lineCount(texts.seller, kSellerWidth), lineCount(reg.period.text(), kPeriodWidth));
  const int limitLines = static_cast<int>(texts.limitInfo.count(QStringLiteral("<br />"))) + 1;
  const double closing = kClosing + (lineCount(texts.words, kWordsWidth) + limitLines) * kLine;

  std::vector<size_t> starts{0};
  double used = kFirstPageTop + headerLines * kLine + top;
  bool pageHasRows = false;
  auto newPage = [&](size_t first) {
    starts.push_back(first);
    used = top;
    pageHasRows = false;
  };
  if (reg.sales.empty()) return starts;
  size_t first = 0;  // the day's first sale
  for (size_t d = 0; d < reg.days.size(); first = reg.days[d].lastRow + 1, ++d) {
    const size_t last = reg.days[d].lastRow;
    const bool lastDay = d + 1 == reg.days.size();
    // The day's sum, and after the last day the totals and the signature, go with its last sale.
    const double tail = kCell + kLine + (lastDay ? closing : 0);
    double day = kTable + tail;
    for (size_t i = first; i <= last; ++i) day += saleRowHeight(reg.sales[i]);
    if (used + day <= page) {
      used += day;
      pageHasRows = true;
      continue;
    }
    // A short day goes whole to the next page rather than being cut.
    if (pageHasRows && top + day <= page && day <= page / 3) {
      newPage(first);
      used += day;
      pageHasRows = true;
      continue;
    }
    used += kTable;
    for (size_t i = first; i <= last; ++i) {
      const double need = saleRowHeight(reg.sales[i]) + (i == last ? tail : 0);
      if (pageHasRows && used + need > page) {
        newPage(i);
        used += kTable;
      }
      used += need;
      pageHasRows = true;
    }
  }
  return starts;
}

QString registerPages(const Register& reg, const std::vector<size_t>& starts) {
  const size_t pages = std::max<size_t>(starts.size(), 1);
  QString html;
  html.reserve(static_cast<qsizetype>(reg.sales.size()) * 200 + static_cast<qsizetype>(pages) * 600);
  const QString title = QStringLiteral("<span class=\"page-title\">Ewidencja sprzedaży – ") +
                        htmlText(reg.period.text()) + QStringLiteral("</span>");
  for (size_t p = 0; p < pages; ++p) {
    const QString number = QStringLiteral("strona %1 z %2").arg(p + 1).arg(pages);
    html += p == 0 ? QStringLiteral("<div class=\"page-head\">") + number + QStringLiteral("</div>")
                   : QStringLiteral("<div class=\"page-head next\">") + title + number + QStringLiteral("</div>");
    html += kColumnCaptions;
    if (reg.sales.empty()) {
      html += kNoSales;
      continue;
    }
    const size_t first = p < starts.size() ? starts[p] : 0;
    const size_t end = p + 1 < starts.size() ? starts[p + 1] : reg.sales.size();
    appendDayTables(html, reg, first, end);
  }
  return html;
}

TemplateText registerHtml(const Register& reg, const RegisterTexts& texts, const std::vector<size_t>& starts) {
  TemplateText tpl = readTemplate(QStringLiteral("e_template.dat"));
  const TemplateValues values = {
      {QStringLiteral("{PERIOD}"), htmlText(reg.period.text())},
      {QStringLiteral("{SELLER_DATA}"), htmlText(texts.seller)},
      {QStringLiteral("{REGISTER_ROWS}"), registerPages(reg, starts)},
      {QStringLiteral("{TOTAL_D}"), money::fixedText(reg.total(), money::kGroszDecimals)},
      {QStringLiteral("{TOTAL_S}"), htmlText(texts.words)},
      {QStringLiteral("{LIMIT_INFO}"), texts.limitInfo},
  };
  tpl.lines = fillTemplate(tpl.lines, values);
  return tpl;
}

TemplateText registerHtml(const Register& reg) {
  const RegisterTexts texts = registerTexts(reg);
  return registerHtml(reg, texts, pageStarts(reg, texts));
}

QByteArray csvBytes(const Register& reg) {
  // Decimal commas, as a Polish spreadsheet reads them; the money texts never follow the locale.
  QByteArray out(csv::kBom);
  out.reserve(static_cast<qsizetype>(reg.sales.size()) * 80 + 128);
  out += QStringLiteral("Lp.;Data;Produkt;Ilość;Jednostka;Cena jednostkowa;Wartość;NIP\r\n").toUtf8();
  auto day = reg.days.begin();
  QByteArray dateText = day != reg.days.end() ? day->date.toString(kDateFormat).toUtf8() : QByteArray();
  for (size_t i = 0; i < reg.sales.size(); ++i) {
    const store::RegisterSale& s = reg.sales[i];
    out += QByteArray::number(static_cast<qulonglong>(i + 1));
    out += ';';
    out += dateText;
    out += ';';
    csv::appendField(out, s.product.toUtf8());
    out += ';';
    out += money::fixedText(s.quantity, money::kThousandthsDecimals).toLatin1();
    out += ';';
    csv::appendField(out, s.unit.toUtf8());
    out += ';';
    out += money::fixedText(s.amount, money::kGroszDecimals).toLatin1();
    out += ';';
    out += money::fixedText(s.totalGrosz, money::kGroszDecimals).toLatin1();
    out += ';';
    if (s.nip != 0) out += QByteArray::number(s.nip);
    out += "\r\n";
    if (day->lastRow == i && ++day != reg.days.end()) dateText = day->date.toString(kDateFormat).toUtf8();
  }
  return out;
}

QString baseName(const Period& period) {
  return DocumentsDir() + QStringLiteral("ewidencja_") + period.fileLabel();
}

QString renderPdf(const Period& period) {
  const Register reg = readRegister(period);
  const RegisterTexts texts = registerTexts(reg);
  // The pages are laid out by estimate; a page the converter had to add lacks its captions and
  // its number, and the numbers of the others are wrong. Then the pages get more room to spare.
  static const double fills[] = {1.0, 0.9, 0.75, 0.5};
  std::vector<size_t> tried;
  for (const double fill : fills) {
    const bool lastTry = fill == fills[std::size(fills) - 1];
    const std::vector<size_t> starts = pageStarts(reg, texts, fill);
    if (starts == tried && !lastTry) continue;
    tried = starts;
    const TemplateText html = registerHtml(reg, texts, starts);
    const auto asLaidOut = [&](const QString& pdf) {
      const int pages = pdfPageCount(pdf);
      // A converter whose PDF cannot be counted is taken at its word.
      return lastTry || pages == 0 || pages == static_cast<int>(starts.size());
    };
    if (const std::optional<QString> path = renderHtmlToPdf(baseName(period), html.lines, html.bom, asLaidOut))
      return *path;
  }
  Q_UNREACHABLE();
}

QString writeCsv(const Period& period) {
  const QByteArray bytes = csvBytes(readRegister(period));
  const QString path = baseName(period) + QStringLiteral(".csv");
  QDir().mkpath(DocumentsDir());
  // Written aside and renamed into place, so a failed write leaves the earlier file as it was.
  files::writeFile(path, bytes);
  return path;
}

}  // namespace ledger
