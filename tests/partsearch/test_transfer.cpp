// The Transfer command: what a selected result writes into the bill lines, the part records and
// the vendors, and which files it copies into the data folder.
#include "support/searchfixture.h"

#include "data/appdata.h"
#include "data/currency.h"
#include "partsearch/partsearch.h"

#include <QDir>
#include <functional>

#include <sys/stat.h>
#include <QFile>

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

namespace {
// A missing file reads as a text that none of the stubbed files contains, so a comparison with it
// cannot pass by chance.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// An answer with one part and one offer. %1 is the picture address and %2 the data sheet address;
// an empty text leaves that file out. Some tests fill both with arg and then replace other pieces
// of the JSON by their literal text, so changing the wording here can leave such a replacement
// without effect.
const char* kOneOffer = R"({"results":[{"item":{"mpn":"CRCW060310K0FKEA","short_description":"RES 10K",
  "manufacturer":{"displayname":"Vishay"},"images":[{"url_90px":"%1"}],"datasheets":[{"url":"%2"}],
  "offers":[{"sku":"59M6948","avail":10,"prices":[[1,0.031,"USD"]],"supplier":{"displayname":"Newark"}}]}}]})";
} // namespace

// The transfer's target is 10K-0603, used by ASSY-1 (4 pieces) and ASSY-2 (10 pieces), with ASSY-1
// itself used in TOP. The other rows are there to catch writes that reach too far.
class TransferTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        EXPECT_TRUE(setGlobalParam(u"SearchService"_s, u"Octopart"_s));
        stub.routeFixture(u"/api/v2/parts/search"_s, u"octopart_crcw0603.json"_s);
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, "jpeg-crcw", "image/jpeg"});
        stub.route(u"/img/CRCW0603B.png"_s, {200, "png-crcwb", "image/png"});
        stub.route(u"/datasheets/crcw.pdf"_s, {200, "%PDF-1.4 crcw", "application/pdf"});
        // 10K-0603-X would be hit by a match on the beginning of the number, and the part without
        // a number by a match on an empty one.
        sql("Insert into PART ([Part #],[Description],[Picture],[Document],[Make/Buy]) values "
            "('10K-0603','old','old.jpg','old.pdf','Make'),('10K-0603-X','other','x.jpg','x.pdf','Make'),"
            "('ASSY-1','assembly','','','Make'),('','no number','','','Make')");
        // ASSY-1 spells the part in lower case and TOP spells the assembly so, which makes the
        // transfers below depend on matching without regard to case. The Extended values are
        // quantity times cost, such as 4 x 0.5 = 2.
        sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Part Cost],[Extended]) values "
            "('ASSY-1','10k-0603',4,'0.5',2),('ASSY-1','CAP-1',2,'1',2),('TOP','assy-1',1,'4',4),"
            "('ASSY-2','10K-0603',10,'0.5',5),('ASSY-1','10K-0603-X',1,'7',7),('ASSY-3','',1,'3',3)");
        // The line in ASSY-1 stands for the grid row the user came from; its assembly is the one
        // whose cost is rolled up.
        sourceLine = sql("Select id from BOM where [Part #] = '10k-0603'").toLongLong();
    }
    // An empty result could also come from a query that failed, for example on a wrong column
    // name. The watch has to exist before the query runs to tell the two apart.
    QString partValue(const QString& column, const QString& part)
    {
        const Database::FailureWatch watch;
        const QString value = db().queryText(u"Select "_s + sqlName(column) + u" from PART where [Part #] = ?"_s, {part});
        EXPECT_FALSE(watch.failed()) << column.toStdString();
        return value;
    }
    // Gives the values of all matching lines in id order, each followed by "|". Two lines with the
    // costs 1 and 2 read "1|2|".
    QString lineValues(const QString& columns, const QString& part)
    {
        return db().queryText(u"Select "_s + columns + u" from BOM where lower([Part #]) = lower(?) order by id"_s, {part}, true);
    }
    // Searches and selects a row as the window does after the grid handed the part over.
    void searchFor(PartSearch& search, const QString& part, int row = 0)
    {
        // Handing the part over also supplies a search term, so the search box is set afterwards.
        // The part that receives the result is still the one handed over, not the one searched
        // for.
        search.handOver(part, sourceLine);
        search.searchBox = u"CRCW060310K0FKEA"_s;
        // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(search.searchParts());
        search.selectRow(row);
    }
    qint64 sourceLine = 0;
};

