#include "sale/frm_sale.h"

TFrame_Sale::TFrame_Sale(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Frame_Sale")); }

void TFrame_Sale::InitFrame() {}
