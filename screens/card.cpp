/*
 * A card stores no position: pos() works it out from the midend's current slot on every call.
 */
#include "screens/card.h"

#include "screens/cardtable.h"

Card::Card(const char *name, TestMidend::Card card, const QPixmap &picture, CardTable *table)
    : QObject(table)
    , m_card(card)
    , m_picture(picture)
{
    setObjectName(QLatin1String(name));
}

const CardTable *Card::table() const
{
    // The cast holds because the constructor takes only a CardTable as parent.
    return static_cast<const CardTable *>(parent());
}

int Card::slot() const
{
    return table()->midend()->slotOf(m_card);
}

QPoint Card::pos() const
{
    return CardTable::slotCorner(slot());
}