TEST_F(TransferTest, WritesLinesPartVendorsAndFiles)
{
    // The vendor is stored in lower case while the answer says "Newark": the existing row must be
    // recognised without regard to case and not be added again.
    sql("Insert into VENDOR ([Vendor],[Website],[User]) values ('newark','kept.example','Ann')");
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, u"10K-0603"_s);
    ASSERT_TRUE(search.transferResult());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    const QString description = u"RES 10K 1% (0603) \"thick film\" 0.1W"_s;
    // Both assemblies get the new cost: 4 x 0.031 = 0.124 and 10 x 0.031 = 0.31. The picture is
    // named after the part with the extension of its address.
    EXPECT_EQ(lineValues(u"[Description],[Part Cost],[Extended],[Picture]"_s, u"10K-0603"_s),
              description + u"|0.031|0.124|10K-0603.jpg|"_s + description
                  + u"|0.031|0.31|10K-0603.jpg|"_s);
    // The picture's name is replaced, but the data sheet is added behind the attachment already
    // there. A part that was made is now bought.
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Description],[Part Cost],[Make/Buy],[Vendor Part #],[Vendor],"
                                            "[Manufacturer],[Picture],[Document] from PART where [Part #] = '10K-0603'"),
                             true),
              description + u"|0.031|Buy|59M6948|Newark|Vishay|10K-0603.jpg|old.pdf;crcw.pdf;|"_s);
    // The assembly of the grid row rolls up one level: 0.124 + 2 + 7; the other assembly does not.
    EXPECT_EQ(lineValues(u"[Part Cost]"_s, u"ASSY-1"_s), u"9.124|"_s);
    // Neighbours are untouched.
    EXPECT_EQ(lineValues(u"[Part Cost],[Picture]"_s, u"10K-0603-X"_s), u"7||"_s);
    // The part without a number must not be taken for a match.
    EXPECT_EQ(partValue(u"Description"_s, QString()), u"no number"_s);

    EXPECT_EQ(fileBytes(appData().picturesFolder() + u"/10K-0603.jpg"_s), QByteArray("jpeg-crcw"));
    EXPECT_EQ(fileBytes(appData().documentsFolder() + u"/crcw.pdf"_s), QByteArray("%PDF-1.4 crcw"));

    // The manufacturer becomes a vendor; the existing vendor row stays as it was; a second
    // transfer adds nothing.
    EXPECT_EQ(db().queryText(u"Select [Vendor],[Website],[User] from VENDOR order by id"_s, true),
              u"newark|kept.example|Ann|Vishay|www.Vishay.com|User|"_s);
    EXPECT_FALSE(sql("Select [Created] from VENDOR where [Vendor] = 'Vishay'").isEmpty());
    // Taking the flag also clears it, so the second call gives false; transferFlag below only
    // reads it.
    EXPECT_TRUE(search.takeTransferFlag());
    EXPECT_FALSE(search.takeTransferFlag());
    // Transferring the same result again sets the flag anew, although it adds no vendor.
    ASSERT_TRUE(search.transferResult());
    EXPECT_EQ(count(u"VENDOR"_s), 2);
    EXPECT_TRUE(search.transferFlag());
}

