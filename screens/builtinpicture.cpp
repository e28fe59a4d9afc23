#include "screens/builtinpicture.h"

#include <QIcon>
#include <QPixmapCache>

QPixmap builtInPicture(const QString &resource, const QSize &size, qreal devicePixelRatio)
{
    // Built into the program, these never change, so both windows share one decoded copy.
    const QString key = QStringLiteral("%1 %2x%3 @%4").arg(resource).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // QIcon finds the "@2x" file beside the named one; QPixmap alone would not.
        picture = QIcon(resource).pixmap(size, devicePixelRatio);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}
