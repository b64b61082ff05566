/*
 * Makes, fills and reads the controls of an in-place edit, and turns a click on a cell into an
 * answer for its host. createControl stores the chosen kind in the property cellKind; setValue and
 * collectValue cast by it, so they need a control made there. onCellClick runs dialogs and opens
 * links itself but leaves writing the cell's new text to the host, through Commit. A chosen
 * picture is copied into the pictures folder before its bare name is returned, and openLink looks
 * names up in that same folder.
 */
#include "views/celleditor.h"

#include "bom/textformat.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/outputfile.h"
#include "data/stamps.h"
#include "data/usercolumns.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "shell/approvedpartsdialog.h"
#include "shell/drawing.h"
#include "views/attachmentsdialog.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace kestrum {

namespace {

QFont editorFont() { return segoeFont(9, true); }

bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Comparing sizes first spares reading files that must differ. A file that cannot be opened
    // counts as different, so copyInto then takes a new name instead of reusing the old one.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return QCryptographicHash::hash(fa.readAll(), QCryptographicHash::Sha256)
        == QCryptographicHash::hash(fb.readAll(), QCryptographicHash::Sha256);
}

} // namespace

QWidget* CellEditor::createControl(QWidget* parent, const QString& table, const QString& column, const QString& text)
{
    const EditorChoice choice = chooseCellEditor(table, column);
    QWidget* control = nullptr;
    // There is no default: a new EditorKind needs its own case here, or control is still null at
    // setFont below.
    switch (choice.kind) {
    case EditorKind::Text: {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("textEditor"));
        edit->setFrame(false);
        control = edit;
        break;
    }
    case EditorKind::TypingList: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("typingListEditor"));
        box->setEditable(true);
        // Text typed into the box stays a value of this cell and does not become an entry of its
        // list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(typingListItems(choice));
        control = box;
        break;
    }
    case EditorKind::FixedList: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("fixedListEditor"));
        box->addItems(choice.fixedValues);
        control = box;
        break;
    }
    case EditorKind::Date: {
        auto* date = new QDateTimeEdit(parent);
        date->setObjectName(QStringLiteral("dateEditor"));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        control = date;
        break;
    }
    }
    control->setFont(editorFont());
    control->setAutoFillBackground(true);
    // This must precede setValue, which picks its cast by this property.
    control->setProperty("cellKind", int(choice.kind));
    setValue(control, text);
    return control;
}

EditorKind CellEditor::kindOf(const QWidget* control) { return EditorKind(control->property("cellKind").toInt()); }

void CellEditor::setValue(QWidget* control, const QString& text)
{
    switch (kindOf(control)) {
    case EditorKind::Text: {
        auto* edit = static_cast<QLineEdit*>(control);
        edit->setText(text);
        // With everything selected, the first key typed replaces the old text.
        edit->selectAll();
        break;
    }
    case EditorKind::TypingList:
        static_cast<QComboBox*>(control)->setEditText(text);
        break;
    case EditorKind::FixedList: {
        auto* box = static_cast<QComboBox*>(control);
        QStringList items;
        // The control does not keep the EditorChoice, so the entries are read back from the box to
        // find the text's position.
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        box->setCurrentIndex(fixedListIndex(items, text));
        break;
    }
    case EditorKind::Date: {
        // An empty cell starts from the present moment, time of day included.
        const qint64 secs = text.trimmed().isEmpty() ? QDateTime::currentSecsSinceEpoch() : parseStampText(text);
        static_cast<QDateTimeEdit*>(control)->setDateTime(QDateTime::fromSecsSinceEpoch(secs));
        break;
    }
    }
}

QString CellEditor::collectValue(const QWidget* control)
{
    switch (kindOf(control)) {
    case EditorKind::Text:
        return static_cast<const QLineEdit*>(control)->text();
    case EditorKind::TypingList:
        return static_cast<const QComboBox*>(control)->currentText();
    case EditorKind::FixedList:
        return static_cast<const QComboBox*>(control)->currentText();
    case EditorKind::Date:
        // Goes back through whole seconds since the epoch, the same measure setValue starts from.
        return stampText(static_cast<const QDateTimeEdit*>(control)->dateTime().toSecsSinceEpoch());
    }
    return {};
}

QRect CellEditor::iconSquare(const QRect& cell)
{
    const int side = cell.height();
    // QRect::right() is the last pixel inside, hence the + 1: a cell from 0 to 99 with height 20
    // gives 80 to 99. The side is the full height, so the click area can be slightly larger than
    // the painted icon.
    return QRect(cell.right() + 1 - side, cell.top(), side, side);
}