// A file that cannot be fetched is said, and the rest goes in without it when the user agrees; the
// data sheet joins the part's attachments once, whatever was attached before stays.
TEST_F(TransferTest, TheRestGoesInWithoutAFileThatCannotBeFetchedWhenTheUserAgrees)
{
    // The attachments are one text with ";" after each entry. The existing entries must come
    // through letter for letter, "&&" included.
    sql("Update PART set [Document] = 'spec.doc&&000001.doc;' where [Part #] = '10K-0603'");
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, u"10K-0603"_s);
    // The route fails only after the search has fetched its preview. The transfer still runs into
    // it, so it fetches the picture itself and does not rely on the preview copy.
    stub.route(u"/img/CRCW0603-90.jpg"_s, {503, "busy", "text/plain"});
    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    ASSERT_TRUE(search.transferResult());
    // Two messages: the first reports the failed fetch, the second asks whether to go on.
    ASSERT_EQ(prompts.messages().size(), 2) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts.texts()[1], u"10K-0603.jpg could not be fetched. Transfer the rest without it?"_s);
    // The part keeps its old picture and the lines do not name the new one, so no record points to
    // a file that was never stored.
    EXPECT_EQ(partValue(u"Picture"_s, u"10K-0603"_s), u"old.jpg"_s);
    EXPECT_FALSE(lineValues(u"[Picture]"_s, u"10K-0603"_s).contains(u"10K-0603.jpg"_s));
    EXPECT_EQ(partValue(u"Vendor Part #"_s, u"10K-0603"_s), u"59M6948"_s);
    EXPECT_EQ(partValue(u"Document"_s, u"10K-0603"_s), u"spec.doc&&000001.doc;crcw.pdf;"_s);
    // Not even an empty or partial picture may remain, while the data sheet, which could be
    // fetched, is in place.
    EXPECT_FALSE(QFile::exists(appData().picturesFolder() + u"/10K-0603.jpg"_s));
    EXPECT_EQ(fileBytes(appData().documentsFolder() + u"/crcw.pdf"_s), QByteArray("%PDF-1.4 crcw"));

    // The same data sheet again: listed once.
    stub.route(u"/img/CRCW0603-90.jpg"_s, {200, "jpeg-crcw", "image/jpeg"});
    ASSERT_TRUE(search.transferResult());
    EXPECT_EQ(partValue(u"Document"_s, u"10K-0603"_s), u"spec.doc&&000001.doc;crcw.pdf;"_s);
    EXPECT_EQ(partValue(u"Picture"_s, u"10K-0603"_s), u"10K-0603.jpg"_s);
}

// A price in another currency is converted at the user's rate; without a rate the part keeps its
// cost (said) and the offer keeps its own currency.
TEST_F(TransferTest, APriceInAnotherCurrencyIsConvertedOrLeftOut)
{
    // The offer gets two breaks in EUR, 0.5 from 1 piece and 0.25 from 100, so the cost also shows
    // which break was taken.
    stub.route(u"/api/v2/parts/search"_s,
               {200,
                QString::fromLatin1(kOneOffer)
                    .arg(stub.base() + u"/img/CRCW0603-90.jpg"_s, QString())
                    .replace(u"[[1,0.031,\"USD\"]]"_s, u"[[1,0.5,\"EUR\"],[100,0.25,\"EUR\"]]"_s)
                    .toUtf8(),
                "application/json"});
    PartSearch search;
    searchFor(search, u"10K-0603"_s);
    prompts.clear();
    ASSERT_TRUE(search.transferResult());
    // A missing rate does not stop the transfer: it is said once, the cost is left out and the
    // other fields are written.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.texts()[0], u"The price is in EUR and no rate to USD is set: the part cost was left as it was."_s);
    // The fixture's part has no cost, so a cost "left as it was" is an empty one here.
    EXPECT_EQ(partValue(u"Part Cost"_s, u"10K-0603"_s), QString());
    EXPECT_EQ(partValue(u"Vendor Part #"_s, u"10K-0603"_s), u"59M6948"_s);
    EXPECT_EQ(sql("Select [Currency] from OFFER"), u"EUR"_s);

    QString error;
    // From here 1 EUR counts as 1.1 USD. The next transfer uses the result already selected,
    // without a new search.
    ASSERT_TRUE(setCurrencyRate(u"EUR"_s, 1.1, &error)) << error.toStdString();
    prompts.clear();
    ASSERT_TRUE(search.transferResult());
    EXPECT_TRUE(prompts.messages().isEmpty());
    // The break for 1 piece is used: 0.5 x 1.1 = 0.55. The break at 100 would have given 0.275.
    EXPECT_DOUBLE_EQ(partValue(u"Part Cost"_s, u"10K-0603"_s).toDouble(), 0.55);
    // The first value belongs to the line in ASSY-1 with 4 pieces: 4 x 0.55 = 2.2.
    EXPECT_DOUBLE_EQ(lineValues(u"[Extended]"_s, u"10K-0603"_s).section(u'|', 0, 0).toDouble(), 2.2);
}

