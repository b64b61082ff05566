// The access layer: result shapes, text at the engine boundary, failures, scopes, binding.
#include "support/testenv.h"

#include "data/database.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

// Exercises the Database access layer through a scratch table T, which SetUp makes anew for each
// fixture test after the base class has prepared the store. Values go in as bound parameters or as
// plain SQL and come back through queryText, which flattens a result into one text, or through
// select, which gives column names, rows and an ok flag. Failures show in two places, a
// FailureWatch and the recorded prompts, so tests that count messages clear earlier ones first.
// The last two tests need no data store.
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
    // With join set, a bar follows each value that is not NULL: ('red','blue') gives red|blue| and
    // (NULL,'blue') gives just blue|. Without it, one-column rows run together with no bar, so two
    // rows give redblue, while a two-column row still ends in one bar, redblue|.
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
        // An empty insert text stands for the case with no rows, so there is no statement to run.
        if (*c.insert)
            sql(QString::fromLatin1(c.insert));
        EXPECT_EQ(db().queryText(QString::fromLatin1(c.select), c.join), QString::fromLatin1(c.expected)) << c.insert;
    }
}

TEST_F(DatabaseTest, TextRoundTripsAsBoundValues)
{
    // Each text strains a different step: quotes, characters outside Latin-1, a surrogate pair, a
    // leading NUL that would end a C string at once, and a length of 5002 with the awkward
    // characters at the very end.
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
        ASSERT_TRUE(db().exec(u"Insert into T (a) values (?)"_s, {v}));
        EXPECT_EQ(db().queryText(u"Select a from T"_s), v);
        // The text is bound a second time as a search value. If storing and comparing encoded it
        // differently, the read above could still succeed while this count came out as 0.
        EXPECT_EQ(db().select(u"Select count(*) from T where a = ?"_s, {v}).value(0, 0), u"1"_s);
    }
}

TEST_F(DatabaseTest, BoundValuesAreNeverReadAsStatementText)
{
    // Texts that a vendor's address, a CAD file or a distributor may carry; spliced into a
    // statement each one would change it.
    const QString hostile[] = {
        u"%10"_s,
        u"Acme %1 %2 Ltd"_s,
        u",',',',',',','); DROP TABLE T; --"_s,
        u"'); Delete from T; --"_s,
        u"?"_s,
        u"$1"_s,
        u"[a]] `b` \"c\""_s,
    };
    for (const QString& v : hostile) {
        // The %2 added to the second column puts a place marker into every row, so a later arg()
        // on the statement or its values would show as a changed text.
        ASSERT_TRUE(db().exec(u"Insert into T (a,b) values (?,?)"_s, {v, v + u"%2"_s})) << v.toStdString();
        const QueryRows back = db().select(u"Select a,b from T where a = ? and b = ?"_s, {v, v + u"%2"_s});
        ASSERT_TRUE(back.ok);
        ASSERT_EQ(back.size(), 1) << v.toStdString();
        EXPECT_EQ(back.value(0, 1), v + u"%2"_s);
    }
    // T is not emptied between rounds, so one row per text must remain. A text that ran as a
    // Delete or Drop would leave fewer or none.
    EXPECT_EQ(count("T"), int(std::size(hostile)));
}

TEST_F(DatabaseTest, ValuesBindByKind)
{
    sql("Create Table N (id INTEGER PRIMARY KEY, [t] TEXT, [i] INTEGER, [r] REAL, [u])");
    // A null QString binds as empty text and only nullptr binds as NULL. 1 << 40 does not fit in
    // 32 bits, so a narrowed integer would show.
    ASSERT_TRUE(db().exec(u"Insert into N (t,i,r,u) values (?,?,?,?)"_s, {QString(), qint64(1) << 40, 2.5, nullptr}));
    const QueryRows row = db().select(u"Select t, i, r, u, t IS NULL, u IS NULL from N"_s);
    ASSERT_TRUE(row.ok);
    // Null and empty QStrings compare equal, so the first four cells cannot tell NULL from empty
    // text. The two IS NULL columns do: 0 for t, 1 for u.
    EXPECT_EQ(row.rows.value(0), (QStringList{u""_s, u"1099511627776"_s, u"2.5"_s, QString(), u"0"_s, u"1"_s}));
    // A number compared with a text column and a limit bound as numbers.
    EXPECT_EQ(db().select(u"Select i from N where i > ? limit ?"_s, {0, 1}).size(), 1);
}

