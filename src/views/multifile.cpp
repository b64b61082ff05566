/*
 * Lets the user edit a list of attachment names that is stored as one text. The text is split into
 * list rows on opening and joined from them again on request, so the list widget is the only place
 * where the current state lives. The buttons report an id to onCommand, which adds, removes or
 * opens files. Everything runs inside the modal call of runAttachments, which hands the resulting
 * text back to its caller.
 */
#include "views/multifile.h"

#include "data/attachments.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// The index is clamped to the table, so -1 gives the first picture and 9 the last.
QIcon iconFor(const QWidget* w, int index)
{
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirIcon,          QStyle::SP_FileDialogDetailedView,
                                                      QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                                                      QStyle::SP_DriveHDIcon,      QStyle::SP_FileIcon};
    return w->style()->standardIcon(pictures[qBound(0, index, 5)]);
}
} // namespace

MultiFile::MultiFile(const QString& text, bool readOnly, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("162"));
    setWindowTitle(translate("File Select"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1047"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    list_->setMinimumSize(360, 220);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openAttachments(); });
    auto* buttons = new QHBoxLayout;
    // The ids must match the branches in onCommand.
    for (auto [id, label] : {std::pair{5, "ADD"}, std::pair{4, "delete"}, std::pair{6, "file open"}}) {
        auto* b = new CGraphicButton(id, QString::fromLatin1(label), this);
        b->setFixedSize(44, 44);
        // A read-only list can still have its files opened; only adding and deleting are switched
        // off.
        b->setEnabled(!readOnly || id == 6);
        connect(b, &CGraphicButton::command, this, &MultiFile::onCommand);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(list_);
    lay->addLayout(buttons);
    fill(splitAttachments(text));
    // The first row starts out selected, so the open button has something to act on at once.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

CGraphicButton* MultiFile::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

QString MultiFile::text() const
{
    QStringList names;
    for (int i = 0; i < list_->count(); ++i)
        names << list_->item(i)->text();
    return joinAttachments(names);
}

void MultiFile::fill(const QStringList& names)
{
    // Clearing deletes the old items, so no item pointer may be used across a call of fill.
    list_->clear();
    for (const QString& n : names)
        list_->addItem(new QListWidgetItem(iconFor(this, attachmentIcon(n)), n));
}

void MultiFile::onCommand(int id)
{
    if (id == 5)
        addAttachments();
    else if (id == 4)
        removeAttachments();
    else if (id == 6)
        openAttachments();
}

void MultiFile::addAttachments()
{
    FileDialogRequest r;
    r.caption = translate("File Select");
    r.filter = QStringLiteral("PDF Files (*.pdf);;Word Files (*.doc *.docx);;Zip Files (*.zip);;Text Files (*.txt);;All Files (*)");
    // New files go to the top in the order they were chosen: adding a and b to a list holding x
    // gives a, b, x. The position moves on only for a file that was really inserted, so a skipped
    // one leaves no gap.
    int position = 0;
    for (const QString& chosen : desktop().openFileNames(r)) {
        // Only a file that reached the Data folder is listed; a failed copy was reported.
        const QString name = addAttachment(chosen);
        if (name.isEmpty())
            continue;
        list_->insertItem(position++, new QListWidgetItem(iconFor(this, attachmentIcon(name)), name));
    }
}

// Takes the selected names off the list; the files themselves are not touched here. Any answer but
// Yes leaves the list as it was.
void MultiFile::removeAttachments()
{
    if (askBeforeDeleting(QStringLiteral("Remove Selected Files"), QStringLiteral("Remove Files")) != MsgAnswer::Yes)
        return;
    // The remaining names are copied out first, because fill deletes the items they come from.
    QStringList kept;
    for (int i = 0; i < list_->count(); ++i)
        if (!list_->item(i)->isSelected())
            kept << list_->item(i)->text();
    // The trip through the joined text makes the list show exactly what that text reads back as.
    fill(splitAttachments(joinAttachments(kept)));
}

void MultiFile::openAttachments()
{
    for (const QListWidgetItem* item : list_->selectedItems()) {
        // Only files inside the Data folder are opened, whatever the stored text says.
        const QString path = attachmentPath(item->text());
        // A name without a usable path, or whose file no longer exists, is passed over without a
        // message.
        if (!path.isEmpty() && QFileInfo::exists(path))
            desktop().openFile(path);
    }
}

QString runAttachments(QWidget* parent, const QString& text, bool readOnly)
{
    MultiFile dlg(text, readOnly, parent);
    // The result of exec is not looked at: however the dialog is closed, Escape included, the list
    // as it then stands is returned.
    dlg.exec();
    return dlg.text();
}

} // namespace kestrum
