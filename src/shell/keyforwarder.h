#pragma once
// The program-wide key filter: hands the Delete and Insert keys to the grid while the main
// window is active and the focus is not in a text input.
#include <QObject>
#include <QPointer>

class QWidget;

namespace kestrum {

class GridPane;

class KeyForwarder : public QObject {
    Q_OBJECT
public:
    explicit KeyForwarder(QWidget* mainWindow);
    ~KeyForwarder() override;

    // The grid that receives the keys (none: the keys stay where they are).
    void setGrid(GridPane* grid) { grid_ = grid; }

    // Whether typing into the widget edits text (line edits, spin boxes, date editors, editable
    // combo boxes, text editors): there Delete and Insert stay with the widget.
    static bool isTextInput(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* main_;
    QPointer<GridPane> grid_;
};

} // namespace kestrum
