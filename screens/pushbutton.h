#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

// A standard push button of a screen, at its place in the layout. Enter presses it while it holds
// the focus, as Space does; it is never the window's default button.
QPushButton *makePushButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
