#pragma once
// The record editor: a header band with the record's picture, title and subtitle, its fields as
// a form and, for build orders, purchase orders and customer orders, a grid of its lines.
// Everything is written when it closes with OK; stock moves are written when they happen.
#include "bom/assemblytree.h"
#include "data/tabledef.h"
#include "orders/recordstore.h"

#include <QDialog>
#include <QPixmap>

#include <array>

namespace kestrum {

class PictureButton;
class FormView;
class LineGridModel;
class LineGridView;

class EditRecord : public QDialog {
    Q_OBJECT
public:
    // A BOM line opens the PART record of its part.
    EditRecord(const QString& table, qint64 id, QWidget* parent = nullptr);
    ~EditRecord() override;

    // Writes the form and the lines; false (told, nothing written) when that failed.
    bool saveRecord();

    const RecordForm& record() const { return form_; }
    const RecordHeader& header() const { return header_; }
    FormView* formView() const { return formView_; }
    LineGridView* grid(int i) const { return grids_[size_t(i)]; }
    LineGridModel* lines(int i) const { return models_[size_t(i)]; }
    int shownGrid() const { return shown_; }
    // The buttons by object name ("okButton", "laborButton" ...); null when the record has none.
    PictureButton* button(const QString& name) const;
    bool hasLines() const { return hasLines_; }
    // A part's vendor offers (none for other records).
    LineGridView* offersGrid() const { return offersGrid_; }
    LineGridModel* offers() const { return offersModel_; }

    // Opens the record editor on the purchase order of that number (a link in the lines), then
    // refreshes the form and reloads the lines.
    void openPurchaseOrder(const QString& poNumber);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void setUpLines();
    void setUpOffers();
    bool hasGrid() const { return hasLines_ || offersGrid_; }
    // The grid ADD and DELETE work on.
    LineGridModel* editedLines() const { return models_[0] ? models_[0] : offersModel_; }
    void okClicked();
    void printRecord();
    void buy();
    void addLine();
    void deleteLines();
    void moveToStock();
    void openSchedule();
    void showGrid(int i);
    void layoutChildren();
    // The header band's colours and picture, read with the record.
    void readHeaderLook();
    void updateMoveToStock();
    void exportLines();

    TableDef def_;
    RecordForm form_;
    SaveOutcome lastSave_ = SaveOutcome::Saved;
    RecordHeader header_;
    StatusColours bandColours_;
    QPixmap picture_;
    bool hasLines_ = false;
    std::array<EditorLines, 2> lineSets_;
    std::array<LineGridModel*, 2> models_{};
    std::array<LineGridView*, 2> grids_{};
    int shown_ = 0;
    EditorLines offerLines_;
    LineGridModel* offersModel_ = nullptr;
    LineGridView* offersGrid_ = nullptr;
    FormView* formView_ = nullptr;
    PictureButton* ok_ = nullptr;
    PictureButton* cancel_ = nullptr;
    PictureButton* print_ = nullptr;
    PictureButton* export_ = nullptr;
    PictureButton* buy_ = nullptr;
    PictureButton* add_ = nullptr;
    PictureButton* delete_ = nullptr;
    PictureButton* stock_ = nullptr;
    PictureButton* labor_ = nullptr;
    PictureButton* moveToStock_ = nullptr;
    PictureButton* schedule_ = nullptr;
};

// Runs the record editor on a row; true when it closed with OK.
bool runEditRecord(QWidget* parent, const QString& table, qint64 id);

} // namespace kestrum
