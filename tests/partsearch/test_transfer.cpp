// The Transfer command: what a selected result writes into the bill lines, the part records and
// the vendors, and which files it copies into the data folder.
#include "support/searchfixture.h"

#include "data/appdata.h"
#include "partsearch/partsearch.h"

#include <QDir>
#include <functional>
#include <QFile>

using namespace kestrum;
using namespace kestrum::test;

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
const char* kOneOffer = R"({"results":[{"item":{"mpn":"CRCW060310K0FKEA","short_description":"RES 10K",
  "manufacturer":{"displayname":"Vishay"},"images":[{"url_90px":"%1"}],"datasheets":[{"url":"%2"}],
  "offers":[{"sku":"59M6948","avail":10,"prices":[[1,0.031,"USD"]],"supplier":{"displayname":"Newark"}}]}}]})";
} // namespace

class TransferTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        EXPECT_TRUE(setGlobalParam(QStringLiteral("SearchService"), QStringLiteral("Octopart")));
        stub.routeFixture(QStringLiteral("/api/v2/parts/search"), QStringLiteral("octopart_crcw0603.json"));
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, "jpeg-crcw", "image/jpeg"});
        stub.route(QStringLiteral("/img/CRCW0603B.png"), {200, "png-crcwb", "image/png"});
        stub.route(QStringLiteral("/datasheets/crcw.pdf"), {200, "%PDF-1.4 crcw", "application/pdf"});
        sql("Insert into PART ([Part #],[Description],[Picture],[Document],[Make/Buy]) values "
            "('10K-0603','old','old.jpg','old.pdf','Make'),('10K-0603-X','other','x.jpg','x.pdf','Make'),"
            "('ASSY-1','assembly','','','Make'),('','no number','','','Make')");
        sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Part Cost],[Extended]) values "
            "('ASSY-1','10k-0603',4,'0.5',2),('ASSY-1','CAP-1',2,'1',2),('TOP','assy-1',1,'4',4),"
            "('ASSY-2','10K-0603',10,'0.5',5),('ASSY-1','10K-0603-X',1,'7',7),('ASSY-3','',1,'3',3)");
        sourceLine = sql("Select id from BOM where [Part #] = '10k-0603'").toLongLong();
    }
    QString partValue(const QString& column, const QString& part)
    {
        return sql(QStringLiteral("Select %1 from PART where [Part #] = %2").arg(sqlName(column), sqlText(part)));
    }
    QString lineValues(const QString& columns, const QString& part)
    {
        return db().queryText(QStringLiteral("Select %1 from BOM where lower([Part #]) = lower(%2) order by id")
                                  .arg(columns, sqlText(part)), true);
    }
    // Searches and selects a row as the window does after the grid handed the part over.
    void searchFor(PartSearch& search, const QString& part, int row = 0)
    {
        search.handOver(part, sourceLine);
        search.searchBox = QStringLiteral("CRCW060310K0FKEA");
        ASSERT_TRUE(search.searchParts());
        search.selectRow(row);
    }
    qint64 sourceLine = 0;
};

TEST_F(TransferTest, WritesLinesPartVendorsAndFiles)
{
    sql("Insert into VENDOR ([Vendor],[Website],[User]) values ('newark','kept.example','Ann')");
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, QStringLiteral("10K-0603"));
    ASSERT_TRUE(search.transferResult());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    const QString description = QStringLiteral("RES 10K 1% (0603) \"thick film\" 0.1W");
    EXPECT_EQ(lineValues(QStringLiteral("[Description],[Part Cost],[Extended],[Picture]"), QStringLiteral("10K-0603")),
              description + QStringLiteral("|0.031|0.124|10K-0603.jpg|") + description
                  + QStringLiteral("|0.031|0.31|10K-0603.jpg|"));
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Description],[Part Cost],[Make/Buy],[Vendor Part #],[Vendor],"
                                            "[Manufacturer],[Picture],[Document] from PART where [Part #] = '10K-0603'"),
                             true),
              description + QStringLiteral("|0.031|Buy|59M6948|Newark|Vishay|10K-0603.jpg|crcw.pdf|"));
    // The assembly of the grid row rolls up one level: 0.124 + 2 + 7; the other assembly does not.
    EXPECT_EQ(lineValues(QStringLiteral("[Part Cost]"), QStringLiteral("ASSY-1")), QStringLiteral("9.124|"));
    // Neighbours are untouched.
    EXPECT_EQ(lineValues(QStringLiteral("[Part Cost],[Picture]"), QStringLiteral("10K-0603-X")), QStringLiteral("7||"));
    EXPECT_EQ(partValue(QStringLiteral("Description"), QString()), QStringLiteral("no number"));

    EXPECT_EQ(fileBytes(appData().picturesFolder() + QStringLiteral("/10K-0603.jpg")), QByteArray("jpeg-crcw"));
    EXPECT_EQ(fileBytes(appData().documentsFolder() + QStringLiteral("/crcw.pdf")), QByteArray("%PDF-1.4 crcw"));

    // The manufacturer becomes a vendor; the existing vendor row stays as it was; a second
    // transfer adds nothing.
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Vendor],[Website],[User] from VENDOR order by id"), true),
              QStringLiteral("newark|kept.example|Ann|Vishay|www.Vishay.com|User|"));
    EXPECT_FALSE(sql("Select [Created] from VENDOR where [Vendor] = 'Vishay'").isEmpty());
    EXPECT_TRUE(search.takeTransferFlag());
    EXPECT_FALSE(search.takeTransferFlag());
    ASSERT_TRUE(search.transferResult());
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 2);
    EXPECT_TRUE(search.transferFlag());
}

