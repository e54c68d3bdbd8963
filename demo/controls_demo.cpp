// Shows the toggle switch in its three styles and the dark edit, combo box, date picker,
// spin edit and list. With --screenshot FILE it saves the screen once painted and quits;
// --open-combo opens the combo box's list first, --open-calendar the date picker's calendar.
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"

namespace {
// Builds one sample switch owned by the window. Checked and enabled are set separately, so a
// disabled switch can still show the checked look, as the "Nieaktywny" row does.
TVYRCheckbox* Switch(QWidget* owner, TVYRCheckbox::TVYRCheckboxStyle style, const QString& caption, bool checked,
                     bool enabled) {
  auto* box = new TVYRCheckbox(owner);
  box->SetCheckBoxStyle(style);
  box->setFixedControlHeight(36);
  box->setMinimumWidth(300);
  box->SetCaption(caption);
  box->SetFontColor(Qt::white);
  box->SetChecked(checked);
  box->setEnabled(enabled);
  return box;
}

QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  return label;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ForceDarkAppMode();

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tallyrook controls"));
  auto* outer = new QVBoxLayout(&window);

  auto* switches = new QGridLayout;
  // styles and names are read by the same index in the loop below, so both must keep the same
  // order and hold at least three entries.
  const TVYRCheckbox::TVYRCheckboxStyle styles[] = {TVYRCheckbox::Checkbox, TVYRCheckbox::ToogleButton_Left,
                                                    TVYRCheckbox::ToogleButton_Right};
  const char* names[] = {"Checkbox", "ToogleButton_Left", "ToogleButton_Right"};
  QList<TVYRCheckbox*> focusable;
  // Each column shows one style: the heading in row 0, then off, on, disabled (checked) and a
  // focus sample in rows 1 to 4. The focus sample is checked in columns 0 and 2 and unchecked in
  // column 1.
  for (int col = 0; col < 3; ++col) {
    switches->addWidget(heading(QString::fromLatin1(names[col]), &window), 0, col);
    switches->addWidget(Switch(&window, styles[col], QStringLiteral("Wyłączony"), false, true), 1, col);
    switches->addWidget(Switch(&window, styles[col], QStringLiteral("Włączony"), true, true), 2, col);
    switches->addWidget(Switch(&window, styles[col], QStringLiteral("Nieaktywny"), true, false), 3, col);
    TVYRCheckbox* focused = Switch(&window, styles[col], QStringLiteral("Z fokusem"), col != 1, true);
    switches->addWidget(focused, 4, col);
    // Kept so focus can be set after the window is shown; only index 1 is used below.
    focusable << focused;
  }
  outer->addLayout(switches);

  auto* fields = new QGridLayout;
  auto* edit = new TEdit(&window);
  edit->setText(QStringLiteral("Produkt ąęłńóśźż"));
  setDarkField(edit);
  auto* combo = new TComboBox(&window);
  combo->addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr"), QStringLiteral("Litr")});
  setDarkField(combo);
  auto* editable = new TComboBox(&window);
  editable->setEditable(true);
  editable->addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr")});
  auto* date = new DatePicker(&window);
  date->setDayRange(QDate(2018, 1, 1), QDate(2050, 12, 31));
  date->setPartOrder(DatePicker::PartOrder::SystemShort);
  date->setSelectedDate(QDate(2025, 3, 25));
  setDarkField(date);
  // A picker with its date cleared, to show how the field looks with no date.
  auto* empty = new DatePicker(&window);
  empty->clearDate();
  setDarkField(empty);
  auto* amount = new FloatSpinEdit(2, &window);
  amount->setValue(1234.5);
  setDarkField(amount);
  // Each pair puts its caption in column 0 and its widget in column 1 of the next row.
  int row = 0;
  for (auto [caption, widget] :
       std::initializer_list<std::pair<const char*, QWidget*>>{{"TEdit", edit},
                                                               {"TComboBox", combo},
                                                               {"TComboBox (edytowalny)", editable},
                                                               {"DatePicker", date},
                                                               {"DatePicker (pusty)", empty},
                                                               {"FloatSpinEdit", amount}}) {
    fields->addWidget(heading(QString::fromUtf8(caption), &window), row, 0);
    fields->addWidget(widget, row++, 1);
  }
  outer->addLayout(fields);

  auto* list = new QTreeView(&window);
  list->setRootIsDecorated(false);
  // Four columns, parented to the list so it is deleted with it; the loop fills rows 1 to 4 with
  // dates 2025-03-21 to 2025-03-24.
  auto* model = new QStandardItemModel(0, 4, list);
  model->setHorizontalHeaderLabels(
      {QStringLiteral("ID"), QStringLiteral("Data"), QStringLiteral("Kwota"), QStringLiteral("Produkt")});
  for (int i = 1; i <= 4; ++i)
    model->appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("2025-03-2%1").arg(i)),
                      new QStandardItem(QStringLiteral("12,5")), new QStandardItem(QStringLiteral("Usługa"))});
  list->setModel(model);
  list->setMinimumHeight(130);
  outer->addWidget(list);

  ApplyDarkStyle(&window);
  window.resize(1000, 720);
  // Placed at the screen's top-left and made the active window, so the screen grab below shows it
  // there and the focus sample is drawn with focus.
  window.move(0, 0);
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  focusable[1]->setFocus();

  const QStringList args = app.arguments();
  const int at = args.indexOf(QStringLiteral("--screenshot"));
  // Only with "--screenshot" followed by a file name; without one the demo runs until the window
  // is closed.
  if (at >= 0 && at + 1 < args.size()) {
    const QString file = args[at + 1];
    // The popups open after 300 ms, once the window has been painted; the grab waits until 1200 ms
    // so they are open and drawn by then.
    if (args.contains(QStringLiteral("--open-combo"))) QTimer::singleShot(300, combo, [combo] { combo->showPopup(); });
    if (args.contains(QStringLiteral("--open-calendar")))
      QTimer::singleShot(300, date, [date] {
        // A press on the drop-down arrow, as a person opens it.
        const QPointF at(date->width() - 8, date->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, date->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(date, &press);
      });
    QTimer::singleShot(1200, &app, [&window, file] {
      // grabWindow(0) takes the whole screen, not only this window, so a popup that reaches past
      // the window's edge is still in the picture.
      const QPixmap shot = window.screen()->grabWindow(0);
      shot.save(file);
      // Ends app.exec, so the program exits after the file is saved.
      QApplication::quit();
    });
  }
  return app.exec();
}
