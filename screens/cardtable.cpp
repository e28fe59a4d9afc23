#include "screens/cardtable.h"

#include "midend/testmidend.h"
#include "screens/cardview.h"
#include "screens/layout.h"
#include "screens/twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

CardTable::CardTable(const QPixmap &faceDown, const TestMidend *midend, QWidget *parent)
    : QWidget(parent)
    , m_midend(midend)
{
    setObjectName(QStringLiteral("cardTable"));
    for (std::size_t card = 0; card < m_cards.size(); ++card)
        m_cards[card] = new CardView(Deal::Card(card), faceDown, this);
    m_covered = occupied();
}

QPoint CardTable::slotCorner(int slot)
{
    return Twips::point(Layout::Test::slotCorner(slot));
}

CardView *CardTable::cardInSlot(int slot) const
{
    if (slot < 1 || slot > Deal::slotCount)
        return nullptr;
    return m_cards[m_midend->cardInSlot(slot)];
}

QRect CardTable::row() const
{
    return occupied().boundingRect();
}

QRegion CardTable::occupied() const
{
    QRegion region;
    for (const CardView *card : m_cards)
        region += card->geometry();
    return region;
}

void CardTable::turnOver(Deal::Card card, const QPixmap &picture)
{
    CardView *turned = m_cards[card];
    const QRect before = turned->geometry();
    turned->m_picture = picture;
    update(QRegion(before) + turned->geometry());
    m_covered = occupied();
}

void CardTable::deal(const QPixmap &faceDown)
{
    for (CardView *card : m_cards)
        card->m_picture = faceDown;
    repaintRow();
}

void CardTable::place()
{
    repaintRow();
}

void CardTable::repaintRow()
{
    // What the row covered before and covers after: the same whichever card goes where.
    const QRegion now = occupied();
    update(m_covered + now);
    m_covered = now;
}

int CardTable::slotAt(const QPoint &point) const
{
    for (int slot = Deal::slotCount; slot >= 1; --slot) {
        const CardView *card = cardInSlot(slot);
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
        if (const CardView *card = cardInSlot(slot))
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
    if (CardView *card = cardInSlot(pressed))
        card->click();
}
