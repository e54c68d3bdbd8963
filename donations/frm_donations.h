#pragma once

#include <QWidget>

// The register of received donations.
class TFrame_Donations : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Donations(QWidget* parent = nullptr);
  void InitDonations();
};
