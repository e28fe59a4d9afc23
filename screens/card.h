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

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_tag;
    bool m_pressed = false;
};
