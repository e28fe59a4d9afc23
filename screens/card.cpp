#include "screens/card.h"

#include <QPainter>

Card::Card(QWidget *parent)
    : QAbstractButton(parent)
{
    // Keyboard focus would stay with one card as the deals move it, and so tell where it lies.
    setFocusPolicy(Qt::NoFocus);
}

void Card::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    resize(sizeHint());
    update();
}

QSize Card::sizeHint() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
