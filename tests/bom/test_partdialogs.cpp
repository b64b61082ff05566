#include "bomfixture.h"

#include "bom/partdialogs.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

class PartDialogsTest : public BomTest {};

TEST_F(PartDialogsTest, NewAssemblyCreatesRecordAndFirstLineOnce)
{
    EXPECT_TRUE(newAssemblyOk(QStringLiteral("PSU-1"), QStringLiteral("Power supply")));
    EXPECT_EQ(partField(QStringLiteral("PSU-1"), QStringLiteral("Type")), QStringLiteral("Assembly"));
    EXPECT_EQ(partField(QStringLiteral("PSU-1"), QStringLiteral("Description")), QStringLiteral("Power supply"));
    EXPECT_EQ(sql(QStringLiteral("Select [Item] || '/' || [Quantity] from BOM where [Assembly] = 'PSU-1'")), QStringLiteral("1/1"));
    EXPECT_TRUE(isAssembly(QStringLiteral("psu-1")));
    const AssemblyTree t = fillAssemblyTree(QStringLiteral("PSU-1"));
    EXPECT_EQ(t.selectPath, QList<int>{0});

    EXPECT_FALSE(newAssemblyOk(QStringLiteral("psu-1"), QString()));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Error. Assembly already exists"));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("New Assembly"));
    // A plain part's number: nothing, silently.
    part(QStringLiteral("R1"));
    EXPECT_FALSE(newAssemblyOk(QStringLiteral("R1"), QString()));
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("PART")), 2);
    EXPECT_EQ(count(QStringLiteral("BOM")), 1);
}

