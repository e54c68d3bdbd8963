#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/limits/income_limits.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/sales_store.h"

// The pages of the sales frame report every change of the sales, and the figures a seller watches
// follow it: the entry page's line with the current period's income, and the sum.
namespace {
class SalePagesTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // April 2025 has a monthly limit of 3 499,50 zł among the first start's limits.
    limits::setClock([] { return QDate(2025, 4, 15); });
    for (const char* product : {"Kawa", "Herbata"})
      store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 2000, 0, 0, product, "Sztuka"});
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  void TearDown() override {
    limits::setClock(nullptr);
    FrameTest::TearDown();
  }
  static QString Spaced(QString text) { return text.replace(QChar(0x00A0), u' '); }
  QString LimitLine() { return Spaced(W<QLabel>("Lbl_LimitStatus")->text()); }
  QString Sum() { return W<QLineEdit>("Edt_Sum")->text(); }
  void Select(qint64 id) {
    const SalesModel* model = frame_->sales();
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->sales()[static_cast<size_t>(r)].id == id)
        frame_->ui.ListView2->selectionModel()->select(frame_->ui.ListView2->model()->index(r, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // What "Limity" says of the current period, read anew from the database.
  QString LimitsPageLine() {
    Click("BCButtonFocus9");
    const QString line = Spaced(W<QLabel>("Lbl_CurrentLimit")->text());
    Click("BCButtonFocus5");
    return line;
  }
  // After a change: the line agrees with "Limity" and says what is expected; the sum is gone.
  void ExpectFiguresFollow(const char* step, const char* income, int percent) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
    const QString expected =
        QStringLiteral("Bieżący miesiąc: %1 zł z 3 499,50 zł (%2 %)").arg(QString::fromUtf8(income)).arg(percent);
    EXPECT_EQ(LimitLine(), expected);
    EXPECT_EQ(Sum(), "");
    EXPECT_EQ(LimitsPageLine(), expected);
  }

  QTemporaryDir files_;
};
}  // namespace

TEST_F(SalePagesTest, TheLimitLineAndTheSumFollowEveryChangeOfTheSales) {
  // Right after the frame opens, before any "Dodaj".
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget()->objectName(), "Page2");
  EXPECT_TRUE(W<QLabel>("Lbl_LimitStatus")->isVisible());
  EXPECT_EQ(LimitLine(), "Bieżący miesiąc: 50,00 zł z 3 499,50 zł (1 %)");

  // "Popraw": Kawa from 2 to 3 units.
  Click("BCButtonFocus7");
  EXPECT_EQ(Sum(), "50,00");
  Select(1);
  Click("Button_EditSale");
  W<FloatSpinEdit>("SP_Quantity")->setValue(3);
  Click("Button_SaveSale");
  ExpectFiguresFollow("Popraw", "62,50", 1);

  // "Usuń": Herbata goes.
  Click("BCButtonFocus7");
  EXPECT_EQ(Sum(), "62,50");
  Select(2);
  Click("Button_DeleteSale");
  ASSERT_EQ(recorder_.questions.size(), 1);
  ExpectFiguresFollow("Usuń", "37,50", 1);

  // "Korekta": Kawa goes on a bill, then one unit is taken back.
  frame_->sales()->setTicked(0, true);
  Click("BCButtonFocus8");
  W<QPlainTextEdit>("Memo1")->setPlainText("Firma");
  W<DatePicker>("Dt_Doc")->setSelectedDate(QDate(2025, 4, 2));
  Click("Button4");
  ASSERT_TRUE(store::storedSale(1)->docId.has_value());
  Click("BCButtonFocus7");
  EXPECT_EQ(Sum(), "37,50");
  recorder_.onDialog = [](QDialog* dialog) {
    dialog->findChild<FloatSpinEdit*>("FSE_CorrectionQuantity")->setValue(1);
    dialog->findChild<DatePicker*>("Dt_CorrectionDate")->setSelectedDate(QDate(2025, 4, 10));
    dialog->findChild<QLineEdit*>("Edit_CorrectionReason")->setText("zwrot towaru");
    return int(QDialog::Accepted);
  };
  Select(1);
  Click("Button_CorrectSale");
  ExpectFiguresFollow("Korekta", "25,00", 0);

  // An import of one sale.
  Click("BCButtonFocus7");
  EXPECT_EQ(Sum(), "25,00");
  const QString csv = files_.filePath("sklep.csv");
  WriteBytes(csv, "Data;Produkt;Ilość;Cena\r\n2025-04-05;Mleko;1;10,00\r\n");
  Click("Button_Import");
  W<QLineEdit>("Edit_ImportFile")->setText(csv);
  Click("Button_ImportLoad");
  recorder_.messages.clear();
  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages, QStringList{"Zaimportowano 1 sprzedaży, pominięto 0."});
  recorder_.messages.clear();
  EXPECT_EQ(frame_->sales()->rowCount(), 3);
  ExpectFiguresFollow("Import", "35,00", 1);
}

// A limit added while the list shows a search's result counts every sale of the period, not only
// the listed ones.
TEST_F(SalePagesTest, ALimitAddedOverASearchCountsEverySaleOfItsPeriod) {
  limits::setClock([] { return QDate(2027, 2, 1); });
  store::recordSale({enc::dateToSeconds(QDate(2027, 1, 15)), 9000, 1000, 0, 0, "Rower", "Sztuka"});
  frame_->InitFrame();
  EXPECT_EQ(LimitLine(), Spaced(limits::noLimitText(QDate(2027, 2, 1))));

  Click("BCButtonFocus6");
  W<QLineEdit>("Edit_SearchName")->setText("nic takiego");
  Click("Button2");
  EXPECT_EQ(frame_->sales()->rowCount(), 0);

  Click("BCButtonFocus9");
  W<DatePicker>("Dt_LimitFrom")->setSelectedDate(QDate(2027, 1, 1));
  W<DatePicker>("Dt_LimitTo")->setSelectedDate(QDate(2027, 12, 31));
  W<FloatSpinEdit>("FSE_LimitAmount")->setScaled(100000);
  auto* period = W<QComboBox>("ComboBox_LimitTime");
  period->setCurrentIndex(period->findText(QString::fromUtf8("Kwartał")));
  Click("Button_AddLimit");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  Click("BCButtonFocus5");
  EXPECT_EQ(LimitLine(), "Bieżący kwartał: 90,00 zł z 1 000,00 zł (9 %)");
  EXPECT_EQ(frame_->sales()->rowCount(), 0);
}
