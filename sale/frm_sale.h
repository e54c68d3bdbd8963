#pragma once

#include <QWidget>

// The sales register of the unregistered business activity.
class TFrame_Sale : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Sale(QWidget* parent = nullptr);
  void InitFrame();
};
