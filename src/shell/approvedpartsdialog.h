/*
 * Declares a dialog tied to one part id, which owns its ApprovedParts object and exposes its
 * controls through read-only accessors. The private methods work on that object and the list.
 */
#pragma once
// Approved Parts: the approved alternatives of one part, each change written at once.
#include <QDialog>

#include <memory>

class QComboBox;
class QTreeWidget;

namespace kestrum {

class ApprovedParts;
class PictureButton;

class ApprovedPartsDialog : public QDialog {
    Q_OBJECT
public:
    ApprovedPartsDialog(qint64 partId, const QString& cellText, QWidget* parent = nullptr);
    // ApprovedParts is only forward declared here, so the destructor has to be defined where the
    // type is complete; unique_ptr cannot delete an incomplete type.
    ~ApprovedPartsDialog() override;
    QString text() const;  // the list as stored
    QComboBox* candidates() const { return candidates_; }
    QTreeWidget* list() const { return list_; }
    PictureButton* addButton() const { return add_; }
    PictureButton* deleteButton() const { return remove_; }
    PictureButton* favouriteButton() const { return favourite_; }

private:
    void addPart();
    void removeParts();
    void makeFavourite();
    void fill();
    QList<int> selectedRows() const;
    std::unique_ptr<ApprovedParts> parts_;
    QComboBox* candidates_;
    QTreeWidget* list_;
    PictureButton* add_;
    PictureButton* remove_;
    PictureButton* favourite_;
};

} // namespace kestrum
