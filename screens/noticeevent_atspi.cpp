#include "screens/noticeevent.h"

#include <QAccessible>

// Orca speaks a notification when it shows itself: its role, then its name. A label's change
// of name it ignores.
void NoticeEvent::send(QAccessibleInterface *notice, const QString &)
{
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
