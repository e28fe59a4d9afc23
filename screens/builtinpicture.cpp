#include "screens/builtinpicture.h"

#include <QIcon>

QPixmap builtInPicture(const QString &resource, const QSize &size, qreal devicePixelRatio)
{
    // QIcon finds the "@2x" file beside the named one; QPixmap alone would not.
    return QIcon(resource).pixmap(size, devicePixelRatio);
}