TEST_F(PartDialogsTest, CopiesAnAssemblyWithItsLinesAtomically)
{
    assembly(QStringLiteral("AMP"), QStringLiteral("Hold"));
    part(QStringLiteral("R1"));
    QList<qint64> ids;
    for (int i = 1; i <= 5; ++i)
        ids << line(QString::fromLatin1(i == 3 ? "amp" : "AMP"), QString::number(i), QStringLiteral("R%1").arg(i), QString::number(i), QStringLiteral("0.5"));
    // A scratch table left by some earlier failure does not matter.
    sql(QStringLiteral("Create table TMP (x)"));
    reload();
    EXPECT_TRUE(copyPartOk(QStringLiteral("AMP"), QStringLiteral("AMP-2")));
    const QueryRows copied = db().select(QStringLiteral("Select id,[Item],[Part #],[Quantity],[Part Cost] from BOM where [Assembly] = 'AMP-2' order by id"));
    ASSERT_EQ(copied.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_FALSE(ids.contains(copied.value(i, 0).toLongLong()));
        EXPECT_EQ(copied.value(i, 1), QString::number(i + 1));
        EXPECT_EQ(copied.value(i, 3), QString::number(i + 1));
        EXPECT_EQ(copied.value(i, 4), QStringLiteral("0.5"));
    }
    EXPECT_EQ(partField(QStringLiteral("AMP-2"), QStringLiteral("Status")), QStringLiteral("OK"));
    EXPECT_EQ(partField(QStringLiteral("AMP-2"), QStringLiteral("Type")), QStringLiteral("Assembly"));
    EXPECT_TRUE(isAssembly(QStringLiteral("amp-2")));
    EXPECT_EQ(partField(QStringLiteral("R1"), QStringLiteral("Used On")), QStringLiteral("AMP;AMP-2;"));
    EXPECT_EQ(count(QStringLiteral("BOM"), QStringLiteral("where [Assembly] = 'AMP'")), 4);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(PartDialogsTest, CopyRefusesBlankOrTakenNumbersAndCopiesPlainPartsAlone)
{
    part(QStringLiteral("C1"), QStringLiteral("0.2"));
    line(QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("C1"));
    reload();
    struct Case {
        const char* number;
        const char* message;
    } refused[] = {{"", "Part Number can not be blank"}, {"c1", "Part Number or Assembly already exists"}};
    for (const Case& c : refused) {
        prompts.clear();
        EXPECT_FALSE(copyPartOk(QStringLiteral("C1"), QString::fromLatin1(c.number)));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Copy Record"));
    }
    EXPECT_TRUE(copyPartOk(QStringLiteral("C1"), QStringLiteral("C2")));
    EXPECT_EQ(partField(QStringLiteral("C2"), QStringLiteral("Part Cost")), QStringLiteral("0.2"));
    EXPECT_EQ(count(QStringLiteral("BOM")), 1);
    EXPECT_EQ(count(QStringLiteral("PART")), 2);
}

TEST_F(PartDialogsTest, CopyCommandNeedsAMarkedRowInPart)
{
    const qint64 c1 = part(QStringLiteral("C1"));
    QStringList asked;
    GridState g{QStringLiteral("PART"), QString(), {BomPanel{}}, {}};
    g.panels[0].rowIds = {c1};
    g.panels[0].marks = {0};
    g.hooks.copyPart = [&](const QString& s) { asked << s; };
    copyRecord(g);
    EXPECT_TRUE(asked.isEmpty());
    g.panels[0].marks = {1};
    copyRecord(g);
    EXPECT_EQ(asked, QStringList{QStringLiteral("C1")});
    EXPECT_EQ(g.panels[0].marks, QList<int>{0});
}

TEST_F(PartDialogsTest, ApprovedListAddFavoriteDelete)
{
    const qint64 a = part(QStringLiteral("A"));
    for (const char* n : {"B", "C", "D", "E"})
        part(QString::fromLatin1(n));
    assembly(QStringLiteral("ASSY"));
    EXPECT_EQ(ApprovedParts::candidates(), (QStringList{"A", "B", "C", "D", "E"}));

    ApprovedParts list(a, QString());
    EXPECT_TRUE(list.add(QString()));  // nothing chosen, nothing to store
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Type")), QStringLiteral("Part"));
    EXPECT_TRUE(list.add(QStringLiteral("B")));
    EXPECT_TRUE(list.add(QStringLiteral("C")));
    EXPECT_FALSE(list.add(QStringLiteral("b")));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Approved Part #")), QStringLiteral("B;C;"));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Type")), QStringLiteral("Internal"));

    EXPECT_FALSE(list.favorite({}));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Select Part to move to the top"));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Choose Parts"));
    EXPECT_TRUE(list.favorite({1}));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Approved Part #")), QStringLiteral("C;B;"));

    EXPECT_TRUE(list.add(QStringLiteral("D")));
    EXPECT_TRUE(list.add(QStringLiteral("E")));
    EXPECT_TRUE(list.remove({0, 2}));
    EXPECT_EQ(list.rows(), (QStringList{"B", "E"}));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Approved Part #")), QStringLiteral("B;E;"));
    EXPECT_TRUE(list.remove({0, 1}));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Approved Part #")), QString());
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Type")), QStringLiteral("Part"));
}

TEST_F(PartDialogsTest, StoredListKeepsOneCharacterNumbers)
{
    EXPECT_EQ(ApprovedParts::parseList(QStringLiteral("X;R12;;Q;")), (QStringList{"X", "R12", "Q"}));
    EXPECT_EQ(ApprovedParts::listText({QStringLiteral("X"), QString(), QStringLiteral("R12")}), QStringLiteral("X;R12;"));
    const qint64 a = part(QStringLiteral("A"));
    ApprovedParts list(a, QStringLiteral("X;R12;"));
    EXPECT_TRUE(list.add(QStringLiteral("Z")));
    EXPECT_EQ(partField(QStringLiteral("A"), QStringLiteral("Approved Part #")), QStringLiteral("X;R12;Z;"));
}

// A list the database refused is not shown as stored: each change is undone in the dialog too.
TEST_F(PartDialogsTest, ApprovedListThatCannotBeStoredStaysAsItWas)
{
    const qint64 a = part(u"A"_s);
    ApprovedParts list(a, u"X;Y;"_s);
    sql(u"Create Trigger refuse before update on PART begin select raise(abort, 'refused'); end"_s);
    EXPECT_FALSE(list.add(u"Z"_s));
    EXPECT_FALSE(list.favorite({1}));
    EXPECT_FALSE(list.remove({0}));
    EXPECT_EQ(list.rows(), (QStringList{u"X"_s, u"Y"_s}));
    EXPECT_TRUE(prompts.texts().join(u'|').contains(u"refused"_s)) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), QString());
}

} // namespace
} // namespace kestrum::test
