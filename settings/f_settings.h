#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class FlatButton;
class TVYRCheckbox;

// Switches the modules on and off; the main window picks the change up at its next start.
class Tfrm_Settings : public QWidget {
  Q_OBJECT
 public:
  explicit Tfrm_Settings(QWidget* parent = nullptr);

  // Sets the two working switches from the stored settings.
  void InitSettings();
  void Button2Click();
  void BCButtonFocus5Click();
  void GroupBox1Click();

  // The frame's controls, by the names the form gives them.
  struct Ui {
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Page1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TVYRCheckbox* CheckBox1 = nullptr;
    TVYRCheckbox* CheckBox6 = nullptr;
    TVYRCheckbox* CheckBox2 = nullptr;
    TVYRCheckbox* CheckBox7 = nullptr;
    TVYRCheckbox* CheckBox8 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label4 = nullptr;
  } ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
};
