#pragma once

#include <QWidget>

// Switches the modules on and off.
class Tfrm_Settings : public QWidget {
  Q_OBJECT
 public:
  explicit Tfrm_Settings(QWidget* parent = nullptr);
  void InitSettings();
};
