#pragma once
// The purchase order document sent to a vendor: company block, title with the number as text and
// as a Code 39 bar code, vendor, shipping and information boxes, the lines, totals and footers.
#include "orders/documentdata.h"

#include <QString>

class QWidget;

namespace kestrum {

class PrintJob;

// Draws the whole document into the job, breaking pages as the lines need.
void drawPurchaseOrder(PrintJob& job, const PurchaseOrderContents& document);
// Reads the purchase order of that number and prints it through the print seam; false when
// nothing was printed.
bool printPurchaseOrder(QWidget* parent, const QString& number);

} // namespace kestrum
