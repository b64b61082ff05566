// How amounts are shown: two decimals at least, the stored decimals kept, other text untouched.
#include "support/testenv.h"

#include "data/moneytext.h"
#include "data/schema.h"

using namespace kestrum;

// Trailing zeros go only down to the second decimal, so "4.600" becomes "4.60" and "4.6050"
// becomes "4.605". Blanks around the number, a plus sign and leading zeros are dropped, and an
// exponent is written out: "1.0e-05" has to end as "0.00001", not rounded to "0.00". "1e999" is
// too large for a double and comes back as stored.
TEST(MoneyText, TwoDecimalsAtLeastAndEveryStoredDecimalKept)
{
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"4.6", "4.60"},         {"1.0", "1.00"},       {"60.0", "60.00"},     {"60", "60.00"},
        {"0", "0.00"},           {"12.34", "12.34"},    {"0.0125", "0.0125"},  {"4.600", "4.60"},
        {"4.6050", "4.605"},     {".5", "0.50"},        {"7.", "7.00"},        {"-2.5", "-2.50"},
        {"+3", "3.00"},          {" 4.6 ", "4.60"},     {"007.1", "7.10"},     {"1000000000", "1000000000.00"},
        {"1.0e-05", "0.00001"},  {"2.5E+3", "2500.00"}, {"1e+15", "1000000000000000.00"},
        // Not a plain number: shown exactly as stored.
        {"", ""},                {"abc", "abc"},        {"4.6 EUR", "4.6 EUR"}, {"1,5", "1,5"},
        {".", "."},              {"-", "-"},            {"inf", "inf"},        {"nan", "nan"},
        {"0x10", "0x10"},        {"1e999", "1e999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyText(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << '"' << c.stored << '"';
}

// Whether a column holds money depends on table and column together, and the lookup ignores case,
// as "bom" with "extended" shows.
TEST(MoneyText, OnlyMoneyColumnsAreFormatted)
{
    struct Case {
        const char* table;
        const char* column;
        bool money;
    } cases[] = {
        {"BOM", "Part Cost", true},       {"BOM", "Extended", true},      {"bom", "extended", true},
        {"PART", "Sales Price", true},    {"POITEMS", "Cost", true},      {"PO", "Sub-Total", true},
        {"PO", "Shipping Cost", true},    {"PO", "Total", true},          {"ORD", "Actual Labor", true},
        {"WORKORDER", "Rate", true},      {"TASK", "Total", true},        {"CUSTOMER", "Total", true},
        {"BOM", "Quantity", false},       {"PO", "Tax", false},           {"PO", "Currency", false},
        {"VENDOR", "Currency", false},    {"WORKORDER", "Target Hours", false}, {"POITEMS", "Item", false},
        {"PART", "Stock", false},         {"OFFER", "Breaks", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isMoneyColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.money) << c.table << "." << c.column;
    // The two calls differ only in the column: Cost gets its decimals, while a Quantity of 4 must
    // stay "4".
    EXPECT_EQ(shownCellText("POITEMS", "Cost", "4.6"), "4.60");
    EXPECT_EQ(shownCellText("POITEMS", "Quantity", "4"), "4");
}

TEST(MoneyText, EveryNamedMoneyColumnExistsInItsTable)
{
    // A renamed column would otherwise quietly lose its format.
    int found = 0;
    for (const char* table : {"BOM", "PART", "TASK", "VENDOR", "ORD", "PO", "CUSTOMER", "POITEMS", "WORKORDER"}) {
        const TableDef def = standardTableDef(QString::fromLatin1(table));
        // A table name without a definition would just add nothing to the sum, so the test stops
        // here and names the table.
        ASSERT_GT(def.columnCount(), 0) << table;
        for (const ColumnDef& c : def.columns)
            found += isMoneyColumn(def.name, c.name) ? 1 : 0;
    }
    // The sum runs over all nine tables. Adding a money column to a table changes it as much as
    // renaming one does, so this number has to follow any such change.
    EXPECT_EQ(found, 22);
}