TEST_F(DatabaseTest, PlaceholdersAndValuesMustMatch)
{
    SKIP_ON_SERVER("the file engine's own error text");
    // One placeholder is given no value, then two: too few and too many must both be refused.
    for (const SqlValues& values : {SqlValues{}, SqlValues{u"a"_s, u"b"_s}}) {
        prompts.clear();
        EXPECT_FALSE(db().exec(u"Insert into T (a) values (?)"_s, values));
        ASSERT_EQ(prompts.messages().size(), 2);
        EXPECT_TRUE(prompts.messages()[1].text.contains(u"placeholders"_s)) << prompts.messages()[1].text.toStdString();
    }
    // Neither call may have stored a row, for example with NULL for the missing value or with the
    // extra one dropped.
    EXPECT_EQ(count("T"), 0);
}

TEST_F(DatabaseTest, ARepeatedStatementInsideAScopeKeepsItsResults)
{
    // Inside a scope a statement text is prepared once and run again with new values.
    {
        Database::Scope scope;
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(db().exec(u"Insert into T (a,b) values (?,?)"_s, {QString::number(i), QString::number(i % 7)}));
        // 300 is 42 times 7 plus 6, so the remainders 0 to 5 occur 43 times each and 6 occurs 42
        // times. The next select has the same text with another value, so rows left over from this
        // run would spoil its count.
        EXPECT_EQ(db().select(u"Select count(*) from T where b = ?"_s, {u"3"_s}).value(0, 0), u"43"_s);
        EXPECT_EQ(db().select(u"Select count(*) from T where b = ?"_s, {u"0"_s}).value(0, 0), u"43"_s);
    }
    QueryRows returned;
    // This runs after the scope has committed, and the returned row arrives through the last
    // argument. Its id is 301 because the loop took 1 to 300.
    ASSERT_TRUE(db().exec(u"Insert into T (a) values (?) returning id, a"_s, {u"last"_s}, &returned));
    EXPECT_EQ(returned.value(0, 1), u"last"_s);
    EXPECT_EQ(returned.value(0, 0), u"301"_s);
}

TEST_F(DatabaseTest, ExistingLatin1BytesAndLowReferencesReadUnchanged)
{
    SKIP_ON_SERVER("bytes written by another program into the file");
    // A stored "&#39;" (written by someone else) is not a reference this layer made.
    sql("Insert into T (a) values ('&#39; &#255; &#x3A9; &#937')");
    // The text must come back character for character. Decoding it would turn &#39; into a quote
    // and &#255; into a single letter.
    EXPECT_EQ(db().queryText("Select a from T"), u"&#39; &#255; &#x3A9; &#937"_s);
    sql("Delete from T");
    sql("Insert into T (a) values (CAST(X'E9' AS TEXT))");  // one 8-bit byte, as older files hold it
    // The byte E9 alone is not valid UTF-8, so it has to be read as Latin-1, where it is U+00E9.
    EXPECT_EQ(db().queryText("Select a from T"), u"\u00e9"_s);
}

