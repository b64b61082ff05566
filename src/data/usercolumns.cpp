/*
 * Keeps the columns users add to tables, merges them into table definitions and tells what kind of
 * link a column's cells hold. loadUserColumns fills the list from its setting and must run before
 * applyUserColumns, which adds nothing from an unread list. ColumnManagerModel changes the list in
 * memory; its ok() writes it back, along with a second setting that names the stored columns to
 * drop. An entry whose table is empty counts as deleted: it keeps its place in the list but is not
 * stored.
 */
#include "data/usercolumns.h"

#include "data/database.h"
#include "data/settings.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <algorithm>
#include <limits>

namespace kestrum {

QStringList userColumnTypes()
{
    return {QStringLiteral("Text"), QStringLiteral("Document"), QStringLiteral("Picture"), QStringLiteral("Website")};
}

void loadUserColumns(UserColumnList& list)
{
    // The setting is read once; to read it again, count must be set back to -1.
    if (list.count >= 0)
        return;
    const auto split = splitFields(getGlobalParam(QStringLiteral("USERCOLUMNS"), QString()), 192);
    list.count = 0;
    list.entries.clear();
    // An incomplete triple at the end is ignored: 7 fields give two entries.
    for (int i = 0; i + 2 < split.count; i += 3) {
        list.entries.append({split.fields[i], split.fields[i + 1], split.fields[i + 2]});
        ++list.count;
    }
}

namespace {
const QString kDroppedKey = QStringLiteral("USERCOLUMNSDROPPED");

QString quotedField(const QString& f)
{
    // A comma inside a name is kept inside quotes, which the reader understands.
    return f.contains(QLatin1Char(',')) ? QLatin1Char('"') + f + QLatin1Char('"') : f;
}

// Written as table and name pairs, the form droppedUserColumns reads back; an empty list becomes
// an empty text, read as nothing to drop.
bool storeDropped(const QList<UserColumn>& dropped)
{
    QStringList parts;
    for (const UserColumn& d : dropped)
        parts << quotedField(d.table) << quotedField(d.name);
    return setGlobalParam(kDroppedKey, parts.join(QLatin1Char(',')));
}
} // namespace

QList<UserColumn> droppedUserColumns()
{
    QList<UserColumn> out;
    const QString text = getGlobalParam(kDroppedKey, QString());
    if (text.isEmpty())
        return out;
    const auto split = splitFields(text, std::numeric_limits<int>::max());
    // A pair with a blank half is skipped, so an entry returned from here has both a table and a
    // name.
    for (int i = 0; i + 1 < split.count; i += 2)
        if (!split.fields[i].isEmpty() && !split.fields[i + 1].isEmpty())
            out.append({split.fields[i], split.fields[i + 1], QString()});
    return out;
}

void forgetDroppedUserColumns(const QString& table)
{
    QList<UserColumn> dropped = droppedUserColumns();
    // The setting is written only if an entry of this table was removed.
    if (dropped.removeIf([&](const UserColumn& d) { return d.table == table; }) > 0)
        storeDropped(dropped);
}

// Adds to def in place. hasColumn also sees the columns just added, so the second of two entries
// with the same name is skipped.
void applyUserColumns(const UserColumnList& list, TableDef& def)
{
    // The list is read from the database and may have been edited by hand: a blank name, `id`
    // or a name the table already has would make the table's definition fail.
    for (const auto& e : list.entries)
        if (e.table == def.name && !e.name.trimmed().isEmpty() && e.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0
            && !def.hasColumn(e.name))
            addColumnDef(def, e.name, QStringLiteral("TEXT"), -1, 1, 0);
}

// Entries with an empty table are left out here, which is how a deletion reaches the setting.
QString storedUserColumns(const UserColumnList& list)
{
    QStringList parts;
    for (const auto& e : list.entries)
        if (!e.table.isEmpty())
            for (const QString& f : {e.table, e.name, e.type})
                parts << quotedField(f);
    return parts.join(QLatin1Char(','));
}

// Classifies by the built-in names first, then lets a user column of the given table override the
// result. Names are compared exactly, including case; with an empty table the user's list is not
// consulted.
int columnLinkKind(const UserColumnList& list, const QString& column, const QString& table)
{
    int kind = LinkNone;
    static const QStringList records{"Part #", "Order #", "CO #", "Vendor", "Task #", "PO #"};
    if (records.contains(column))
        kind = LinkRecord;
    if (column == QLatin1String("Document"))
        kind = LinkDocument;
    else if (column == QLatin1String("E-Mail"))
        kind = LinkEmail;
    else if (column == QLatin1String("Picture") || column == QLatin1String("Logo"))
        kind = LinkPicture;
    else if (column == QLatin1String("Website") || column == QLatin1String("Order Site"))
        kind = LinkWebsite;
    if (!table.isEmpty()) {
        for (const auto& e : list.entries) {
            if (e.name == column && e.table == table) {
                // The user's type replaces the built-in meaning, even with no link: a user column
                // named Website of type Text opens nothing.
                kind = LinkNone;
                if (e.type == QLatin1String("Document")) kind = LinkDocument;
                else if (e.type == QLatin1String("Picture")) kind = LinkPicture;
                else if (e.type == QLatin1String("Website")) kind = LinkWebsite;
                break;
            }
        }
    }
    return kind;
}

ColumnManagerModel::ColumnManagerModel(UserColumnList& list, const TableDef& def) : list_(list), def_(def) {}

// Each name carries its index in the list, since sorting changes the positions and remove() needs
// the entry itself. Deleted entries no longer match the table's name and drop out.
QList<QPair<QString, int>> ColumnManagerModel::items() const
{
    QList<QPair<QString, int>> out;
    for (int i = 0; i < list_.entries.size(); ++i)
        if (list_.entries[i].table == def_.name)
            out.append({list_.entries[i].name, i});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return out;
}

bool ColumnManagerModel::add(const QString& typedName, int typeIndex)
{
    QString name = typedName;
    // Quotes have to go because quotedField puts a name in quotes without doubling those inside
    // it.
    for (QChar c : {QLatin1Char('\''), QLatin1Char('['), QLatin1Char(']'), QLatin1Char('"')})
        name.remove(c);
    name = name.trimmed();
    const auto taken = [&](const QString& other) {
        return other.compare(name, Qt::CaseInsensitive) == 0;
    };
    // def_ is not changed by add(), so names added through this model are remembered in addedHere_
    // and compared as well.
    const bool duplicate = def_.hasColumn(name) || std::any_of(addedHere_.begin(), addedHere_.end(), taken)
        || name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
    if (duplicate) {
        messageBox(QStringLiteral("Column name already exists"), QStringLiteral("Add Column"), MsgButtons::Ok,
                   MsgIcon::Information);
        return false;
    }
    if (name.isEmpty()) {
        messageBox(QStringLiteral("Enter a column name"), QStringLiteral("Add Column"), MsgButtons::Ok,
                   MsgIcon::Information);
        return false;
    }
    const QStringList types = userColumnTypes();
    // An index outside the list, such as -1 for no selection, gives TEXT, which columnLinkKind
    // treats as no link.
    const QString type = typeIndex >= 0 && typeIndex < types.size() ? types[typeIndex] : QStringLiteral("TEXT");
    // Without this, the first entry added to an unread list would bring count from -1 to 0 instead
    // of 1.
    if (list_.count < 0)
        list_.count = 0;
    list_.entries.append({def_.name, name, type});
    ++list_.count;
    addedHere_ << name;
    changed_ = true;
    return true;
}

bool ColumnManagerModel::remove(int entryIndex)
{
    if (entryIndex < 0 || entryIndex >= list_.entries.size()) {
        messageBox(QStringLiteral("Select Item to Delete"), QStringLiteral("Delete User Column"), MsgButtons::Ok,
                   MsgIcon::Information);
        return false;
    }
    if (askBeforeDeleting(QStringLiteral("Delete Column"), QStringLiteral("Delete User Column"), MsgIcon::Question)
        != MsgAnswer::Yes)
        return false;
    UserColumn& entry = list_.entries[entryIndex];
    // Noted before the table is cleared, as the drop list needs both names; an entry already
    // deleted is not noted twice.
    if (!entry.table.isEmpty())
        droppedHere_.append({entry.table, entry.name, QString()});
    // The entry is blanked rather than taken out, so the indexes handed out by items() stay valid.
    entry.table.clear();
    changed_ = true;
    return true;
}

bool ColumnManagerModel::ok()
{
    // The stored column goes at the next rebuild only because the user deleted it here; one
    // added again under the same name keeps its values.
    QList<UserColumn> dropped = droppedUserColumns();
    // Deletions made here join those still waiting from earlier runs.
    for (const UserColumn& d : droppedHere_) {
        const bool addedAgain = std::any_of(list_.entries.begin(), list_.entries.end(), [&](const UserColumn& e) {
            return e.table == d.table && e.name.compare(d.name, Qt::CaseInsensitive) == 0;
        });
        if (!addedAgain)
            dropped.append(d);
    }
    // A column in the list must not be dropped, so waiting drops of the same table and name are
    // cancelled, including those from earlier runs.
    for (const UserColumn& e : list_.entries)
        dropped.removeIf([&](const UserColumn& d) { return d.table == e.table && d.name.compare(e.name, Qt::CaseInsensitive) == 0; });
    Database::Scope scope(QStringLiteral("Columns"));
    // On failure droppedHere_ is still filled, so a later ok() can try again.
    if (!storeDropped(dropped))  // written only when it changed
        return false;
    // Cleared so that a second ok() does not append the same drops once more.
    droppedHere_.clear();
    return setGlobalParam(QStringLiteral("USERCOLUMNS"), storedUserColumns(list_));
}

} // namespace kestrum
