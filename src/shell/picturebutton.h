#pragma once
// The drawn push button of the dialogs: a picture for the common commands (OK, Cancel, Help,
// Add, Delete ...), a glossy plate with a text for the others. QAbstractButton does the
// pressing and clicking; this class paints. A click sends clicked and command(id).
#include <QAbstractButton>
#include <QList>
#include <QPair>

#include <functional>

class QDialog;
class QHBoxLayout;

namespace kestrum {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Disabled = 2, Hover = 3 };

    // label is the placeholder text; it is shown translated.
    PictureButton(int id, const QString& label, QWidget* parent = nullptr);

    int id() const { return id_; }
    QString label() const { return label_; }
    State state() const;
    // The button went down on it and is not yet released (the pointer may have left it).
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
    int id_;
    QString label_;
    bool hover_ = false;
    bool tracking_ = false;
    bool latched_ = false;
};

// Places a drawn button with that id on the dialog, in place of its placeholder when there is
// a child whose objectName is the id (the placeholder is hidden and its text is the label).
PictureButton* attachButton(QWidget* dialog, int id, const QString& label = QString());

// A row of drawn buttons (id and label) pushed to the right, each click handed to onCommand.
QHBoxLayout* buttonRow(QDialog* dialog, const QList<QPair<int, const char*>>& buttons, const std::function<void(int)>& onCommand);

} // namespace kestrum