// A downloaded picture or data sheet is a new file under the user's umask (a shared folder needs
// group access); one that is replaced keeps its mode.
TEST_F(TransferTest, PlacedFilesFollowTheUmaskOrKeepTheirMode)
{
    // The umask holds for the whole process. It is put back before the result is asserted, because
    // a failed ASSERT would leave the test and pass the changed mask on to the tests after it.
    const mode_t previous = ::umask(027);
    QDir().mkpath(appData().documentsFolder());
    const QString sheet = appData().documentsFolder() + u"/crcw.pdf"_s;
    // Creates the data sheet in advance, empty, so that the transfer replaces a file instead of
    // adding one. Its mode 0604 lets others read, which the mask 027 would never give a new file.
    QFile(sheet).open(QIODevice::WriteOnly);
    ::chmod(QFile::encodeName(sheet).constData(), 0604);
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, u"10K-0603"_s);
    // The result is kept and not asserted at once, so that the mask can be restored first.
    const bool transferred = search.transferResult();
    ::umask(previous);
    ASSERT_TRUE(transferred);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(appData().picturesFolder() + u"/10K-0603.jpg"_s).constData(), &st), 0);
    // A new file starts from 0666, and the mask 027 takes away group write and all access for
    // others: 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(QFile::encodeName(sheet).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    // Only the mode is kept; the content is the new one.
    EXPECT_EQ(fileBytes(sheet), QByteArray("%PDF-1.4 crcw"));
}

