#pragma once

#include "rules/deal.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>

class CardView;
class TestMidend;

// The row of three slots on the test screen, and the cards that lie in them where the test
// says. It draws each slot's card, left to right, and takes the clicks on them; a card that
// changes repaints only what changed, and a deal repaints the whole row once, whichever order
// it draws.
class CardTable : public QWidget
{
    Q_OBJECT

public:
    // The cards in deal order, Queen first, each with the same picture, in the slots the test
    // holds them in; the test outlives the table.
    CardTable(const QPixmap &faceDown, const TestMidend *midend, QWidget *parent);

    const TestMidend *midend() const { return m_midend; }
    std::array<CardView *, Deal::slotCount> cards() const { return m_cards; }
    CardView *cardInSlot(int slot) const;
    static QPoint slotCorner(int slot);
    // The three slots with the cards that lie in them, in pixels of the table.
    QRect row() const;

    // One card shows another picture.
    void turnOver(Deal::Card card, const QPixmap &picture);
    // Every card turns face down and lies in its slot.
    void deal(const QPixmap &faceDown);
    // Every card lies in its slot, keeping its picture.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRegion occupied() const;
    // Repaints what the cards covered at the last repaint and what they cover now.
    void repaintRow();
    // The slot of the uppermost card under a point, or 0.
    int slotAt(const QPoint &point) const;

    const TestMidend *m_midend;
    std::array<CardView *, Deal::slotCount> m_cards{};
    // What the cards covered when the row was last repainted: a change repaints it too, as a
    // card may leave it.
    QRegion m_covered;
    int m_pressedSlot = 0;
};