TEST_F(TransferTest, RenameGivesThePartTheManufacturersNumber)
{
    PartSearch search;
    search.renamePart = true;
    searchFor(search, QStringLiteral("10K-0603"));
    prompts.script({MsgAnswer::Yes});
    ASSERT_TRUE(search.transferResult());
    ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Change all BOM entries from 10K-0603 to CRCW060310K0FKEA?")});
    EXPECT_EQ(search.currentPartNumber(), QStringLiteral("CRCW060310K0FKEA"));
    EXPECT_EQ(count(QStringLiteral("BOM"), QStringLiteral("where lower([Part #]) = '10k-0603'")), 0);
    EXPECT_EQ(lineValues(QStringLiteral("[Assembly],[Part Cost]"), QStringLiteral("CRCW060310K0FKEA")),
              QStringLiteral("ASSY-1|0.031|ASSY-2|0.031|"));
    EXPECT_EQ(partValue(QStringLiteral("Picture"), QStringLiteral("CRCW060310K0FKEA")),
              QStringLiteral("CRCW060310K0FKEA.jpg"));
    EXPECT_EQ(partValue(QStringLiteral("Used On"), QStringLiteral("CRCW060310K0FKEA")), QStringLiteral("ASSY-1;ASSY-2;"));
    EXPECT_TRUE(QFile::exists(appData().picturesFolder() + QStringLiteral("/CRCW060310K0FKEA.jpg")));
    EXPECT_EQ(partValue(QStringLiteral("Description"), QStringLiteral("10K-0603-X")), QStringLiteral("other"));
}

