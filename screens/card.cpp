#include "screens/card.h"

#include <QMouseEvent>

Card::Card(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keyboard focus would stay with one card as the deals move it, and so tell where it lies.
    setFocusPolicy(Qt::NoFocus);
}

void Card::setPicture(const QPixmap &picture)
{
    setPixmap(picture);
    resize(picture.deviceIndependentSize().toSize());
}

void Card::placeInSlot(int slot, const QPoint &corner)
{
    move(corner);
    setAccessibleName(tr("Card %1").arg(slot));
}

bool Card::isUncovered() const
{
    const QWidget *surface = parentWidget();
    return isVisible() && surface && surface->childAt(geometry().center()) == this;
}

void Card::click()
{
    emit clicked();
}

void Card::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void Card::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}
