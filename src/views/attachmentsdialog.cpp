/*
 * Shows the files attached to a record as a list and lets the user add, remove and open them. The
 * cell's text is split into names for the list, and text() joins the names again, so the list
 * itself is the only working copy. Adding goes through addAttachment, which gives the name to
 * list, and opening goes through attachmentPath, which turns a name back into a path. The record
 * is not written here; runAttachments hands the new text to its caller.
 */
#include "views/attachmentsdialog.h"

#include "data/attachments.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace kestrum {

namespace {
QIcon iconFor(const QWidget* w, int index)
{
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirIcon,          QStyle::SP_FileDialogDetailedView,
                                                      QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                                                      QStyle::SP_DriveHDIcon,      QStyle::SP_FileIcon};
    // The index picks one of six pictures and is held within 0 to 5, so a larger one such as 9
    // shows the plain file picture.
    return w->style()->standardIcon(pictures[qBound(0, index, 5)]);
}
} // namespace

AttachmentsDialog::AttachmentsDialog(const QString& text, bool readOnly, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("attachmentsDialog"));
    setHelpTopic(this, "attachments");
    setWindowTitle(translate("File Select"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("fileList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    list_->setMinimumSize(360, 220);
    // A double click opens all selected entries, the same as the open button.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openAttachments(); });
    auto* buttons = new QHBoxLayout;
    add_ = new PictureButton(PictureButton::Add, QStringLiteral("ADD"), this);
    add_->setObjectName(QStringLiteral("addButton"));
    connect(add_, &PictureButton::clicked, this, &AttachmentsDialog::addAttachments);
    remove_ = new PictureButton(PictureButton::Delete, QStringLiteral("delete"), this);
    remove_->setObjectName(QStringLiteral("deleteButton"));
    connect(remove_, &PictureButton::clicked, this, &AttachmentsDialog::removeAttachments);
    open_ = new PictureButton(PictureButton::OpenFile, QStringLiteral("file open"), this);
    open_->setObjectName(QStringLiteral("openButton"));
    connect(open_, &PictureButton::clicked, this, &AttachmentsDialog::openAttachments);
    for (PictureButton* b : {add_, remove_, open_}) {
        b->setFixedSize(44, 44);
        // In a read-only dialog opening still works, while adding and removing are switched off.
        b->setEnabled(!readOnly || b == open_);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(list_);
    lay->addLayout(buttons);
    fill(splitAttachments(text));
    // The first entry is made current so that the open button has something to act on at once.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

QString AttachmentsDialog::text() const
{
    // Names are taken in list order, so the order on screen is the order in the cell.
    QStringList names;
    for (int i = 0; i < list_->count(); ++i)
        names << list_->item(i)->text();
    return joinAttachments(names);
}

// Replaces the whole list, which also drops the selection.
void AttachmentsDialog::fill(const QStringList& names)
{
    list_->clear();
    for (const QString& n : names)
        list_->addItem(new QListWidgetItem(iconFor(this, attachmentIcon(n)), n));
}

void AttachmentsDialog::addAttachments()
{
    FileDialogRequest r;
    r.caption = translate("File Select");
    r.filter = QStringLiteral("PDF Files (*.pdf);;Word Files (*.doc *.docx);;Zip Files (*.zip);;Text Files (*.txt);;All Files (*)");
    // New files go to the top in the order they were chosen: adding a and b to a list with c gives
    // a, b, c. A file that is skipped does not use up a position.
    int position = 0;
    for (const QString& chosen : desktop().openFileNames(r)) {
        // Only a file that reached the Data folder is listed; a failed copy was reported.
        const QString name = addAttachment(chosen);
        if (name.isEmpty())
            continue;
        list_->insertItem(position++, new QListWidgetItem(iconFor(this, attachmentIcon(name)), name));
    }
}

void AttachmentsDialog::removeAttachments()
{
    // Any answer but Yes keeps the list as it is. Only entries are removed below; this method
    // deletes no file itself.
    if (askBeforeDeleting(QStringLiteral("Remove Selected Files"), QStringLiteral("Remove Files")) != MsgAnswer::Yes)
        return;
    QStringList kept;
    for (int i = 0; i < list_->count(); ++i)
        if (!list_->item(i)->isSelected())
            kept << list_->item(i)->text();
    // The names pass through the joined text and back, so the list shows exactly what the cell
    // would give when opened again.
    fill(splitAttachments(joinAttachments(kept)));
}

void AttachmentsDialog::openAttachments()
{
    // Each selected file is treated on its own: one that is missing gets a message, and the loop
    // goes on with the next.
    for (const QListWidgetItem* item : list_->selectedItems()) {
        // Only files inside the Data folder are opened, whatever the stored text says.
        const QString path = attachmentPath(item->text());
        if (!path.isEmpty() && QFileInfo::exists(path))
            desktop().openFile(path);
        else
            messageBoxUntranslated(translate("The file %1 is not in the Data folder; it cannot be opened.").arg(item->text()), translate("File Select"),
                                   MsgButtons::Ok, MsgIcon::Warning);
    }
}

QString runAttachments(QWidget* parent, const QString& text, bool readOnly)
{
    AttachmentsDialog dlg(text, readOnly, parent);
    dlg.exec();
    return dlg.text();
}

} // namespace kestrum