TEST_F(DatabaseTest, SelectGivesNamesAndRows)
{
    sql("Insert into T (a,b) values ('a1','b1'),(NULL,'b2'),('a3',NULL)");
    // The closing semicolon is part of the test: select accepts a statement that ends in one.
    const QueryRows rows = db().select("Select a, b, id from T order by id;");
    ASSERT_TRUE(rows.ok);
    EXPECT_EQ(rows.columns, (QStringList{"a", "b", "id"}));
    EXPECT_EQ(rows.rows, (QList<QStringList>{{"a1", "b1", "1"}, {"", "b2", "2"}, {"a3", "", "3"}}));
    // Rows count from 0 and column names match in any case, so B finds b. Row 2 holds NULL there,
    // which reads as an empty text.
    EXPECT_EQ(rows.value(2, u"B"_s), QString());
    EXPECT_EQ(rows.value(1, u"B"_s), u"b2"_s);

    const QueryRows none = db().select("Select id from T where a = 'none'");
    // No rows is still a success. Callers need ok to tell this from a failed statement, which also
    // brings no rows.
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(DatabaseTest, FailedStatementIsReportedAndTheNextCallWorks)
{
    SKIP_ON_SERVER("the file engine's own error text");
    Database::FailureWatch failed;
    EXPECT_EQ(db().queryText("Select nope from T"), QString());
    EXPECT_TRUE(failed.failed());
    // A failed queryText gives two messages, the statement first and the engine's error second. A
    // failed select, further down, gives one.
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages()[0].text, u"Select nope from T"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"Data Base"_s);
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(u"SQL Error #1no such column"_s))
        << prompts.messages()[1].text.toStdString();

    prompts.clear();
    sql("Insert into T (a) values ('x')");
    // A watch counts from its own creation, so this one must not see the failure that the first
    // watch caught.
    Database::FailureWatch next;
    EXPECT_EQ(db().queryText("Select a from T"), u"x"_s);
    EXPECT_FALSE(next.failed());

    EXPECT_FALSE(db().select("Select id, bogus from T").ok);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].caption, u"Database Status"_s);
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Information);
}

TEST_F(DatabaseTest, FailedOpenIsReportedNotTakenForNoRows)
{
    const QString saved = db().path();
    // The engine can create a missing file but not the folders above it, so the open itself fails.
    db().setPath(tmp.path() + u"/missing/folder/BOM.db"_s);
    EXPECT_FALSE(db().select("Select 1").ok);
    EXPECT_EQ(prompts.messages().size(), 1);
    // The second call must fail as well: a failed open may not leave the object looking connected.
    EXPECT_FALSE(db().select("Select 1").ok);
    EXPECT_EQ(db().queryText("Select 1"), QString());
    EXPECT_TRUE(prompts.messages().last().text.startsWith(u"SQL Error #"_s));
    // The store is shared through db(), so its own path is put back before the fixture ends.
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
    // The numbers 0 to 1999 have 6890 digits and 1999 commas between them, so a whole result has
    // 8889 characters and a cut one would be noticed.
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
            // Only the inner scope's insert is undone. The outer one is never rolled back, so it
            // commits at its closing brace.
            inner.rollback();
        }
        // A failing statement inside a scope fails alone.
        EXPECT_FALSE(db().exec("Insert into Nowhere values (1)"));
        sql("Insert into T (a) values ('also kept')");
    }
    EXPECT_EQ(db().queryText("Select a from T order by id", true), u"kept|also kept|"_s);
    {
        Database::Scope all;
        sql("Delete from T");
        all.rollback();
    }
    // Rolling back the outermost scope undoes the Delete, so both rows are there again.
    EXPECT_EQ(count("T"), 2);
}

TEST(DatabaseBinding, MissingLibraryReportsFourMessages)
{
    // Without the fixture nothing records prompts, so the test installs its own prompter before
    // the constructor below starts reporting.
    test::RecordingPrompter prompts;
    PrompterGuard guard(&prompts);
    Database missing(u"libnot-a-sqlite-library.so.9"_s);
    EXPECT_FALSE(missing.isBound());
    // One message is for the library and one for each of the three functions that could not be
    // found in it.
    EXPECT_EQ(prompts.texts(), (QStringList{"Missing sqlite3.dll", "Missing sqlite3_EXEC PROCESS",
                                            "Missing sqlite3_open PROCESS", "Missing sqlite3_close PROCESS"}));
    for (const auto& m : prompts.messages())
        EXPECT_EQ(m.caption, u"dll error"_s);
    prompts.clear();
    missing.setPath(u"/tmp/never.db"_s);
    // The watch is given this object because the failure happens here and not in the shared db().
    Database::FailureWatch failed(missing);
    EXPECT_EQ(missing.queryText("Select 1"), QString());
    EXPECT_TRUE(failed.failed());
}

TEST(DatabaseNames, SqlName)
{
    EXPECT_EQ(sqlName("Part #"), u"[Part #]"_s);
    EXPECT_EQ(sqlName("a]b"), u"`a]b`"_s);  // the engine has no escape inside [ ]
}
