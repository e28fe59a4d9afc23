#pragma once

#include "rules/deal.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class Card;

// The row of three slots on the test screen, and the cards that lie in them. It draws each
// slot's card, left to right, and takes the clicks on them; a card that changes repaints only
// what changed, and a deal repaints the whole row once, whichever order it draws.
class CardTable : public QWidget
{
    Q_OBJECT

public:
    // The cards in deal order, Queen first, each in its slot of the layout with the same picture.
    CardTable(const std::array<const char *, Deal::slotCount> &names, const QPixmap &faceDown, QWidget *parent);

    std::array<Card *, Deal::slotCount> cards() const { return m_cards; }
    Card *cardInSlot(int slot) const;
    static QPoint slotCorner(int slot);
    // The three slots with the cards that lie in them, in pixels of the table.
    QRect row() const;

    // One card shows another picture.
    void turnOver(Card *card, const QPixmap &picture);
    // Every card turns face down and lies in the slot drawn for it; its tag names that slot.
    void deal(const QPixmap &faceDown, const Deal::Slots &drawn);
    // The same, keeping the pictures.
    void place(const Deal::Slots &drawn);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRegion occupied() const;
    void moveToSlots(const Deal::Slots &drawn);
    // The slot of the uppermost card under a point, or 0.
    int slotAt(const QPoint &point) const;

    std::array<Card *, Deal::slotCount> m_cards{};
    int m_pressedSlot = 0;
};
