#include "screens/backdrop.h"

#include <QPaintEvent>
#include <QPainter>

Backdrop::Backdrop(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/pictures/background.gif"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.drawPixmap(0, 0, m_background);
}
