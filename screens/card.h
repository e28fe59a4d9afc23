#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

// A borderless button that shows one picture and takes its size, keeping its top-left corner.
// Its tag holds the slot the last deal put it in.
class Card : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Card(QWidget *parent = nullptr);

    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QString m_tag;
};
