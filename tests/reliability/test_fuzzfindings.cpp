// Inputs the fuzz targets found faults with, kept as cases (the inputs themselves stay in the
// targets' corpora under fuzz/corpus/, replayed by every build).
#include "hostiletext.h"

#include "data/database.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kestrum;

// database_text: a text holding "&#" and digits read back as the character it names.
TEST(FuzzFindings, TextThatLooksLikeAReferenceWidensBackUnchanged)
{
    const QString texts[] = {
        QStringLiteral("&#295;"),   QStringLiteral("&#0;"),      QStringLiteral("&#38;"),
        QStringLiteral("&&#300;;"), QStringLiteral("a&#"),       QStringLiteral("&#65536;x"),
        QStringLiteral("&#38;#295;") + QChar(u'\0') + QStringLiteral("\u0127"),
    };
    for (const QString& t : texts) {
        const QByteArray narrowed = Database::narrow(t);
        EXPECT_FALSE(narrowed.contains('\0')) << t.toStdString();
        EXPECT_EQ(Database::widen(narrowed.constData()), t);
    }
    // Plain ampersands stay plain bytes.
    EXPECT_EQ(Database::narrow(QStringLiteral("R&D & co")), QByteArray("R&D & co"));
}

class FuzzFindingsStore : public kestrum::test::DataStoreTest {};

// database_text: a name holding ']' broke its statement.
TEST_F(FuzzFindingsStore, NamesWithClosingBracketsWork)
{
    const QString names[] = {QStringLiteral("a]b"), QStringLiteral("[x]]"), QStringLiteral("q`]``"),
                             QStringLiteral("O'Neil \"10\" [x]] %_ ;--")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        sql(QStringLiteral("Create Table %1 (id INTEGER PRIMARY KEY, %2 TEXT)").arg(sqlName(name + QStringLiteral("T")), sqlName(name)));
        sql(QStringLiteral("Insert into %1 (%2) values ('v')").arg(sqlName(name + QStringLiteral("T")), sqlName(name)));
        EXPECT_EQ(sql(QStringLiteral("Select %2 from %1").arg(sqlName(name + QStringLiteral("T")), sqlName(name))), QStringLiteral("v"));
        EXPECT_EQ(db().select(QStringLiteral("Select name from pragma_table_info(?)"), {name + QStringLiteral("T")}).value(1, 0), name);
    }
}
