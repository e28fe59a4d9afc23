#pragma once

#include "midend/testmidend.h"

#include <QObject>
#include <QPixmap>
#include <QRect>

class CardTable;

// One of the three cards: the picture it shows, at the corner of the slot the test has put it
// in. It takes the size of its picture, keeping its top-left corner. The card table draws it
// and hands it the player's clicks, so that what reaches the screen is the same whichever card
// lies where.
class Card : public QObject
{
    Q_OBJECT

public:
    Card(const char *name, TestMidend::Card card, const QPixmap &picture, CardTable *table);

    TestMidend::Card card() const { return m_card; }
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

    TestMidend::Card m_card;
    QPixmap m_picture;
};
