#include "donations/frm_donations.h"

TFrame_Donations::TFrame_Donations(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frame_Donations"));
}

void TFrame_Donations::InitDonations() {}
