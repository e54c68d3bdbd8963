#include "sale/register/sales_register.h"

#include <QDir>

#include "base/app_paths.h"
#include "base/file_write.h"
#include "base/money.h"
#include "sale/documents/amount_words.h"
#include "sale/limits/income_limits.h"
#include "store/settings_store.h"

namespace ledger {
namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A field quoted only where RFC 4180 asks for it: a separator, a quote or a line break inside.
void appendCsvField(QByteArray& out, const QByteArray& field) {
  const bool quote = field.contains(';') || field.contains('"') || field.contains('\n') || field.contains('\r');
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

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

QString registerRows(const Register& reg) {
  if (reg.sales.empty())
    return QStringLiteral(
        "<table class=\"register\"><tr class=\"empty\"><td colspan=\"8\">Brak sprzedaży w tym okresie.</td></tr>"
        "</table>");
  QString rows;
  rows.reserve(static_cast<qsizetype>(reg.sales.size()) * 200);
  auto day = reg.days.begin();
  QString dateText;  // made once per day, not per row
  for (size_t i = 0; i < reg.sales.size(); ++i) {
    // A table of its own for each day: the converter keeps a table whole on a page where it can,
    // but splits a row of a long table across two.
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
    }
  }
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

TemplateText registerHtml(const Register& reg) {
  TemplateText tpl = readTemplate(QStringLiteral("e_template.dat"));
  const TemplateValues values = {
      {QStringLiteral("{PERIOD}"), htmlText(reg.period.text())},
      {QStringLiteral("{SELLER_DATA}"), htmlText(ReadSetting(QStringLiteral("Seller")))},
      {QStringLiteral("{REGISTER_ROWS}"), registerRows(reg)},
      {QStringLiteral("{TOTAL_D}"), money::fixedText(reg.total(), money::kGroszDecimals)},
      {QStringLiteral("{TOTAL_S}"), htmlText(amountInWords(reg.total()))},
      {QStringLiteral("{LIMIT_INFO}"), limitInfo(reg.period)},
  };
  tpl.lines = fillTemplate(tpl.lines, values);
  return tpl;
}

QByteArray csvBytes(const Register& reg) {
  // Decimal commas, as a Polish spreadsheet reads them; the money texts never follow the locale.
  QByteArray out("\xEF\xBB\xBF");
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
    appendCsvField(out, s.product.toUtf8());
    out += ';';
    out += money::fixedText(s.quantity, money::kThousandthsDecimals).toLatin1();
    out += ';';
    appendCsvField(out, s.unit.toUtf8());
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
  const TemplateText html = registerHtml(readRegister(period));
  return renderHtmlToPdf(baseName(period), html.lines, html.bom);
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
