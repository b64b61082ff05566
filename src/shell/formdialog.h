#pragma once
// The layout of the small entry dialogs: labels and fields in rows, the drawn OK and CANCEL
// buttons below them.
#include <QList>

#include <utility>

class QDialog;

namespace kestrum {

// Each row is a label with that id and a line edit with the id after it.
void buildForm(QDialog* dlg, const QList<std::pair<int, const char*>>& rows);

} // namespace kestrum
