// The Offers grid of a part's record editor: read from the part's offers, checked as typed, and
// written back with the record, all or nothing.
#include "purchasefixture.h"

#include "data/appdata.h"
#include "data/currency.h"
#include "orders/recordstore.h"

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::PurchasingTest;

namespace {

TEST_F(PurchasingTest, TheOffersGridReadsChecksAndWritesThePartsOffers)
{
    part(u"P-RES"_s, {{"Description", "Resistor"}});
    offer(u"P-RES"_s, u"V1"_s, 100, 10, {{100, 0.05}, {500, 0.03}});
    EditorLines lines;
    lines.config = lineConfig(LineKind::Offers, u"P-RES"_s);
    ASSERT_TRUE(loadLines(lines.config, lines.grid));
    lines.loaded = true;
    EXPECT_EQ(lines.grid.columns, kOfferColumns.split(','));
    EXPECT_EQ(lines.grid.rows, QList<QStringList>{(QStringList{u"V1"_s, QString(), QString(), u"100"_s, u"10"_s,
                                                                u"100:0.05 500:0.03"_s, QString(), QString(), QString()})});

    struct Case {
        const char* column;
        const char* text;
        bool accepted;
    };
    const Case cells[] = {
        {"MOQ", "", true},        {"MOQ", "250", true},         {"MOQ", "-1", false},       {"Multiple", "0", false},
        {"Lead Days", "1.5", false}, {"Stock", "lots", false},  {"Breaks", "1:1 10:0.5", true}, {"Breaks", "10:1 1:2", false},
        {"Currency", "usd", true}, {"Currency", "GBP", false},  {"Currency", "pounds", false}, {"Vendor", "anything", true},
    };
    for (const Case& c : cells)
        EXPECT_EQ(checkOfferCell(QLatin1String(c.column), QLatin1String(c.text)).isEmpty(), c.accepted) << c.column << " " << c.text;

    // A second vendor added, the first changed; empty lines are no offer.
    addLine(lines.grid);
    lines.grid.rows.last() = QStringList{u"V2"_s, u"SKU-2"_s, u"usd"_s, QString(), u"1"_s, u"1:0.07"_s, u"3"_s, QString(), QString()};
    addLine(lines.grid);
    lines.grid.setCell(0, 5, u"100:0.04"_s);
    const TableDef def = *appData().table(u"PART"_s);
    const RecordForm form = loadRecordForm(u"PART"_s, u"Part #"_s, u"P-RES"_s);
    ASSERT_TRUE(saveRecord(def, form, {&lines}));
    std::optional<QList<Offer>> stored = offersOfPart(u"P-RES"_s);
    ASSERT_TRUE(stored && stored->size() == 2);
    EXPECT_EQ(breaksText(stored->at(0).breaks), u"100:0.04"_s);
    EXPECT_EQ(stored->at(1).currency, u"USD"_s);
    EXPECT_EQ(stored->at(1).leadDays, 3);

    // Two offers of one vendor, or breaks that do not rise: the record is not saved at all.
    for (int column : {0, 5}) {
        EditorLines bad = lines;
        bad.grid.rows[1][column] = column == 0 ? u"v1"_s : u"5:1 1:2"_s;
        RecordForm changed = form;
        changed.setField(u"Description"_s, u"changed"_s);
        prompts.clear();
        EXPECT_FALSE(saveRecord(def, changed, {&bad})) << column;
        EXPECT_FALSE(prompts.messages().isEmpty()) << column;
        EXPECT_EQ(sql("Select [Description] from PART"), u"Resistor"_s);
        EXPECT_EQ(offersOfPart(u"P-RES"_s)->size(), 2);
    }
}

} // namespace
