#pragma once
// Settings kept in the database: GlobalParam (key-value, keys compared ignoring case) and the
// per-table display settings in TableParam; plus currencyText and the comma splitter.
#include "data/tabledef.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The stored value; a missing or empty value with a non-empty default stores and returns it.
QString getGlobalParam(const QString& field, const QString& defaultValue = QString());
// False when the value could not be stored (reported).
[[nodiscard]] bool setGlobalParam(const QString& field, const QString& value);

void loadTableDisplay(TableDef& def, const QString& table);
void saveTableDisplay(const TableDef& def, const QString& table);
void setTableParam(const QString& data, const QString& table, const QString& item);

// The amount with the symbol of the configured currency, two decimals (single precision).
QString currencyText(const QString& amount, const QString& currencyCode);
QString currencyText(const QString& amount);  // with appData().currencyCode

struct SplitResult {
    QStringList fields;
    int count = 0;     // fields stored
    int nonEmpty = 0;  // non-empty fields (the last one always counts)
};
// Splits at commas outside double quotes (quotes toggle and are dropped), at most maxFields
// fields; the text after the last stored comma is the last field.
SplitResult splitFields(const QString& text, int maxFields);

// The leading number of a text as C's atof/atoi read it (0 when none).
double leadingNumber(const QString& text);
int leadingInt(const QString& text);

} // namespace kestrum
