// The access layer: result shapes, text at the engine boundary, failures, scopes, binding.
#include "support/testenv.h"

#include "data/database.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

class DatabaseTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        sql("Create Table T (id INTEGER PRIMARY KEY, [a] TEXT, [b] TEXT)");
    }
};

TEST_F(DatabaseTest, QueryTextShapes)
{
    struct Case {
        const char* insert;
        const char* select;
        bool join;
        const char* expected;
    } cases[] = {
        {"Insert into T (a) values ('red')", "Select a from T", false, "red"},
        {"Insert into T (a) values ('red')", "Select a from T", true, "red|"},
        {"Insert into T (a) values ('red'),('blue')", "Select a from T order by id", false, "redblue"},
        {"Insert into T (a) values ('red'),('blue')", "Select a from T order by id", true, "red|blue|"},
        {"Insert into T (a,b) values ('red','blue')", "Select a,b from T", false, "redblue|"},
        {"Insert into T (a,b) values ('red','blue')", "Select a,b from T", true, "red|blue|"},
        {"Insert into T (a,b) values (NULL,'blue')", "Select a,b from T", true, "blue|"},
        {"Insert into T (a,b) values ('red',NULL)", "Select a,b from T", false, "red|"},
        {"", "Select a from T", false, ""},
    };
    for (const auto& c : cases) {
        sql("Delete from T");
        if (*c.insert)
            sql(QString::fromLatin1(c.insert));
        EXPECT_EQ(db().queryText(QString::fromLatin1(c.select), c.join), QString::fromLatin1(c.expected)) << c.insert;
    }
}

TEST_F(DatabaseTest, TextRoundTripsThroughSqlText)
{
    const QString values[] = {
        u"O'Neil"_s,
        u"caf\u00e9 4.7\u00b5F \u00b15%"_s,
        u"10k\u03a9"_s,
        u"\u0127 is not a quote"_s,  // low byte 0x27 must not end the literal
        u"\u4e2d\u6587 \U0001F600"_s,
        u"[x]] %_ \"q\" ; -- tab\there"_s,
        QString(QChar(u'\0')) + u"nul"_s,
        QString(5000, QLatin1Char('x')) + u"\u03a9'"_s,
    };
    for (const QString& v : values) {
        sql("Delete from T");
        sql(u"Insert into T (a) values (%1)"_s.arg(sqlText(v)));
        EXPECT_EQ(db().queryText(u"Select a from T"_s), v);
        EXPECT_EQ(count("T", u"where a = %1"_s.arg(sqlText(v))), 1);
    }
}

TEST_F(DatabaseTest, ExistingLatin1BytesAndLowReferencesReadUnchanged)
{
    SKIP_ON_SERVER("bytes written by another program into the file");
    // A stored "&#39;" (written by someone else) is not a reference this layer made.
    sql("Insert into T (a) values ('&#39; &#255; &#x3A9; &#937')");
    EXPECT_EQ(db().queryText("Select a from T"), u"&#39; &#255; &#x3A9; &#937"_s);
    sql("Delete from T");
    sql("Insert into T (a) values (CAST(X'E9' AS TEXT))");  // one 8-bit byte, as older files hold it
    EXPECT_EQ(db().queryText("Select a from T"), u"\u00e9"_s);
}

TEST_F(DatabaseTest, QueryTableFillsListsAndGrowsThem)
{
    sql("Insert into T (a,b) values ('a1','b1'),(NULL,'b2'),('a3',NULL)");
    QStringList names, values, first{"keep0", "keep1", "keep2", "keep3"};
    const int n = db().queryTable(names, values, first, "Select a, b, id from T order by id;");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(db().rowCount, 3);
    EXPECT_EQ(db().columnCount, 2);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"b", "id"}));
    EXPECT_EQ(first, (QStringList{"a1", "", "a3", "keep3"}));
    EXPECT_EQ(values, (QStringList{"b1", "1", "b2", "2", "", "3"}));

    QStringList n2, v2, f2{"untouched"};
    EXPECT_EQ(db().queryTable(n2, v2, f2, "Select id from T where a = 'none'"), 0);
    EXPECT_EQ(db().columnCount, 0);
    EXPECT_EQ(f2, QStringList{"untouched"});
}

