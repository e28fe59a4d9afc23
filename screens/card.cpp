#include "screens/card.h"

#include "screens/cardtable.h"

Card::Card(const char *name, const QPixmap &picture, const QPoint &corner, CardTable *table)
    : QObject(table)
    , m_picture(picture)
    , m_corner(corner)
{
    setObjectName(QLatin1String(name));
}
