#pragma once

#include <QPixmap>
#include <QWidget>

// The black field with the background picture at its top-left corner, drawn at its own size:
// a window larger than the picture shows black beyond it.
class Backdrop : public QWidget
{
    Q_OBJECT

public:
    explicit Backdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};