// The supplier a distributor names is the vendor the next build order buys from, as named.
TEST_F(TransferTest, TheNextBuildOrderBuysFromTheSupplierAsNamed)
{
    // "%10" looks like a place marker of QString::arg. A message or query that formatted this name
    // a second time would damage it, so it shows that the name passes through as plain text.
    const QString supplier = u"%10 Vendor"_s;
    stub.route(u"/api/v2/parts/search"_s,
               {200,
                QString::fromLatin1(kOneOffer)
                    .arg(stub.base() + u"/img/CRCW0603-90.jpg"_s, QString())
                    .replace(u"\"displayname\":\"Newark\""_s, u"\"displayname\":\""_s + supplier + u"\""_s)
                    .toUtf8(),
                "application/json"});
    // The supplier was put into the answer with replace, after arg had run; the other way round,
    // arg could have taken its %10 for a marker.
    PartSearch search;
    searchFor(search, u"10K-0603"_s);
    ASSERT_TRUE(search.transferResult()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(partValue(u"Vendor"_s, u"10K-0603"_s), supplier);

    // A small assembly with a bill of its own, so that the order can only concern the transferred
    // part.
    sql("Insert into PART ([Part #],[Type]) values ('AMP','Assembly')");
    sql("Insert into BOM ([Assembly],[Part #],[Quantity]) values ('AMP','10K-0603',5)");
    // Orders one AMP through the command line tool, working on the data folder that the transfer
    // has just written to.
    const ToolRun order = runTool({u"--data"_s, location, u"order"_s, u"AMP"_s, u"1"_s});
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    EXPECT_TRUE(order.err.isEmpty()) << order.err.toStdString();
    // One order for one vendor, under exactly the name the transfer stored on the part.
    EXPECT_EQ(db().queryText(u"Select [Vendor],[Status] from PO order by id"_s, true), supplier + u"|Created|"_s);
    EXPECT_EQ(db().queryText(u"Select [Vendor],[Website] from VENDOR where [Vendor] = ?"_s, {supplier}, true),
              supplier + u"|www.%10 Vendor.com|"_s);
}

TEST_F(TransferTest, RenameGivesThePartTheManufacturersNumber)
{
    PartSearch search;
    search.renamePart = true;
    searchFor(search, u"10K-0603"_s);
    prompts.script({MsgAnswer::Yes});
    ASSERT_TRUE(search.transferResult());
    // The question names the stored number and the new one, and it is the only message.
    ASSERT_EQ(prompts.texts(), QStringList{u"Change all BOM entries from 10K-0603 to CRCW060310K0FKEA?"_s});
    EXPECT_EQ(search.currentPartNumber(), u"CRCW060310K0FKEA"_s);
    // Counted without regard to case, since ASSY-1 had the number in lower case.
    EXPECT_EQ(count(u"BOM"_s, u"where lower([Part #]) = '10k-0603'"_s), 0);
    EXPECT_EQ(lineValues(u"[Assembly],[Part Cost]"_s, u"CRCW060310K0FKEA"_s),
              u"ASSY-1|0.031|ASSY-2|0.031|"_s);
    // The picture is named after the new number, so the new number must be settled before the file
    // name is formed.
    EXPECT_EQ(partValue(u"Picture"_s, u"CRCW060310K0FKEA"_s),
              u"CRCW060310K0FKEA.jpg"_s);
    // Both assemblies are listed under the new number, so the list of users comes along with the
    // rename.
    EXPECT_EQ(partValue(u"Used On"_s, u"CRCW060310K0FKEA"_s), u"ASSY-1;ASSY-2;"_s);
    EXPECT_TRUE(QFile::exists(appData().picturesFolder() + u"/CRCW060310K0FKEA.jpg"_s));
    // The part whose number only begins with the old one keeps its record.
    EXPECT_EQ(partValue(u"Description"_s, u"10K-0603-X"_s), u"other"_s);
}

// An assembly renamed by a transfer keeps its bill and tasks under the new number; the bills
// that use it follow only when the user says so.
TEST_F(TransferTest, RenamedAssemblyTakesItsBillAndTasksAlong)
{
    // The answer decides only about the bills that use the assembly. Its own bill and tasks move
    // in both cases.
    struct Case {
        MsgAnswer answer;
        const char* topLine;  // the part number on TOP's line afterwards
    } cases[] = {{MsgAnswer::Yes, "CRCW060310K0FKEA"}, {MsgAnswer::No, "assy-1"}};
    // Both cases run on the same database, so each pass first puts back the tasks and the old
    // assembly number.
    for (const Case& c : cases) {
        sql("Delete from TASK");
        sql("Insert into TASK ([Assembly],[Resource],[Hours]) values ('ASSY-1','Solder',2),('ASSY-1','Test',1)");
        // (back to the fixture after the case before)
        sql("Update PART set [Part #] = 'ASSY-1' where [Part #] = 'CRCW060310K0FKEA'");
        sql("Update BOM set [Assembly] = 'ASSY-1' where [Assembly] = 'CRCW060310K0FKEA'");
        // Undoes what the Yes case did to TOP; otherwise the No case would start from a line that
        // is already renamed.
        sql("Update BOM set [Part #] = 'assy-1' where [Assembly] = 'TOP'");
        PartSearch search;
        search.renamePart = true;
        searchFor(search, u"ASSY-1"_s);
        prompts.clear();
        prompts.script({c.answer});
        ASSERT_TRUE(search.transferResult()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(prompts.texts(), QStringList{u"Change all BOM entries from ASSY-1 to CRCW060310K0FKEA?"_s});
        // All three lines of the old bill are there under the new number, and the next check finds
        // none left under the old one.
        EXPECT_EQ(count(u"BOM"_s, u"where [Assembly] = 'CRCW060310K0FKEA'"_s), 3);
        EXPECT_EQ(count(u"BOM"_s, u"where lower([Assembly]) = 'assy-1'"_s), 0);
        EXPECT_EQ(count(u"TASK"_s, u"where [Assembly] = 'CRCW060310K0FKEA'"_s), 2);
        EXPECT_EQ(sql("Select [Part #] from BOM where [Assembly] = 'TOP'"), QLatin1String(c.topLine));
        // One part under either number: it was renamed, not copied.
        EXPECT_EQ(count(u"PART"_s, u"where lower([Part #]) in ('assy-1','crcw060310k0fkea')"_s), 1);
        // The parts inside the renamed assembly must name it by its new number as well.
        EXPECT_EQ(partValue(u"Used On"_s, u"10K-0603"_s), u"CRCW060310K0FKEA;ASSY-2;"_s);
    }
}

TEST_F(TransferTest, RenameOntoATakenNumberOrCancelledChangesNothing)
{
    // The number is taken in lower case while the answer has it in capitals, so the check for a
    // taken number must ignore case.
    sql("Insert into PART ([Part #],[Description]) values ('crcw060310k0fkea','already here')");
    const QString parts = db().queryText(u"Select * from PART order by id"_s, true);
    const QString lines = db().queryText(u"Select * from BOM order by id"_s, true);
    // A taken number is refused without a question, so the first case scripts no answer. The
    // second reaches the question and is cancelled there.
    struct Case {
        QList<MsgAnswer> answers;
        QStringList messages;
    } cases[] = {
        {{}, {u"The part number CRCW060310K0FKEA already belongs to another part"_s}},
        {{MsgAnswer::Cancel}, {u"Change all BOM entries from 10K-0603 to CRCW060310K0FKEB?"_s}},
    };
    PartSearch search;
    search.renamePart = search.transferPdf = true;
    for (int row = 0; row < 2; ++row) {
        const Case& c = cases[row];
        if (row == 1)  // the second part of the answer has a number nobody holds
            stub.route(u"/api/v2/parts/search"_s,
                       {200,
                        QString::fromLatin1(kOneOffer)
                            .arg(stub.base() + u"/img/CRCW0603-90.jpg"_s, stub.base() + u"/datasheets/crcw.pdf"_s)
                            .replace(u"CRCW060310K0FKEA"_s, u"CRCW060310K0FKEB"_s)
                            .toUtf8(),
                        "application/json"});
        searchFor(search, u"10K-0603"_s);
        // Counted after the search, whose own requests do not matter here. The refusal and the
        // question must both come before the first download.
        const qsizetype requests = stub.requests().size();
        prompts.clear();
        prompts.script(c.answers);
        EXPECT_FALSE(search.transferResult());
        EXPECT_EQ(prompts.texts(), c.messages);
        EXPECT_EQ(stub.requests().size(), requests) << "nothing is downloaded";
        // The whole tables are compared, so a change to a column or row that no single check names
        // would show too.
        EXPECT_EQ(db().queryText(u"Select * from PART order by id"_s, true), parts);
        EXPECT_EQ(db().queryText(u"Select * from BOM order by id"_s, true), lines);
        EXPECT_EQ(count(u"VENDOR"_s), 0);
        // The window still holds the old number, so a further try starts from the same part.
        EXPECT_EQ(search.currentPartNumber(), u"10K-0603"_s);
        EXPECT_FALSE(search.transferFlag());
    }
}

TEST_F(TransferTest, EmptyResultFieldsKeepWhatThePartHas)
{
    // Cost and vendor are set to show the difference: the result has a vendor, which replaces
    // Acme, but no price, so 0.5 stays.
    sql("Update PART set [Part Cost] = '0.5', [Vendor] = 'Acme' where [Part #] = '10K-0603'");
    // No price break with a price, no picture, no data sheet.
    stub.route(u"/api/v2/parts/search"_s,
               {200, QByteArray(kOneOffer).replace("[[1,0.031,\"USD\"]]", "[[1]]").replace("%1", "").replace("%2", ""),
                "application/json"});
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, u"10K-0603"_s);
    ASSERT_EQ(search.results().rowCount(), 1);
    // A break of a quantity without a price, [[1]], gives an empty cost and not 0; a 0 would
    // overwrite the part's cost.
    ASSERT_EQ(search.results().cell(0, ColCost), QString());
    ASSERT_TRUE(search.transferResult());
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Description],[Part Cost],[Vendor],[Picture],[Document],[Make/Buy] "
                                            "from PART where [Part #] = '10K-0603'"), true),
              u"RES 10K|0.5|Newark|old.jpg|old.pdf|Buy|"_s);
    // The lines take the new description and keep their cost: 4 x 0.5 = 2.0 and 10 x 0.5 = 5.0.
    EXPECT_EQ(lineValues(u"[Description],[Part Cost],[Extended]"_s, u"10K-0603"_s),
              u"RES 10K|0.5|2.0|RES 10K|0.5|5.0|"_s);
}

