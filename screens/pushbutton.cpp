/*
 * Builds a captioned button that belongs to its parent.
 */
#include "screens/pushbutton.h"

QPushButton *makePushButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Qt turns this on by itself only for buttons inside a QDialog.
    button->setAutoDefault(true);
    return button;
}
