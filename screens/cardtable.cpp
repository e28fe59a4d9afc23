#include "screens/cardtable.h"

#include "screens/card.h"
#include "screens/twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

CardTable::CardTable(const std::array<const char *, Deal::slotCount> &names, const QPixmap &faceDown,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardTable"));
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        m_cards[index] = new Card(names[index], faceDown, slotCorner(slot), this);
    }
}

QPoint CardTable::slotCorner(int slot)
{
    return Twips::point(Deal::slotCorner(slot));
}

Card *CardTable::cardInSlot(int slot) const
{
    const QPoint corner = slotCorner(slot);
    for (Card *card : m_cards) {
        if (card->pos() == corner)
            return card;
    }
    return nullptr;
}

QRect CardTable::row() const
{
    return occupied().boundingRect();
}

QRegion CardTable::occupied() const
{
    QRegion region;
    for (const Card *card : m_cards)
        region += card->geometry();
    return region;
}

void CardTable::turnOver(Card *card, const QPixmap &picture)
{
    const QRect before = card->geometry();
    card->m_picture = picture;
    update(QRegion(before) + card->geometry());
}

void CardTable::deal(const QPixmap &faceDown, const Deal::Slots &drawn)
{
    // What the row covered before and covers after: the same whichever card goes where.
    QRegion changed = occupied();
    for (Card *card : m_cards)
        card->m_picture = faceDown;
    moveToSlots(drawn);
    update(changed + occupied());
}

void CardTable::place(const Deal::Slots &drawn)
{
    QRegion changed = occupied();
    moveToSlots(drawn);
    update(changed + occupied());
}

void CardTable::moveToSlots(const Deal::Slots &drawn)
{
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        Card *card = m_cards[i];
        card->m_tag = QString::number(drawn[i]);
        const int slot = card->m_tag.toInt();
        if (slot >= 1 && slot <= Deal::slotCount)
            card->m_corner = slotCorner(slot);
    }
}

int CardTable::slotAt(const QPoint &point) const
{
    for (int slot = Deal::slotCount; slot >= 1; --slot) {
        const Card *card = cardInSlot(slot);
        if (card && card->geometry().contains(point))
            return slot;
    }
    return 0;
}

void CardTable::paintEvent(QPaintEvent *)
{
    // Slot by slot, so that the order of drawing says nothing of which card lies where.
    QPainter painter(this);
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        if (const Card *card = cardInSlot(slot))
            painter.drawPixmap(card->pos(), card->picture());
    }
}

void CardTable::mousePressEvent(QMouseEvent *event)
{
    m_pressedSlot = event->button() == Qt::LeftButton ? slotAt(event->position().toPoint()) : 0;
    if (!m_pressedSlot)
        event->ignore();
}

void CardTable::mouseReleaseEvent(QMouseEvent *event)
{
    // A click belongs to the slot it was pressed and released in; a deal in between does not
    // make it another card's click, nor lose it.
    const int pressed = std::exchange(m_pressedSlot, 0);
    if (event->button() != Qt::LeftButton || !pressed || slotAt(event->position().toPoint()) != pressed) {
        event->ignore();
        return;
    }
    if (Card *card = cardInSlot(pressed))
        card->click();
}
