#pragma once
// The strip of small commands along the bottom of the main window. A click on an enabled item
// (press and release on the same item) sends command 4001 with the item in chosenItem().
#include <QWidget>

#include <array>

namespace kestrum {

class CommandStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCommand = 4001;
    static constexpr int kHeight = 36;
    static constexpr int kItemWidth = 126;
    static constexpr int kSlots = 7;

    // The commands of the slots, in the order of their labels.
    enum Command { AddRecord, DeleteRecords, PickColumns, PrintTable, CopyRecord, AddAssembly, DeleteAssembly };

    struct Slot {
        QString label;
        int command = 0;
        bool enabled = true;
    };

    explicit CommandStrip(QWidget* parent = nullptr);

    void setItemCount(int n);
    int itemCount() const { return count_; }
    void setSlot(int i, int command, bool enabled);
    void setEnabledItem(int i, bool enabled);
    const Slot& slot(int i) const { return slots_[size_t(i)]; }
    // x of the first item (the width of the tree pane beside the grid).
    void setLeftOrigin(int x);
    int leftOrigin() const { return left_; }

    int pressed() const { return pressed_; }
    int hot() const { return hot_; }
    int chosenItem() const { return chosen_; }
    // The item under a point, -1 when the point is not over the strip of items.
    int itemAt(const QPoint& pt) const;
    QRect itemRect(int item) const;

signals:
    void command(int id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void drawItem(class QPainter& p, int a, int state);
    void repaintItem(int item);
    void reset();

    std::array<Slot, kSlots> slots_;
    int count_ = 4;
    int left_ = 0;
    int pressed_ = -1;
    int hot_ = -1;
    int chosen_ = -1;
};

} // namespace kestrum
