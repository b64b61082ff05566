#pragma once
// The tables of purchasing beside the record tables: vendor offers (OFFER), the user's currency
// rates (CurrencyRate) and which orders each consolidated purchase line serves (POITEMORDERS).
// Only added, never changed, so a data set stays readable by a program that does not know them.

namespace kestrum {

// Creates the tables and their indexes when missing; false when a statement failed (reported).
[[nodiscard]] bool ensurePurchasingTables();

} // namespace kestrum
