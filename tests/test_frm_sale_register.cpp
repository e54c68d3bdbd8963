#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/recording/search_page.h"
#include "sale/register/sales_register.h"
#include "sale/recording/new_sale_page.h"
#include "sale/documents/sale_document.h"

// The register for the tax office through the sales frame: the period page, the PDF and the CSV.
namespace {
class SaleRegisterFrameTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
    savedConverter_ = pdfConverterProgram;
    pdfConverterProgram = copyingConverter(folder_.path());
    QFile tpl(folder_.filePath("e_template.dat"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("{PERIOD}|{TOTAL_D}|{REGISTER_ROWS}");
    tpl.close();
    setTemplateFolders(QStringList{folder_.path()});
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  void TearDown() override {
    setTemplateFolders(std::nullopt);
    pdfConverterProgram = savedConverter_;
    desktop::setOpener(previousOpener_);
    FrameTest::TearDown();
  }
  // Every sale keeps a fraction of a grosz in its stored total.
  void AddSale(const QDate& day, qint64 amount, qint64 quantity) {
    frame_->newSalePage()->InsertSale(enc::dateToSeconds(day), amount, quantity, 0, 0, QStringLiteral("Kawa"), QStringLiteral("kg"));
  }
  void Choose(const char* kind, int year, const char* part) {
    Click("Button_Register");
    QComboBox* kinds = W<QComboBox>("Cmb_RegisterKind");
    kinds->setCurrentIndex(kinds->findText(QString::fromUtf8(kind)));
    W<QSpinBox>("SP_RegisterYear")->setValue(year);
    QComboBox* parts = W<QComboBox>("Cmb_RegisterPart");
    if (*part) parts->setCurrentIndex(parts->findText(QString::fromUtf8(part)));
  }
  static QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir folder_;
  QString savedConverter_;
  desktop::Opener previousOpener_;
  QList<QUrl> opened_;
};
}  // namespace

TEST_F(SaleRegisterFrameTest, OpensOnTheCurrentQuarterAndSwitchesBetweenMonthQuarterAndYear) {
  Click("Button_Register");
  EXPECT_EQ(frame_->ui.Notebook1->currentWidget()->objectName(), "Page_Register");
  QComboBox* kind = W<QComboBox>("Cmb_RegisterKind");
  QComboBox* part = W<QComboBox>("Cmb_RegisterPart");
  const QDate today = QDate::currentDate();
  const char* const quarters[] = {"I kwartał", "II kwartał", "III kwartał", "IV kwartał"};
  EXPECT_EQ(kind->currentText(), "Kwartał");
  EXPECT_EQ(W<QSpinBox>("SP_RegisterYear")->value(), today.year());
  EXPECT_EQ(part->count(), 4);
  EXPECT_EQ(part->currentText(), QString::fromUtf8(quarters[(today.month() - 1) / 3]));

  // Each step: the kind chosen, the part chosen after it (none: kept), what the part box then shows.
  // The quarter chosen first is the one after today's, whose first month is never today's.
  const QString thisMonth = ledger::monthName(today.month());
  const QString nextQuarter = ledger::quarterName(((today.month() - 1) / 3 + 1) % 4 + 1);
  const struct {
    const char* kind;
    QString part;
    int count;
    QString shown;
    bool enabled;
  } steps[] = {
      {"Kwartał", nextQuarter, 4, nextQuarter, true},
      {"Miesiąc", "", 12, thisMonth, true},  // the current month, whatever quarter was chosen
      {"Miesiąc", "luty", 12, "luty", true},
      {"Kwartał", "", 4, "I kwartał", true},  // a month becomes its quarter
      {"Rok", "", 4, "I kwartał", false},     // a year needs no part, the last choice is kept
      {"Miesiąc", "", 12, thisMonth, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.kind) + " " + s.part.toStdString());
    kind->setCurrentIndex(kind->findText(QString::fromUtf8(s.kind)));
    if (!s.part.isEmpty()) part->setCurrentIndex(part->findText(s.part));
    EXPECT_EQ(part->count(), s.count);
    EXPECT_EQ(part->currentText(), s.shown);
    EXPECT_EQ(part->isEnabled(), s.enabled);
  }
}

// The PDF of the chosen period is made under its name and opened; its total is what "Sumuj" shows
// after "Szukaj" over the same dates.
TEST_F(SaleRegisterFrameTest, PdfOfTheChosenPeriodIsOpenedAndItsTotalIsWhatSumujShows) {
  AddSale({2026, 9, 30}, 1999, 1500);
  AddSale({2026, 10, 1}, 1999, 1500);
  AddSale({2026, 12, 31}, 333, 3333);
  AddSale({2026, 12, 31}, 1234, 333);
  AddSale({2027, 1, 1}, 5000, 1000);
  const struct {
    const char* kind;
    const char* part;
    const char* file;
    QDate first, last;
    const char* total;
  } cases[] = {
      {"Miesiąc", "grudzień", "ewidencja_2026_12.pdf", {2026, 12, 1}, {2026, 12, 31}, "15,19"},
      {"Kwartał", "IV kwartał", "ewidencja_2026_Q4.pdf", {2026, 10, 1}, {2026, 12, 31}, "45,17"},
      {"Rok", "", "ewidencja_2026.pdf", {2026, 1, 1}, {2026, 12, 31}, "75,15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Choose(c.kind, 2026, c.part);
    Click("Button_RegisterPdf");
    ASSERT_FALSE(opened_.isEmpty());
    const QString pdf = DocumentsDir() + QString::fromUtf8(c.file);
    EXPECT_EQ(opened_.takeLast(), QUrl::fromLocalFile(pdf));
    const QStringList html = ReadText(pdf).split(u'|');
    ASSERT_EQ(html.size(), 3);
    EXPECT_TRUE(
        html[0].contains(QStringLiteral("(%1 – %2)").arg(c.first.toString(Qt::ISODate), c.last.toString(Qt::ISODate))))
        << html[0].toStdString();
    EXPECT_EQ(html[1], QString::fromUtf8(c.total));

    frame_->searchPage()->ui.Dt_From->setSelectedDate(c.first);
    frame_->searchPage()->ui.DT_To->setSelectedDate(c.last);
    Click("Button2");
    Click("BCButtonFocus7");
    EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), html[1]);
  }
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}

// The CSV goes beside the PDF and a message gives its full path; a period without sales is no error.
TEST_F(SaleRegisterFrameTest, CsvIsWrittenBesideThePdfAndAnEmptyPeriodIsNoError) {
  AddSale({2026, 11, 3}, 1999, 1500);
  Choose("Kwartał", 2026, "IV kwartał");
  Click("Button_RegisterCsv");
  const QString csv = DocumentsDir() + QStringLiteral("ewidencja_2026_Q4.csv");
  EXPECT_EQ(recorder_.messages, QStringList{QStringLiteral("Zapisano ewidencję sprzedaży w pliku:\n") + csv});
  EXPECT_TRUE(ReadText(csv).endsWith(QStringLiteral("\r\n1;2026-11-03;Kawa;1,500;kg;19,99;29,98;\r\n")));

  Choose("Miesiąc", 2025, "marzec");
  Click("Button_RegisterPdf");
  EXPECT_TRUE(ReadText(DocumentsDir() + QStringLiteral("ewidencja_2025_03.pdf"))
                  .contains(QStringLiteral("<table class=\"register\"><tr class=\"empty\">")));
  Click("Button_RegisterCsv");
  EXPECT_EQ(recorder_.messages.size(), 2);
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}
