#include "sale/frm_sale.h"

// Assigning a buyer's document to the ticked sales, and showing the selected sale's document.

void TFrame_Sale::Button4Click() {}

void TFrame_Sale::Button5Click() {}
