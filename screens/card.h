#pragma once

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class CardTable;

// One of the three cards: the picture it shows, the slot corner it lies at and, in its tag, the
// slot the last deal put it in. It takes the size of its picture, keeping its top-left corner.
// The card table draws it and hands it the player's clicks, so that what reaches the screen
// is the same whichever card lies where.
class Card : public QObject
{
    Q_OBJECT

public:
    Card(const char *name, const QPixmap &picture, const QPoint &corner, CardTable *table);

    const QPixmap &picture() const { return m_picture; }
    QPoint pos() const { return m_corner; }
    QSize size() const { return m_picture.deviceIndependentSize().toSize(); }
    QRect geometry() const { return {m_corner, size()}; }
    QString tag() const { return m_tag; }

    // As a click on the card does.
    void click() { emit clicked(); }

signals:
    void clicked();

private:
    // Only the table changes a card, so that it repaints what the change shows.
    friend class CardTable;

    QPixmap m_picture;
    QPoint m_corner;
    QString m_tag;
};