// Whatever fails, the part, its lines and the vendors stay as they were and no file is left.
TEST_F(TransferTest, AFailedTransferChangesNothing)
{
    // The cases also fix an order: refused database writes must show before anything is
    // downloaded, and a file that fails afterwards must take those writes back.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool downloads;  // whether the failure comes only after the files were fetched
    } cases[] = {
        {"a database that refuses writes",
         [this] { sql("Create trigger refuse before update on PART begin select raise(abort, 'readonly'); end"); },
         false},
        {"a vendor that cannot be added",
         [this] { sql("Create trigger refuse before insert on VENDOR begin select raise(abort, 'full'); end"); },
         false},
        {"a picture that cannot be fetched",
         [this] { stub.route(u"/img/CRCW0603-90.jpg"_s, {503, "busy", "text/plain"}); }, true},
        {"a picture that cannot be written",
         [this] {
             // A plain file takes the place of the pictures folder, so the picture can be fetched
             // but has nowhere to go.
             QDir(appData().picturesFolder()).removeRecursively();
             QFile f(appData().picturesFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true},
        {"a data sheet that cannot be fetched",
         [this] { stub.route(u"/datasheets/crcw.pdf"_s, {404, "gone", "text/plain"}); }, true},
        {"a part number that does not exist",  // (last: it removes the part)
         [this] { sql("Delete from PART where [Part #] = '10K-0603'; Delete from BOM where lower([Part #]) = '10k-0603'"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both triggers have the same name, so one statement removes whichever the case before
        // left behind.
        sql("Drop trigger if exists refuse");
        QDir(appData().picturesFolder()).removeRecursively();
        // After the case with the unwritable picture a file stands where the folder belongs. It
        // has to go before mkpath can create the folder again.
        QFile::remove(appData().picturesFolder());
        QDir().mkpath(appData().picturesFolder());
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, "jpeg-crcw", "image/jpeg"});
        stub.route(u"/datasheets/crcw.pdf"_s, {200, "%PDF-1.4 crcw", "application/pdf"});
        PartSearch search;
        search.transferPdf = true;
        searchFor(search, u"10K-0603"_s);
        // The fault is arranged only after the search has succeeded, so it can strike nothing but
        // the transfer.
        c.arrange();
        // Read after arranging the fault, because the last case changes both tables itself.
        const QString parts = db().queryText(u"Select * from PART order by id"_s, true);
        const QString lines = db().queryText(u"Select * from BOM order by id"_s, true);
        const qsizetype requests = stub.requests().size();
        prompts.clear();
        // No answer is scripted, so nobody agrees to go on without a file that could not be
        // fetched.
        EXPECT_FALSE(search.transferResult());
        EXPECT_FALSE(prompts.messages().isEmpty()) << "the failure is reported";
        EXPECT_EQ(db().queryText(u"Select * from PART order by id"_s, true), parts);
        EXPECT_EQ(db().queryText(u"Select * from BOM order by id"_s, true), lines);
        EXPECT_EQ(count(u"VENDOR"_s), 0);
        EXPECT_FALSE(search.transferFlag());
        if (!c.downloads) {
            EXPECT_EQ(stub.requests().size(), requests) << "nothing is downloaded";
        }
        // Hidden files are listed too, so a temporary file left under a dotted name would be found
        // as well.
        for (const QString& folder : {appData().picturesFolder(), appData().documentsFolder()})
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList()) << folder.toStdString();
    }
}

TEST_F(TransferTest, RefusedWithoutAPartOrARow)
{
    PartSearch search;
    // The line id is still handed over; an empty part number alone must be enough to refuse.
    searchFor(search, QString());
    EXPECT_FALSE(search.transferResult());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.texts()[0], u"No part was handed over to receive the result"_s);
    // The fixture has a part and a line in ASSY-3 with an empty number. Both would match an empty
    // target, so both are checked.
    EXPECT_EQ(partValue(u"Description"_s, QString()), u"no number"_s);
    EXPECT_EQ(lineValues(u"[Part Cost]"_s, QString()), u"3|"_s);
    EXPECT_EQ(count(u"VENDOR"_s), 0);
    EXPECT_FALSE(search.transferFlag());

    PartSearch empty;  // no search, no selected row: nothing happens
    empty.handOver(u"10K-0603"_s, sourceLine);
    // Here a part is named but no row is selected, so there is no result to write.
    EXPECT_FALSE(empty.transferResult());
    EXPECT_EQ(partValue(u"Description"_s, u"10K-0603"_s), u"old"_s);
}