// An assembly renamed by a transfer keeps its bill and tasks under the new number; the bills
// that use it follow only when the user says so.
TEST_F(TransferTest, RenamedAssemblyTakesItsBillAndTasksAlong)
{
    struct Case {
        MsgAnswer answer;
        const char* topLine;  // the part number on TOP's line afterwards
    } cases[] = {{MsgAnswer::Yes, "CRCW060310K0FKEA"}, {MsgAnswer::No, "assy-1"}};
    for (const Case& c : cases) {
        sql("Delete from TASK");
        sql("Insert into TASK ([Assembly],[Resource],[Hours]) values ('ASSY-1','Solder',2),('ASSY-1','Test',1)");
        // (back to the fixture after the case before)
        sql("Update PART set [Part #] = 'ASSY-1' where [Part #] = 'CRCW060310K0FKEA'");
        sql("Update BOM set [Assembly] = 'ASSY-1' where [Assembly] = 'CRCW060310K0FKEA'");
        sql("Update BOM set [Part #] = 'assy-1' where [Assembly] = 'TOP'");
        PartSearch search;
        search.renamePart = true;
        searchFor(search, QStringLiteral("ASSY-1"));
        prompts.clear();
        prompts.script({c.answer});
        ASSERT_TRUE(search.transferResult()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Change all BOM entries from ASSY-1 to CRCW060310K0FKEA?")});
        EXPECT_EQ(count(QStringLiteral("BOM"), QStringLiteral("where [Assembly] = 'CRCW060310K0FKEA'")), 3);
        EXPECT_EQ(count(QStringLiteral("BOM"), QStringLiteral("where lower([Assembly]) = 'assy-1'")), 0);
        EXPECT_EQ(count(QStringLiteral("TASK"), QStringLiteral("where [Assembly] = 'CRCW060310K0FKEA'")), 2);
        EXPECT_EQ(sql("Select [Part #] from BOM where [Assembly] = 'TOP'"), QLatin1String(c.topLine));
        EXPECT_EQ(count(QStringLiteral("PART"), QStringLiteral("where lower([Part #]) in ('assy-1','crcw060310k0fkea')")), 1);
        EXPECT_EQ(partValue(QStringLiteral("Used On"), QStringLiteral("10K-0603")), QStringLiteral("CRCW060310K0FKEA;ASSY-2;"));
    }
}

TEST_F(TransferTest, RenameOntoATakenNumberOrCancelledChangesNothing)
{
    sql("Insert into PART ([Part #],[Description]) values ('crcw060310k0fkea','already here')");
    const QString parts = db().queryText(QStringLiteral("Select * from PART order by id"), true);
    const QString lines = db().queryText(QStringLiteral("Select * from BOM order by id"), true);
    struct Case {
        QList<MsgAnswer> answers;
        QStringList messages;
    } cases[] = {
        {{}, {QStringLiteral("The part number CRCW060310K0FKEA already belongs to another part")}},
        {{MsgAnswer::Cancel}, {QStringLiteral("Change all BOM entries from 10K-0603 to CRCW060310K0FKEB?")}},
    };
    PartSearch search;
    search.renamePart = search.transferPdf = true;
    for (int row = 0; row < 2; ++row) {
        const Case& c = cases[row];
        if (row == 1)  // the second part of the answer has a number nobody holds
            stub.route(QStringLiteral("/api/v2/parts/search"),
                       {200,
                        QString::fromLatin1(kOneOffer)
                            .arg(stub.base() + QStringLiteral("/img/CRCW0603-90.jpg"), stub.base() + QStringLiteral("/datasheets/crcw.pdf"))
                            .replace(QStringLiteral("CRCW060310K0FKEA"), QStringLiteral("CRCW060310K0FKEB"))
                            .toUtf8(),
                        "application/json"});
        searchFor(search, QStringLiteral("10K-0603"));
        const qsizetype requests = stub.requests().size();
        prompts.clear();
        prompts.script(c.answers);
        EXPECT_FALSE(search.transferResult());
        EXPECT_EQ(prompts.texts(), c.messages);
        EXPECT_EQ(stub.requests().size(), requests) << "nothing is downloaded";
        EXPECT_EQ(db().queryText(QStringLiteral("Select * from PART order by id"), true), parts);
        EXPECT_EQ(db().queryText(QStringLiteral("Select * from BOM order by id"), true), lines);
        EXPECT_EQ(count(QStringLiteral("VENDOR")), 0);
        EXPECT_EQ(search.currentPartNumber(), QStringLiteral("10K-0603"));
        EXPECT_FALSE(search.transferFlag());
    }
}

TEST_F(TransferTest, EmptyResultFieldsKeepWhatThePartHas)
{
    sql("Update PART set [Part Cost] = '0.5', [Vendor] = 'Acme' where [Part #] = '10K-0603'");
    // No price break with a price, no picture, no data sheet.
    stub.route(QStringLiteral("/api/v2/parts/search"),
               {200, QByteArray(kOneOffer).replace("[[1,0.031,\"USD\"]]", "[[1]]").replace("%1", "").replace("%2", ""),
                "application/json"});
    PartSearch search;
    search.transferPdf = true;
    searchFor(search, QStringLiteral("10K-0603"));
    ASSERT_EQ(search.results().rowCount(), 1);
    ASSERT_EQ(search.results().cell(0, ColCost), QString());
    ASSERT_TRUE(search.transferResult());
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Description],[Part Cost],[Vendor],[Picture],[Document],[Make/Buy] "
                                            "from PART where [Part #] = '10K-0603'"), true),
              QStringLiteral("RES 10K|0.5|Newark|old.jpg|old.pdf|Buy|"));
    EXPECT_EQ(lineValues(QStringLiteral("[Description],[Part Cost],[Extended]"), QStringLiteral("10K-0603")),
              QStringLiteral("RES 10K|0.5|2.0|RES 10K|0.5|5.0|"));
}