TEST_F(DatabaseTest, FailedStatementIsReportedAndTheNextCallWorks)
{
    SKIP_ON_SERVER("the file engine's own error text");
    EXPECT_EQ(db().queryText("Select nope from T"), QString());
    EXPECT_TRUE(db().lastFailed());
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages()[0].text, u"Select nope from T"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"Data Base"_s);
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(u"SQL Error #1no such column"_s))
        << prompts.messages()[1].text.toStdString();

    prompts.clear();
    sql("Insert into T (a) values ('x')");
    EXPECT_EQ(db().queryText("Select a from T"), u"x"_s);
    EXPECT_FALSE(db().lastFailed());

    QStringList n, v, f;
    EXPECT_EQ(db().queryTable(n, v, f, "Select id, bogus from T"), 0);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].caption, u"Database Status"_s);
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Information);
}

TEST_F(DatabaseTest, FailedOpenIsReportedNotTakenForNoRows)
{
    const QString saved = db().path();
    db().setPath(tmp.path() + u"/missing/folder/BOM.db"_s);
    QStringList n, v, f{"untouched"};
    EXPECT_EQ(db().queryTable(n, v, f, "Select 1"), -1);
    EXPECT_TRUE(db().lastFailed());
    EXPECT_EQ(f, QStringList{"untouched"});
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(db().select("Select 1").ok);
    EXPECT_EQ(db().queryText("Select 1"), QString());
    EXPECT_TRUE(prompts.messages().last().text.startsWith(u"SQL Error #"_s));
    db().setPath(saved);
}

TEST_F(DatabaseTest, LongStatementsWork)
{
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows << u"('%1')"_s.arg(i);
    sql(u"Insert into T (a) values "_s + rows.join(','));  // ~15,000 characters
    EXPECT_EQ(count("T"), 2000);
    const QString joined = db().queryText("Select group_concat(a, ',') from T");
    EXPECT_GT(joined.size(), 2047);
}

TEST_F(DatabaseTest, ScopeCommitsRollsBackAndNests)
{
    {
        Database::Scope outer;
        sql("Insert into T (a) values ('kept')");
        {
            Database::Scope inner;
            sql("Insert into T (a) values ('undone')");
            inner.rollback();
        }
        // A failing statement inside a scope fails alone.
        db().queryText("Insert into Nowhere values (1)");
        EXPECT_TRUE(db().lastFailed());
        sql("Insert into T (a) values ('also kept')");
    }
    EXPECT_EQ(db().queryText("Select a from T order by id", true), u"kept|also kept|"_s);
    {
        Database::Scope all;
        sql("Delete from T");
        all.rollback();
    }
    EXPECT_EQ(count("T"), 2);
}

TEST(DatabaseBinding, MissingLibraryReportsFourMessages)
{
    test::RecordingPrompter prompts;
    PrompterGuard guard(&prompts);
    Database missing(u"libnot-a-sqlite-library.so.9"_s);
    EXPECT_FALSE(missing.isBound());
    EXPECT_EQ(prompts.texts(), (QStringList{"Missing sqlite3.dll", "Missing sqlite3_EXEC PROCESS",
                                            "Missing sqlite3_open PROCESS", "Missing sqlite3_close PROCESS"}));
    for (const auto& m : prompts.messages())
        EXPECT_EQ(m.caption, u"dll error"_s);
    prompts.clear();
    missing.setPath(u"/tmp/never.db"_s);
    EXPECT_EQ(missing.queryText("Select 1"), QString());
    EXPECT_TRUE(missing.lastFailed());
}

TEST(DatabaseNames, SqlTextAndSqlName)
{
    EXPECT_EQ(sqlText(""), u"''"_s);
    EXPECT_EQ(sqlText("O'Neil"), u"'O''Neil'"_s);
    EXPECT_EQ(sqlName("Part #"), u"[Part #]"_s);
    EXPECT_EQ(sqlName("a]b"), u"`a]b`"_s);  // the engine has no escape inside [ ]
}
