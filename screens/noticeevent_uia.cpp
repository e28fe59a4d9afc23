#include "screens/noticeevent.h"

#include <QAccessible>
#include <QString>

// Qt raises a change of value that carries text as a UI Automation notification, which
// Narrator and NVDA speak at once, wherever the focus is. An element that shows itself they
// pass over.
void NoticeEvent::send(QAccessibleInterface *notice, const QString &words)
{
    QAccessibleValueChangeEvent told(notice, words);
    QAccessible::updateAccessibility(&told);
}