// Whatever fails, the part, its lines and the vendors stay as they were and no file is left.
TEST_F(TransferTest, AFailedTransferChangesNothing)
{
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
         [this] { stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {503, "busy", "text/plain"}); }, true},
        {"a picture that cannot be written",
         [this] {
             QDir(appData().picturesFolder()).removeRecursively();
             QFile f(appData().picturesFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true},
        {"a data sheet that cannot be fetched",
         [this] { stub.route(QStringLiteral("/datasheets/crcw.pdf"), {404, "gone", "text/plain"}); }, true},
        {"a part number that does not exist",  // (last: it removes the part)
         [this] { sql("Delete from PART where [Part #] = '10K-0603'; Delete from BOM where lower([Part #]) = '10k-0603'"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("Drop trigger if exists refuse");
        QDir(appData().picturesFolder()).removeRecursively();
        QFile::remove(appData().picturesFolder());
        QDir().mkpath(appData().picturesFolder());
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, "jpeg-crcw", "image/jpeg"});
        stub.route(QStringLiteral("/datasheets/crcw.pdf"), {200, "%PDF-1.4 crcw", "application/pdf"});
        PartSearch search;
        search.transferPdf = true;
        searchFor(search, QStringLiteral("10K-0603"));
        c.arrange();
        const QString parts = db().queryText(QStringLiteral("Select * from PART order by id"), true);
        const QString lines = db().queryText(QStringLiteral("Select * from BOM order by id"), true);
        const qsizetype requests = stub.requests().size();
        prompts.clear();
        EXPECT_FALSE(search.transferResult());
        EXPECT_FALSE(prompts.messages().isEmpty()) << "the failure is reported";
        EXPECT_EQ(db().queryText(QStringLiteral("Select * from PART order by id"), true), parts);
        EXPECT_EQ(db().queryText(QStringLiteral("Select * from BOM order by id"), true), lines);
        EXPECT_EQ(count(QStringLiteral("VENDOR")), 0);
        EXPECT_FALSE(search.transferFlag());
        if (!c.downloads) {
            EXPECT_EQ(stub.requests().size(), requests) << "nothing is downloaded";
        }
        for (const QString& folder : {appData().picturesFolder(), appData().documentsFolder()})
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList()) << folder.toStdString();
    }
}

TEST_F(TransferTest, RefusedWithoutAPartOrARow)
{
    PartSearch search;
    searchFor(search, QString());
    EXPECT_FALSE(search.transferResult());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.texts()[0], QStringLiteral("No part was handed over to receive the result"));
    EXPECT_EQ(partValue(QStringLiteral("Description"), QString()), QStringLiteral("no number"));
    EXPECT_EQ(lineValues(QStringLiteral("[Part Cost]"), QString()), QStringLiteral("3|"));
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 0);
    EXPECT_FALSE(search.transferFlag());

    PartSearch empty;  // no search, no selected row: nothing happens
    empty.handOver(QStringLiteral("10K-0603"), sourceLine);
    EXPECT_FALSE(empty.transferResult());
    EXPECT_EQ(partValue(QStringLiteral("Description"), QStringLiteral("10K-0603")), QStringLiteral("old"));
}

TEST_F(TransferTest, FileNamesFromOutsideNeverLeaveTheirFolder)
{
    sql("Insert into PART ([Part #],[Picture]) values ('CON','con.jpg')");
    stub.route(QStringLiteral("/ds/BOM.db"), {200, "not a database", "application/octet-stream"});
    stub.route(QStringLiteral("/ds/"), {200, "index", "text/html"});
    struct Case {
        const char* part;
        QString picture;
        QString sheet;
        const char* message;
    } cases[] = {
        {"10K-0603", stub.base() + QStringLiteral("/img/CRCW0603-90.jpg"), stub.base() + QStringLiteral("/ds/BOM.db"),
         "The file name is not allowed: BOM.db"},
        {"10K-0603", stub.base() + QStringLiteral("/img/CRCW0603-90.jpg"), stub.base() + QStringLiteral("/ds/"),
         "The file name is not allowed: "},
        {"10K-0603", stub.base() + QStringLiteral("/img/CRCW0603-90.jpg"), QStringLiteral("file:///etc/passwd"),
         "Only web addresses can be fetched"},
        {"CON", stub.base() + QStringLiteral("/img/CRCW0603-90.jpg"), QString(), "The file name is not allowed: CON.jpg"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        stub.route(QStringLiteral("/api/v2/parts/search"),
                   {200, QString::fromLatin1(kOneOffer).arg(c.picture, c.sheet).toUtf8(), "application/json"});
        PartSearch search;
        search.transferPdf = true;
        searchFor(search, QLatin1String(c.part));
        ASSERT_FALSE(search.transferResult()) << c.message;
        ASSERT_EQ(prompts.messages().size(), 1) << c.message;
        EXPECT_EQ(prompts.texts()[0], QLatin1String(c.message));
    }
    EXPECT_EQ(partValue(QStringLiteral("Document"), QStringLiteral("10K-0603")), QStringLiteral("old.pdf"));
    EXPECT_EQ(partValue(QStringLiteral("Picture"), QStringLiteral("CON")), QStringLiteral("con.jpg"));
    EXPECT_EQ(QDir(appData().documentsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(appData().picturesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
