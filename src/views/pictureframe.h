#pragma once
// The preview of the part search window's selected result: black, with the picture scaled into
// it and its near-white background left out so that it shows black too.
#include <QImage>
#include <QWidget>

namespace kestrum {

class PictureFrame : public QWidget {
public:
    using QWidget::QWidget;
    void setPicture(const QString& path);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
};

} // namespace kestrum
