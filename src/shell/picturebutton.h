#pragma once
// The drawn push button of the dialogs: a picture for the common commands (OK, Cancel, Help,
// Add, Delete ...), a glossy plate with a text for the others. QAbstractButton does the
// pressing and clicking; this class paints. The window connects clicked to the button's slot.
#include <QAbstractButton>
#include <QList>

class QHBoxLayout;

namespace kestrum {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Disabled = 2, Hover = 3 };

    // The pictures of the common commands (their index in the button pictures); Text draws the
    // label on a glossy plate.
    enum Picture {
        Text = -1, Ok = 0, Cancel = 1, Help = 2, Search = 5, Print = 9, Add = 11, Delete = 12,
        Schedule = 14, Export = 15, Buy = 16, Favourite = 23, OpenFile = 24,
    };

    // label is shown translated (as the tool tip of a picture).
    PictureButton(Picture picture, const QString& label, QWidget* parent = nullptr);

    QString label() const { return label_; }
    State state() const;
    // The button went down on it and is not yet released (the pointer may have left it).
    bool tracking() const { return tracking_; }
    bool latched() const { return latched_; }
    void setLatched(bool on);
    Picture picture() const { return picture_; }
    bool isPictureButton() const { return picture_ != Text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    Picture picture_;
    QString label_;
    bool hover_ = false;
    bool tracking_ = false;
    bool latched_ = false;
};

// A row of drawn buttons pushed to the right.
QHBoxLayout* buttonRow(const QList<PictureButton*>& buttons);

} // namespace kestrum
