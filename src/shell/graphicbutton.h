#pragma once
// The drawn push button of the dialogs: a picture for the common commands (OK, Cancel, Help,
// Add, Delete ...), a glossy plate with a text for the others. A click sends command(id).
#include <QWidget>

namespace kestrum {

class CGraphicButton : public QWidget {
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Disabled = 2, Hover = 3 };

    // label is the placeholder text; it is shown translated.
    CGraphicButton(int id, const QString& label, QWidget* parent = nullptr);

    int id() const { return id_; }
    QString label() const { return label_; }
    State state() const { return state_; }
    bool tracking() const { return tracking_; }
    bool latched() const { return latched_; }
    void setLatched(bool on);
    // The picture (index in the button pictures) an id draws; -1 for a text button.
    static int pictureFor(int id);
    bool isPictureButton() const { return pictureFor(id_) >= 0; }

    QSize sizeHint() const override;

signals:
    void command(int id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void setState(State s);
    bool inside(const QPointF& p) const;

    int id_;
    QString label_;
    State state_ = Normal;
    bool tracking_ = false;
    bool latched_ = false;
};

// Places a drawn button with that id on the dialog, in place of its placeholder when there is
// a child whose objectName is the id (the placeholder is hidden and its text is the label).
CGraphicButton* attachButton(QWidget* dialog, int id, const QString& label = QString());

} // namespace kestrum
