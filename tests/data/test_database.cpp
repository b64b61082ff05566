// The access layer: result shapes, text at the engine boundary, failures, scopes, binding.
#include "support/testenv.h"

#include "data/database.h"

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
        QStringLiteral("O'Neil"),
        QStringLiteral("caf\u00e9 4.7\u00b5F \u00b15%"),
        QStringLiteral("10k\u03a9"),
        QStringLiteral("\u0127 is not a quote"),  // low byte 0x27 must not end the literal
        QStringLiteral("\u4e2d\u6587 \U0001F600"),
        QStringLiteral("[x]] %_ \"q\" ; -- tab\there"),
        QString(QChar(u'\0')) + QStringLiteral("nul"),
        QString(5000, QLatin1Char('x')) + QStringLiteral("\u03a9'"),
    };
    for (const QString& v : values) {
        sql("Delete from T");
        sql(QStringLiteral("Insert into T (a) values (%1)").arg(sqlText(v)));
        EXPECT_EQ(db().queryText(QStringLiteral("Select a from T")), v);
        EXPECT_EQ(count("T", QStringLiteral("where a = %1").arg(sqlText(v))), 1);
    }
}

TEST_F(DatabaseTest, ExistingLatin1BytesAndLowReferencesReadUnchanged)
{
    SKIP_ON_SERVER("bytes written by another program into the file");
    // A stored "&#39;" (written by someone else) is not a reference this layer made.
    sql("Insert into T (a) values ('&#39; &#255; &#x3A9; &#937')");
    EXPECT_EQ(db().queryText("Select a from T"), QStringLiteral("&#39; &#255; &#x3A9; &#937"));
    sql("Delete from T");
    sql("Insert into T (a) values (CAST(X'E9' AS TEXT))");  // one 8-bit byte, as older files hold it
    EXPECT_EQ(db().queryText("Select a from T"), QStringLiteral("\u00e9"));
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
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Select nope from T"));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Data Base"));
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(QStringLiteral("SQL Error #1no such column")))
        << prompts.messages()[1].text.toStdString();

    prompts.clear();
    sql("Insert into T (a) values ('x')");
    EXPECT_EQ(db().queryText("Select a from T"), QStringLiteral("x"));
    EXPECT_FALSE(db().lastFailed());

    QStringList n, v, f;
    EXPECT_EQ(db().queryTable(n, v, f, "Select id, bogus from T"), 0);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Database Status"));
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Information);
}

TEST_F(DatabaseTest, FailedOpenIsReportedNotTakenForNoRows)
{
    const QString saved = db().path();
    db().setPath(tmp.path() + QStringLiteral("/missing/folder/BOM.db"));
    QStringList n, v, f{"untouched"};
    EXPECT_EQ(db().queryTable(n, v, f, "Select 1"), -1);
    EXPECT_TRUE(db().lastFailed());
    EXPECT_EQ(f, QStringList{"untouched"});
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(db().select("Select 1").ok);
    EXPECT_EQ(db().queryText("Select 1"), QString());
    EXPECT_TRUE(prompts.messages().last().text.startsWith(QStringLiteral("SQL Error #")));
    db().setPath(saved);
}

TEST_F(DatabaseTest, LongStatementsWork)
{
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows << QStringLiteral("('%1')").arg(i);
    sql(QStringLiteral("Insert into T (a) values ") + rows.join(','));  // ~15,000 characters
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
    EXPECT_EQ(db().queryText("Select a from T order by id", true), QStringLiteral("kept|also kept|"));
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
    Database missing(QStringLiteral("libnot-a-sqlite-library.so.9"));
    EXPECT_FALSE(missing.isBound());
    EXPECT_EQ(prompts.texts(), (QStringList{"Missing sqlite3.dll", "Missing sqlite3_EXEC PROCESS",
                                            "Missing sqlite3_open PROCESS", "Missing sqlite3_close PROCESS"}));
    for (const auto& m : prompts.messages())
        EXPECT_EQ(m.caption, QStringLiteral("dll error"));
    prompts.clear();
    missing.setPath(QStringLiteral("/tmp/never.db"));
    EXPECT_EQ(missing.queryText("Select 1"), QString());
    EXPECT_TRUE(missing.lastFailed());
}

TEST(DatabaseNames, SqlTextAndSqlName)
{
    EXPECT_EQ(sqlText(""), QStringLiteral("''"));
    EXPECT_EQ(sqlText("O'Neil"), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(sqlName("Part #"), QStringLiteral("[Part #]"));
    EXPECT_EQ(sqlName("a]b"), QStringLiteral("`a]b`"));  // the engine has no escape inside [ ]
}
