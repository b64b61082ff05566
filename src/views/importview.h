#pragma once
// The preview pane of the Import BOM File dialog: the file line by line until a header line
// is chosen (a click chooses it), then split into columns under a red header row and a blue
// row naming the database column each file column goes to (a click opens the choices).
// Only the lines in sight are read and drawn.
#include <QAbstractScrollArea>

class QComboBox;

namespace kestrum {

class ImportPreview;

class ImportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImportView(ImportPreview& preview, QWidget* parent = nullptr);

    // The preview changed (file, type, header or mapping): scroll ranges and picture follow.
    void refresh();
    // Where a line of the raw preview, or the blue cell of a column, is drawn (viewport pixels).
    QRect rawLineRect(int line) const;
    QRect blueCellRect(int column) const;
    QRect dataCellRect(int row, int column) const;
    QComboBox* choices() const { return choices_; }
    // Ends an open choice in the blue row without taking it.
    void closeChoices();

    static QColor skippedRowColour();

signals:
    void headerChosen(int line);
    void mappingChanged(int column);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paintRaw(QPainter& p);
    void paintGrid(QPainter& p);
    int columnLeft(int column) const;
    int columnWidth(int column) const;
    int contentWidth() const;
    void openChoices(int column);

    ImportPreview& preview_;
    QComboBox* choices_;
};

} // namespace kestrum