TEST_F(TransferTest, FileNamesFromOutsideNeverLeaveTheirFolder)
{
    // CON is a reserved device name on Windows. The picture takes its name from the part number,
    // so the number alone can make a file name that is not allowed.
    sql("Insert into PART ([Part #],[Picture]) values ('CON','con.jpg')");
    // The stub would deliver both addresses with status 200, so a refusal comes from the file name
    // and not from a failed fetch.
    stub.route(u"/ds/BOM.db"_s, {200, "not a database", "application/octet-stream"});
    stub.route(u"/ds/"_s, {200, "index", "text/html"});
    // Three cases fail on the data sheet: a name that is not allowed, an address ending in "/"
    // that leaves no name, and an address that is not a web address. The fourth fails on the
    // picture's name.
    struct Case {
        const char* part;
        QString picture;
        QString sheet;
        const char* message;
    } cases[] = {
        {"10K-0603", stub.base() + u"/img/CRCW0603-90.jpg"_s, stub.base() + u"/ds/BOM.db"_s,
         "The file name is not allowed: BOM.db"},
        {"10K-0603", stub.base() + u"/img/CRCW0603-90.jpg"_s, stub.base() + u"/ds/"_s,
         "The file name is not allowed: "},
        {"10K-0603", stub.base() + u"/img/CRCW0603-90.jpg"_s, u"file:///etc/passwd"_s,
         "Only web addresses can be fetched"},
        {"CON", stub.base() + u"/img/CRCW0603-90.jpg"_s, QString(), "The file name is not allowed: CON.jpg"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        stub.route(u"/api/v2/parts/search"_s,
                   {200, QString::fromLatin1(kOneOffer).arg(c.picture, c.sheet).toUtf8(), "application/json"});
        PartSearch search;
        search.transferPdf = true;
        searchFor(search, QLatin1String(c.part));
        ASSERT_FALSE(search.transferResult()) << c.message;
        // Exactly one message: a name that is refused stops the transfer without the question
        // about going on without the file.
        ASSERT_EQ(prompts.messages().size(), 1) << c.message;
        EXPECT_EQ(prompts.texts()[0], QLatin1String(c.message));
    }
    EXPECT_EQ(partValue(u"Document"_s, u"10K-0603"_s), u"old.pdf"_s);
    EXPECT_EQ(partValue(u"Picture"_s, u"CON"_s), u"con.jpg"_s);
    // The picture is acceptable in the first three cases, yet its folder must be empty too: a
    // refused data sheet holds back the picture as well.
    EXPECT_EQ(QDir(appData().documentsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(appData().picturesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
