/*
 * Shows a frameless picture window that ends through accept(), called by its OK button or, on
 * request, by a timer. The constructor fixes the size and creates both; resizeEvent() places the
 * button and paintEvent() draws the rest from the current size.
 */
#include "shell/splash.h"

#include "data/buildconfig.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QPainter>
#include <QTimer>

namespace kestrum {

Splash::Splash(bool withTimer, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QStringLiteral("KESTRUM MRP"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(522, 352);
    ok_ = new PictureButton(PictureButton::Ok, QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
    if (withTimer) {
        timer_ = new QTimer(this);
        timer_->setObjectName(QStringLiteral("closeTimer"));
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, &QDialog::accept);
        // The time runs from construction, not from the moment the window appears.
        timer_->start(kTimeoutMs);
    }
}

void Splash::resizeEvent(QResizeEvent*)
{
    // At 522 by 352 the button lands at 470, 306, inside the strip of 50 pixels below the picture,
    // which ends at 302.
    ok_->setGeometry(width() - 52, height() - 46, 42, 42);
}

void Splash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Covers the whole window, as WA_OpaquePaintEvent requires.
    p.fillRect(rect(), QColor(0, 0, 128));
    art::drawCell(p, art::SplashPicture, 0, QRectF(0, 0, width(), height() - 50));
    p.setFont(segoeFont(22, true, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(20, 20, width() - 40, height() - 70), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("KESTRUM MRP"));
    p.setFont(segoeFont(10, false, false));
    p.drawText(QRectF(20, 56, width() - 40, 20), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Version %1").arg(QLatin1String(KESTRUM_VERSION)));
}

} // namespace kestrum