CellEditor::Click CellEditor::onCellClick(QWidget* host, const CellAt& clicked)
{
    // A database that cannot be written is shown as it is: no cell starts an edit there.
    CellAt at = clicked;
    at.readOnly = at.readOnly || db().isReadOnly();
    Click click;
    if (at.column == QLatin1String("Document")) {
        // The list comes back however the dialog closed: files copied in stay listed.
        const QString text = runAttachments(host, at.text, at.readOnly);
        // A read-only cell still opens its dialog for viewing, but returns Nothing.
        if (!at.readOnly)
            click = {Click::Commit, text};
        return click;
    }
    if (at.column == QLatin1String("Approved Part #")) {
        // The dialog writes the part's list and type itself: nothing to commit here.
        if (at.table.compare(QLatin1String("PART"), Qt::CaseInsensitive) == 0 && at.rowId > 0) {
            ApprovedPartsDialog dlg(at.rowId, at.text, host);
            dlg.exec();
        }
        return click;
    }
    const int kind = columnLinkKind(appData().userColumns, at.column, at.table);
    const bool onIcon = iconSquare(at.cell).contains(at.point);
    // Tested before the read-only return, so a record link can still be followed from a read-only
    // cell. Decline hands the click back to the host.
    if (kind == LinkRecord && !at.text.isEmpty() && onIcon)
        return {Click::Decline, {}};
    // From here on the cell is writable; mail, web and picture icons below are not reached for
    // read-only cells.
    if (at.readOnly)
        return click;
    // With an empty cell there is nothing to open, so the click falls through: a picture column
    // asks for a file, a mail or web column starts an edit.
    if (onIcon && !at.text.isEmpty() && (kind == LinkEmail || kind == LinkPicture || kind == LinkWebsite)) {
        openLink(kind, at.text);
        return click;
    }
    if (kind == LinkPicture) {
        // No name means cancelled or failed; click stays Nothing and the cell keeps its text.
        if (const std::optional<QString> name = pickPicture(at.text))
            click = {Click::Commit, *name};
        return click;
    }
    if (kind == LinkDocument) {
        click = {Click::Commit, runAttachments(host, at.text, at.readOnly)};
        return click;
    }
    // Plain columns end here, as do record, mail and web links clicked beside their icon.
    return {Click::Edit, {}};
}

std::optional<QString> CellEditor::pickPicture(const QString& current)
{
    FileDialogRequest request;
    request.caption = translate("Select File");
    request.filter = QStringLiteral("JPEG Files (*.jpg);;GIF Files(*.gif);;BMP Files(*.bmp);;PNG Files(*.png)");
    if (current.size() > 3)
        request.initialName = current;
    const QString chosen = desktop().openFileName(request);
    if (chosen.isEmpty())
        return std::nullopt;
    // The name returned can differ from the chosen one, "bolt.jpg" becoming "bolt (2).jpg", and it
    // is this name the cell must store.
    const std::optional<QString> name = copyInto(chosen, appData().picturesFolder());
    if (!name)
        messageBoxUntranslated(formatText(QStringLiteral("The picture %s could not be copied into %s."),
                                          {QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(appData().picturesFolder())}),
                               translate("Select File"), MsgButtons::Ok, MsgIcon::Warning);
    return name;
}

std::optional<QString> CellEditor::copyInto(const QString& file, const QString& folder)
{
    const QFileInfo source(file);
    const QString name = source.fileName();
    // isFile() also turns away folders and files that do not exist.
    if (name.isEmpty() || name == QLatin1String("..") || !source.isFile())
        return std::nullopt;
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QDir dir(folder);
    QString target = dir.filePath(name);
    if (QFileInfo(target).exists()) {
        // Canonical paths recognise the same file reached by another route, such as a link. That
        // test comes first because sameContent may have to read both files.
        if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath() || sameContent(target, file))
            return name;  // the folder already holds this picture
        // Another picture has this name: keep it, take a free one beside it.
        const QString base = source.completeBaseName(), suffix = source.suffix();
        // Counts up from 2 to the first free name. completeBaseName() cuts just the last suffix:
        // "bolt.v2.jpg" gives "bolt.v2 (2).jpg", then "bolt.v2 (3).jpg"; "bolt" without a suffix
        // gives "bolt (2)".
        for (int n = 2;; ++n) {
            const QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')')
                + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
            if (!QFileInfo::exists(dir.filePath(candidate))) {
                target = dir.filePath(candidate);
                break;
            }
        }
    }
    // The order matters: the target is checked before anything is written, and the file mode can
    // be set once the copy exists. QFile::copy does not overwrite, so a name taken in the meantime
    // makes the copy fail.
    if (!outputFileUsable(target, translate("Select File")) || !QFile::copy(file, target) || !setNewFileMode(target))
        return std::nullopt;
    return QFileInfo(target).fileName();
}

bool CellEditor::openLink(int linkKind, const QString& text)
{
    switch (linkKind) {
    case LinkEmail:
        return openWebAddress(QStringLiteral("mailto:") + text.trimmed());
    case LinkWebsite:
        return openWebAddress(text);
    case LinkPicture: {
        // Only a file of the pictures folder: the name loses any folder part it carries.
        const QString name = QFileInfo(text.trimmed()).fileName();
        if (name.isEmpty() || name == QLatin1String(".."))
            return false;
        const QString path = QDir(appData().picturesFolder()).filePath(name);
        // A missing file gives false without the desktop being asked.
        return QFileInfo::exists(path) && desktop().openFile(path);
    }
    default:
        return false;
    }
}

} // namespace kestrum
