#pragma once
// The attachments dialog of a Document cell: the attached files of the record, files added by
// copying them into the Data folder, entries removed, files opened.
#include <QDialog>

class QListWidget;

namespace kestrum {

class PictureButton;

class AttachmentsDialog : public QDialog {
    Q_OBJECT
public:
    AttachmentsDialog(const QString& text, bool readOnly, QWidget* parent = nullptr);
    // The list joined again: what the cell takes, however the dialog was closed.
    QString text() const;
    QListWidget* list() const { return list_; }
    PictureButton* addButton() const { return add_; }
    PictureButton* deleteButton() const { return remove_; }
    PictureButton* openButton() const { return open_; }

    void addAttachments();
    void removeAttachments();
    void openAttachments();

private:
    void fill(const QStringList& names);
    QListWidget* list_;
    PictureButton* add_;
    PictureButton* remove_;
    PictureButton* open_;
};

// Runs the dialog over a cell's text; the text it hands back.
QString runAttachments(QWidget* parent, const QString& text, bool readOnly = false);

} // namespace kestrum
