#pragma once
// The picture menu along the top of the main window: items with a picture and a label, grouped
// under captions. A click (press and release, the item under the release wins) sends command
// 4000 with the item in chosenItem().
#include <QList>
#include <QWidget>

namespace kestrum {

class PictureMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCommand = 4000;
    static constexpr int kHeight = 110;
    static constexpr int kMaxItems = 32;

    struct Item {
        QString label;
        int picture = 0;
        bool marker = false;
        int width = 0;
    };
    struct Group {
        QString name;
        int first = 0;
        int last = 0;
    };

    explicit PictureMenu(QWidget* parent = nullptr);

    void setItems(const QStringList& labels);  // picture i for item i
    void setLabel(int item, const QString& label);
    void setGroups(const QList<Group>& groups);
    // Sets the marker of one item and clears every other.
    void markOnly(int item);
    const QList<Item>& items() const { return items_; }
    const QList<Group>& groups() const { return groups_; }

    // -1 none, i the item under the pointer, 1000 + i the item held pressed.
    int hot() const { return hot_; }
    int chosenItem() const { return chosen_; }
    // The item a point hits, or -1. The hit ranges lie 5 pixels right of the drawn items.
    int hitTest(const QPoint& pt);
    // Left edge of an item as drawn.
    int itemLeft(int item);
    bool widthsMeasured() const { return measured_; }

signals:
    void command(int id);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void measureWidths();
    void setHot(int h);

    QList<Item> items_;
    QList<Group> groups_;
    bool measured_ = false;
    int hot_ = -1;
    int chosen_ = -1;
};

} // namespace kestrum
