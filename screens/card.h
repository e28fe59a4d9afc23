#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

// A borderless picture box that takes the size of its picture, keeping its top-left corner.
// Its tag holds the slot the last deal put it in.
class Card : public QLabel
{
    Q_OBJECT

public:
    explicit Card(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Moves the card to a slot's top-left corner; screen readers know it by that slot.
    void placeInSlot(int slot, const QPoint &corner);
    // Whether a click on the card's middle would reach it, rather than what lies over it.
    bool isUncovered() const;
    // Chooses the card, as a click does.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_tag;
    bool m_pressed = false;
};
