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
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.drawPixmap(0, 0, m_background);
}
