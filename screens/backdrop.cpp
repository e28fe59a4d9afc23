#include "screens/backdrop.h"

#include "screens/builtinpicture.h"

#include <QPaintEvent>
#include <QPainter>

Backdrop::Backdrop(QWidget *parent)
    : QWidget(parent)
    , m_background(builtInPicture(QStringLiteral(":/pictures/background.gif"), QSize(800, 600), devicePixelRatioF()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintEvent(QPaintEvent *event)
{
    // Black only where the window is larger than the picture: the picture is opaque.
    QPainter painter(this);
    const QRegion beyond = event->region() - QRect(QPoint(0, 0), m_background.deviceIndependentSize().toSize());
    for (const QRect &rect : beyond)
        painter.fillRect(rect, Qt::black);
    painter.drawPixmap(0, 0, m_background);
}
