// The offer terms in the distributors' answers (breaks, minimum, multiple, stock, lead time,
// currency), and the part's offer a transfer keeps of them.
#include "support/searchfixture.h"

#include "data/offers.h"
#include "partsearch/offerterms.h"
#include "partsearch/partsearch.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace kestrum;
using namespace kestrum::test;

namespace {

// A fixture that cannot be opened comes back as a null string and the helper reports nothing, so
// check the file's path first when a whole expected list is missing.
QString fixture(const QString& name)
{
    QFile f(testDataPath(u"partsearch/"_s + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// vendor|sku|currency|minimum|multiple|breaks|stock|lead days|fault
QStringList described(const std::optional<QList<Offer>>& offers)
{
    // An absent stock or lead time prints as "-", which keeps an unknown stock apart from a stock
    // of 0. No answer (nullopt) and an answer without offers both give an empty list, so a test
    // that must tell them apart has to look at the optional itself.
    QStringList out;
    for (const Offer& o : offers.value_or(QList<Offer>()))
        out << QStringList{o.vendor, o.sku, o.currency, QString::number(o.minimum), QString::number(o.multiple), breaksText(o.breaks),
                           o.vendorStock ? QString::number(*o.vendorStock) : u"-"_s, o.leadDays ? QString::number(*o.leadDays) : u"-"_s,
                           o.fault}
                   .join(QLatin1Char('|'));
    return out;
}

TEST(OfferTerms, AreReadFromBothServicesAnswers)
{
    // Incomplete offers stay in the list without a fault: the second has no breaks, the third no
    // number and no known stock.
    EXPECT_EQ(described(readElement14Terms(fixture(u"element14_smaj18a.json"_s), u"www.newark.com"_s)),
              (QStringList{u"Newark|04X6769|USD|0|1|1:0.114 5000:0.11|65000|0|"_s, u"Newark|66AJ7926|USD|0|1||0|-|"_s,
                           u"Newark||USD|0|1|1:0.134|-|-|"_s}));
    // Same answer, other store: only the currency changes, so it follows from the store and not
    // from the answer. value(0) gives an empty string on an empty list, so a failed read shows as
    // a difference and not as an index out of range.
    EXPECT_EQ(described(readElement14Terms(fixture(u"element14_smaj18a.json"_s), u"uk.farnell.com"_s)).value(0),
              u"Newark|04X6769|GBP|0|1|1:0.114 5000:0.11|65000|0|"_s);
    // Digi-Key's first break starts at 10 while the minimum stays 0: the minimum is not derived
    // from the breaks. The broker without number, currency or price is still listed, with an empty
    // fault.
    EXPECT_EQ(described(readOctopartTerms(fixture(u"octopart_crcw0603.json"_s))),
              (QStringList{u"Newark|59M6948|USD|0|1|1:0.031 50:0.029 100:0.028|29536|-|"_s,
                           u"Digi-Key|541-10.0KHCT-ND|USD|0|1|10:0.1|5|-|"_s, u"Broker|||0|1||0|-|"_s,
                           u"Mouser|71-CRCW060310K0FKEB|USD|0|1|1:0.1|1200|-|"_s}));
    // The later answer form: prices by currency as texts, minimum, multiple and lead time; the
    // data set's currency is chosen where it is offered.
    const QString later = uR"({"items":[{"offers":[{"sku":"RUM-ND","seller":{"name":"Digi-Key"},"moq":8000,"order_multiple":4000,
        "in_stock_quantity":152000,"factory_lead_days":70,
        "prices":{"EUR":[[8000,"0.049"]],"USD":[[16000,"0.04463"],[8000,"0.05250"]]}}]}]})"_s;
    // The answer lists 16000 before 8000 and gives prices as texts; the breaks come back ascending
    // and "0.05250" reads as the number 0.0525.
    EXPECT_EQ(described(readOctopartTerms(later)), QStringList{u"Digi-Key|RUM-ND|USD|8000|4000|8000:0.0525 16000:0.04463|152000|70|"_s});
    // Text that cannot be parsed gives no list at all, which differs from an answer with no
    // offers.
    EXPECT_FALSE(readOctopartTerms(u"not json"_s));
}

TEST(OfferTerms, AbsurdBreaksMakeTheOfferFaulty)
{
    // extra is pasted into the JSON directly before "prices", so a text that is not empty must end
    // with its own comma.
    struct Case {
        const char* name;
        const char* prices;
        const char* extra;
    };
    // The last two cases have a sound price list, so their fault can only come from the minimum or
    // the multiple.
    const Case cases[] = {
        {"a negative price", R"([[1,-0.5,"USD"]])", ""},
        {"a price that is no number", R"([[1,"cheap","USD"]])", ""},
        {"a quantity of 0", R"([[0,0.5,"USD"]])", ""},
        {"a quantity that is not whole", R"([[2.5,0.5,"USD"]])", ""},
        {"an endless quantity", R"([[1e300,0.5,"USD"]])", ""},
        {"a quantity given twice", R"([[10,0.5,"USD"],[10,0.4,"USD"]])", ""},
        {"a negative minimum", R"([[1,0.5,"USD"]])", R"("moq":-100,)"},
        {"a pack of none", R"([[1,0.5,"USD"]])", R"("order_multiple":0,)"},
    };
    for (const Case& c : cases) {
        // Both texts go in with one arg call. The pack of none, for example, becomes
        // {"sku":"S1","order_multiple":0,"prices":[[1,0.5,"USD"]],...}.
        const QString answer = QStringLiteral(R"({"results":[{"item":{"offers":[{"sku":"S1",%1"prices":%2,"supplier":{"displayname":"V"}}]}}]})")
                                   .arg(QLatin1String(c.extra), QLatin1String(c.prices));
        const auto offers = readOctopartTerms(answer);
        // A faulty offer is kept and marked, not dropped. The check must end the test, because
        // first() needs a list that is not empty.
        ASSERT_TRUE(offers && offers->size() == 1) << c.name;
        EXPECT_FALSE(offers->first().fault.isEmpty()) << c.name;
    }
    // Out of order is no fault: the answer's order is no promise.
    const auto sorted = readOctopartTerms(uR"({"results":[{"item":{"offers":[{"sku":"S1","prices":[[100,0.4,"USD"],[1,0.5,"USD"]],
        "supplier":{"displayname":"V"}}]}}]})"_s);
    EXPECT_EQ(described(sorted), QStringList{u"V|S1|USD|0|1|1:0.5 100:0.4|-|-|"_s});
}

class OfferTransferTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        sql("Insert into PART ([Part #],[Description]) values ('10K-0603','old')");
    }
    // Each call uses a new PartSearch, so only the database carries over from one transfer to the
    // next. The part is handed over as 10k-0603 but stored as 10K-0603, so the match has to ignore
    // case. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    bool transfer(const QByteArray& answer)
    {
        EXPECT_TRUE(setGlobalParam(u"SearchService"_s, u"Octopart"_s));
        stub.route(u"/api/v2/parts/search"_s, {200, answer, "application/json"});
        PartSearch search;
        search.handOver(u"10k-0603"_s, 0);
        EXPECT_TRUE(search.searchParts());
        search.selectRow(0);
        return search.transferResult();
    }
    QStringList offers() { return described(offersOfPart(u"10K-0603"_s)); }
    // Stock 700 and minimum 10 are fixed here and turn up in the expected rows; multiple and lead
    // time are absent and read as 1 and "-". No picture or data sheet is named.
    static QByteArray answer(const char* prices, const char* sku = "59M6948")
    {
        return QStringLiteral(R"({"results":[{"item":{"mpn":"CRCW","short_description":"RES 10K","manufacturer":{"displayname":"Vishay"},
            "offers":[{"sku":"%1","avail":700,"moq":10,"prices":%2,"supplier":{"displayname":"Newark"}}]}}]})")
            .arg(QLatin1String(sku), QLatin1String(prices))
            .toUtf8();
    }
};

TEST_F(OfferTransferTest, TheSelectedOfferBecomesThePartsOfferFromThatVendor)
{
    ASSERT_TRUE(transfer(answer(R"([[10,0.031,"USD"],[100,0.028,"USD"]])")));
    EXPECT_EQ(offers(), QStringList{u"Newark|59M6948|USD|10|1|10:0.031 100:0.028|700|-|"_s});
    // Transferred again, the vendor's offer is replaced, not doubled.
    ASSERT_TRUE(transfer(answer(R"([[10,0.03,"USD"]])", "59M6949")));
    // The number changed from 59M6948 to 59M6949 and still one offer is left, so the vendor
    // decides what is replaced, not the number.
    EXPECT_EQ(offers(), QStringList{u"Newark|59M6949|USD|10|1|10:0.03|700|-|"_s});
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
}

TEST_F(OfferTransferTest, TheTermsOfARowAreFoundWhateverBlanksTheAnswerPutsAroundItsNames)
{
    // Blanks are put around both the number and the supplier; the stored offer must carry neither.
    const QByteArray spaced = QByteArray(answer(R"([[10,0.031,"USD"]])", " 59M6948 ")).replace(R"("Newark")", R"(" Newark ")");
    ASSERT_TRUE(transfer(spaced));
    EXPECT_EQ(offers(), QStringList{u"Newark|59M6948|USD|10|1|10:0.031|700|-|"_s});
}

TEST_F(OfferTransferTest, AbsurdBreaksRefuseTheTransfer)
{
    // The quantity 10 has two prices, so there is no telling which one holds.
    ASSERT_FALSE(transfer(answer(R"([[10,0.031,"USD"],[10,0.02,"USD"]])")));
    EXPECT_TRUE(prompts.texts().join('\n').contains(u"make no sense"_s)) << prompts.texts().join('\n').toStdString();
    // The description would have become "RES 10K"; "old" shows that the refusal covers the part's
    // other fields too, not just the offer.
    EXPECT_EQ(sql("Select [Description] from PART"), u"old"_s);
    EXPECT_TRUE(offers().isEmpty());

    // A currency the data set has no rate for is kept as the distributor told it: a plan leaves
    // the offer out, and says so, until the rate is there; the part's cost is not taken from it.
    prompts.clear();
    // The cost is read before the transfer and compared after it, so the check does not depend on
    // what the part started with.
    const QString cost = sql("Select [Part Cost] from PART");
    ASSERT_TRUE(transfer(answer(R"([[10,0.5,"CHF"]])")));
    EXPECT_EQ(offers(), QStringList{u"Newark|59M6948|CHF|10|1|10:0.5|700|-|"_s});
    EXPECT_EQ(prompts.texts(), QStringList{u"The price is in CHF and no rate to USD is set: the part cost was left as it was."_s});
    EXPECT_EQ(sql("Select [Part Cost] from PART"), cost);
}

} // namespace
