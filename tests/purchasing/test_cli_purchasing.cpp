// kestrum offer, rate, shortages and plan: what they print, and bad input refused with nothing changed.
#include "purchasefixture.h"

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::PurchasingTest;

namespace {

// Runs the tool's offer, offers, rate, shortages and plan commands on the fixture's data set and
// compares exit codes, tab-separated output and messages. The first test follows one shortage from
// three build orders through an offer to a purchase order, so its steps must stay in sequence. The
// second stores one valid offer, tries a series of bad ones, and then shows that the stored offer
// is unchanged until a valid replacement arrives.
class CliTest : public PurchasingTest {
protected:
    test::ToolRun kestrum(QStringList args)
    {
        // Prepending in reverse puts --data first, then the folder, then the command and its
        // arguments.
        args.prepend(location);
        args.prepend(u"--data"_s);
        return test::runTool(args);
    }
};

TEST_F(CliTest, ShortagesAndPlanAsTheShopAskedForThem)
{
    // Three orders of one board at 20 parts each make the need of 60 that the expected rows show.
    board(u"BOARD"_s, u"P-RES"_s, 20);
    for (int i = 0; i < 3; ++i)
        order(u"BOARD"_s, 1);
    const test::ToolRun added = kestrum({u"offer"_s, u"p-res"_s, u"V1"_s, u"--moq"_s, u"100"_s, u"--multiple"_s, u"10"_s,
                                         u"--lead-days"_s, u"14"_s, u"100:0.05"_s, u"500:0.03"_s});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // The part was typed in lower case but prints as P-RES, and an offer given no currency prints
    // USD.
    EXPECT_EQ(added.out, u"P-RES\tV1\t\tUSD\t100\t10\t100:0.05 500:0.03\t14\t\t\n"_s);

    const test::ToolRun shortages = kestrum({u"shortages"_s});
    ASSERT_EQ(shortages.exitCode, 0) << shortages.err.toStdString();
    EXPECT_EQ(shortages.out, u"part\tneed\tstock\tallocated\ton order\tshort\torders\n"
                             "P-RES\t60\t0\t0\t0\t60\tORD000001:20,ORD000002:20,ORD000003:20\n"_s);

    const test::ToolRun shown = kestrum({u"plan"_s});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // The shortage of 60 is raised to the minimum of 100, and 100 at 0.05 is 5.00. Going on to the
    // 500 break would cost 15.00.
    const QString row = u"V1\tP-RES\t\t100\t0.05\tUSD\t0.05\t5.00\t14\t3\tORD000001:20,ORD000002:20,ORD000003:20\n"_s;
    EXPECT_TRUE(shown.out.endsWith(row)) << shown.out.toStdString();
    EXPECT_EQ(count(u"POITEMS"_s), 3);  // shown, not made

    const test::ToolRun made = kestrum({u"plan"_s, u"--yes"_s});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.err.contains(u"Plan: made PO000004"_s)) << made.err.toStdString();
    // One line of 100 now stands where the three lines counted above stood. Its order number is
    // empty, as it serves all three orders.
    EXPECT_EQ(purchaseLines(u"P-RES"_s), QStringList{u"|PO000004|100|0.0500|5.0000|"_s});
    // Output that ends with the heading has no rows, so nothing is short any more.
    EXPECT_TRUE(kestrum({u"shortages"_s, u"--short"_s}).out.endsWith(u"orders\n"_s));
}

TEST_F(CliTest, BadOffersAreRefusedWithAReasonAndChangeNothing)
{
    part(u"P-RES"_s);
    // The baseline for the check after the loop; without options its minimum is 0 and its multiple
    // 1.
    ASSERT_EQ(kestrum({u"offer"_s, u"P-RES"_s, u"V1"_s, u"100:0.05"_s}).exitCode, 0);
    struct Case {
        QStringList args;
        const char* says;
    };
    // Values such as -5 and -10:0.05 begin with a dash, yet must be reported as a bad number or
    // break, not as an unknown option.
    const Case cases[] = {
        {{u"NOPE"_s, u"V1"_s, u"1:1"_s}, "no part NOPE"},
        {{u"P-RES"_s, u"V1"_s, u"--moq"_s, u"-5"_s, u"1:1"_s}, "--moq must be a whole number from 0 up"},
        {{u"P-RES"_s, u"V1"_s, u"--moq"_s, u"lots"_s, u"1:1"_s}, "--moq must be a whole number"},
        {{u"P-RES"_s, u"V1"_s, u"--multiple"_s, u"0"_s, u"1:1"_s}, "--multiple must be a whole number from 1 up"},
        {{u"P-RES"_s, u"V1"_s, u"--lead-days"_s, u"2.5"_s, u"1:1"_s}, "--lead-days must be"},
        {{u"P-RES"_s, u"V1"_s, u"-10:0.05"_s}, "quantity of the price break"},
        {{u"P-RES"_s, u"V1"_s, u"10:-0.05"_s}, "price of the price break"},
        {{u"P-RES"_s, u"V1"_s, u"10:cheap"_s}, "price of the price break"},
        {{u"P-RES"_s, u"V1"_s, u"500:0.03"_s, u"100:0.05"_s}, "out of order"},
        {{u"P-RES"_s, u"V1"_s, u"100:0.05"_s, u"100:0.04"_s}, "given twice"},
        {{u"P-RES"_s, u"V1"_s, u"--currency"_s, u"GBP"_s, u"100:0.05"_s}, "GBP has no rate to USD"},
        {{u"P-RES"_s, u"V1"_s}, "wrong number of arguments"},
    };
    for (const Case& c : cases) {
        const test::ToolRun r = kestrum(QStringList{u"offer"_s} + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    EXPECT_EQ(kestrum({u"offers"_s, u"P-RES"_s}).out, u"P-RES\tV1\t\tUSD\t0\t1\t100:0.05\t\t\t\n"_s);

    // With its rate, the currency is taken; the vendor's offer is replaced, whatever its case.
    EXPECT_NE(kestrum({u"rate"_s, u"GBP"_s, u"-1"_s}).exitCode, 0);
    // Rates are given against USD, so USD itself takes none.
    EXPECT_NE(kestrum({u"rate"_s, u"USD"_s, u"2"_s}).exitCode, 0);
    EXPECT_EQ(kestrum({u"rate"_s, u"gbp"_s, u"1.25"_s}).out, u"GBP\t1.25\tUSD\n"_s);
    ASSERT_EQ(kestrum({u"offer"_s, u"P-RES"_s, u"v1"_s, u"--currency"_s, u"GBP"_s, u"100:0.05"_s}).exitCode, 0);
    // A single row shows that v1 replaced V1 instead of joining it, and that the newly typed
    // spelling is kept.
    EXPECT_EQ(kestrum({u"offers"_s, u"P-RES"_s}).out, u"P-RES\tv1\t\tGBP\t0\t1\t100:0.05\t\t\t\n"_s);
}

} // namespace
