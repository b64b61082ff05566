#pragma once
// The splash window: the program's picture and name. At start it closes by itself after two
// seconds; as the About box it stays until OK.
#include <QDialog>

class QTimer;

namespace kestrum {

class PictureButton;

class Splash : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;
    explicit Splash(bool withTimer, QWidget* parent = nullptr);
    bool hasTimer() const { return timer_ != nullptr; }
    PictureButton* okButton() const { return ok_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QTimer* timer_ = nullptr;
    PictureButton* ok_;
};

} // namespace kestrum
