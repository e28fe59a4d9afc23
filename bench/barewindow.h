#pragma once

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

// The least the menu screen must show: one 800 x 600 picture under the same two push buttons.
class BareWindow : public QWidget
{
public:
    BareWindow()
        : m_picture(QStringLiteral(":/pictures/background.gif"))
    {
        training = new QPushButton(QStringLiteral("VLO Training"), this);
        training->setGeometry(344, 264, 113, 49);
        auto *exit = new QPushButton(QStringLiteral("Exit"), this);
        exit->setGeometry(344, 344, 113, 49);
        resize(792, 573);
        move(0, 0);
        setWindowTitle(QStringLiteral("Justice Dept."));
    }

    QPushButton *training = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};
