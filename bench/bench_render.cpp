// One rendering of a two-sale bill against the bare converter on the same HTML.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/polish_locale.h"
#include "sale/documents/sale_document.h"
#include "store/db_store.h"
#include "store/schema.h"
#include "store/settings_store.h"

namespace {

// Set to 1 in SetUpData because its insert is the first row of the freshly created sale_document
// table.
int g_documentId = 0;
// The HTML that one rendering produced, kept as bare.html so that BM_BareConverter converts
// exactly what the bill renders.
QString g_html;

// Commits after each statement, so the document and its sales are stored before the rendering
// reads them.
void Exec(const QString& sql) {
  DbQuery->setSql(sql);
  DbQuery->exec();
  DbTransaction->commit();
}

void SetUpData() {
  InitAppFolders();
  connectDbObjects(DatabaseFile);
  CreateDatabase();
  WriteSetting(QStringLiteral("Firma Nowak\r\nul. Krótka 1\r\n00-001 Warszawa\r\n"), QStringLiteral("Seller"));
  WriteSetting(QStringLiteral("Łódź"), QStringLiteral("Doc_City"));
  Exec(QStringLiteral("INSERT INTO sale_document (Buyer, Date) VALUES ('Jan Kowalski\r\nul. Długa 5\r\n', %1)")
           .arg(enc::dateToSeconds(QDate(2025, 4, 2))));
  g_documentId = 1;
  // Each line is 1250 grosz times 2000 thousandths, so 1250 × 2000 ÷ 1000 = 2500 grosz, the stored
  // Amount_Total. Doc_ID 1 ties both lines to the document above.
  for (const char* product : {"Śruby M8", "Konsultacja"})
    Exec(QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
                        "VALUES (%1, 1250, 2000, 'Sztuka', 2500, 'zw', '%2', 0, 1)")
             .arg(enc::dateToSeconds(QDate(2025, 3, 31)))
             .arg(QString::fromUtf8(product)));
  // The HTML exactly as a rendering writes it, kept by a copying "converter" (the last two
  // arguments are the HTML and the PDF).
  const QString script = AppDataDir + QStringLiteral("copy.sh");
  QFile file(script);
  file.open(QIODevice::WriteOnly);
  file.write("#!/bin/sh\nfor a; do html=\"$pdf\"; pdf=\"$a\"; done; exec cp \"$html\" \"$pdf\"\n");
  file.close();
  // Without the owner's execute bit the script could not be run as the converter.
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  // The copying script stands in for this one rendering only; the old program is put back so that
  // the benchmarks run the real converter.
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = script;
  const QString copy = renderSaleDocument(g_documentId, enc::dateToSeconds(QDate(2025, 3, 31)));
  pdfConverterProgram = saved;
  g_html = DocumentsDir() + QStringLiteral("bare.html");
  // QFile::rename does not overwrite, so a bare.html left by an earlier run goes first.
  QFile::remove(g_html);
  QFile::rename(copy, g_html);
}

void BM_RenderSaleDocument(benchmark::State& state) {
  for (auto _ : state) {
    const QString pdf = renderSaleDocument(g_documentId, enc::dateToSeconds(QDate(2025, 3, 31)));
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_RenderSaleDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The converter alone on the same HTML: what BM_RenderSaleDocument takes beyond it is the
// rendering's own share.
void BM_BareConverter(benchmark::State& state) {
  const QString pdf = DocumentsDir() + QStringLiteral("bare.pdf");
  for (auto _ : state) RunPdfConverter(g_html, pdf);
}
BENCHMARK(BM_BareConverter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  usePolishLocale();
  QCoreApplication app(argc, argv);
  SetUpData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // TALLYROOK_BENCH_PDF=path keeps the rendered bill for a look.
  const QString keep = qEnvironmentVariable("TALLYROOK_BENCH_PDF");
  if (!keep.isEmpty()) {
    QFile::remove(keep);
    // QFile::copy does not overwrite either, hence the remove just before.
    QFile::copy(DocumentsDir() + QStringLiteral("r_1_2025.pdf"), keep);
  }
  return 0;
}
