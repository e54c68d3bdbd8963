#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;
class DatePicker;
class DonationsModel;
class FlatButton;
class FloatSpinEdit;
class TEdit;

// The register of received donations: the list on top, the add and search pages below.
class TFrame_Donations : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Donations(QWidget* parent = nullptr);

  // First load: the full list, then the add page.
  void InitDonations();
  void LoadDonations();
  // Dates are Unix seconds of the day's midnight (UTC), amounts grosz.
  void AddDonation(qint32 date, qint32 amount, const QString& name, const QString& mail, const QString& source,
                   const QString& comment);
  void SearchDonations(qint32 dateFrom, qint32 dateTo, qint32 amountFrom, qint32 amountTo, QString name, QString mail,
                       QString source);

  void BCButtonFocus5Click();
  void BCButtonFocus6Click();
  void Button1Click();
  void Button2Click();

  DonationsModel* model() const { return model_; }

  // The frame's controls, by the names the form gives them.
  struct Ui {
    QLabel* Label1 = nullptr;
    QTreeView* ListView2 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    FlatButton* BCButtonFocus6 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Page1 = nullptr;
    QWidget* Page2 = nullptr;
    // Page1, search.
    DatePicker* Dt_From = nullptr;
    DatePicker* DT_To = nullptr;
    FloatSpinEdit* FSE_AmountFrom = nullptr;
    FloatSpinEdit* FSE_AmountTo = nullptr;
    TEdit* Edit_SearchName = nullptr;
    TEdit* Edit_SearchMail = nullptr;
    TEdit* Edit_Search_Source = nullptr;
    QPushButton* Button2 = nullptr;
    // Page2, new donation.
    DatePicker* Dt_NewDate = nullptr;
    FloatSpinEdit* FSE_NewAmount = nullptr;
    TEdit* Edit_NewName = nullptr;
    TEdit* Edit_NewMail = nullptr;
    TEdit* edit_NewSource = nullptr;
    TEdit* Edit_NewComment = nullptr;
    QPushButton* Button1 = nullptr;
  } ui;

 private:
  void buildSearchPage();
  void buildAddPage();

  DonationsModel* model_ = nullptr;
};
