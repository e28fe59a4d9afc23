#pragma once

#include "rules/deal.h"

#include <QObject>
#include <QPixmap>
#include <QRect>

class CardTable;

// One of the three cards as the test screen shows it: the picture it shows, at the corner of
// the slot the test has put it in. It takes the size of its picture, keeping its top-left corner. The card table draws it
// and hands it the player's clicks, so that what reaches the screen is the same whichever card
// lies where.
class CardView : public QObject
{
    Q_OBJECT

public:
    // Named as the card is.
    CardView(Deal::Card card, const QPixmap &picture, CardTable *table);

    Deal::Card card() const { return m_card; }
    const QPixmap &picture() const { return m_picture; }
    // The slot the test holds it in, 1 to 3.
    int slot() const;
    QPoint pos() const;
    QSize size() const { return m_picture.deviceIndependentSize().toSize(); }
    QRect geometry() const { return {pos(), size()}; }

    // As a click on the card does.
    void click() { emit clicked(); }

signals:
    void clicked();

private:
    // Only the table changes a card, so that it repaints what the change shows.
    friend class CardTable;

    const CardTable *table() const;

    Deal::Card m_card;
    QPixmap m_picture;
};
