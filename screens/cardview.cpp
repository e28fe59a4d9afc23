/*
 * A card stores no position: its slot and corner are looked up from the test at every call.
 */
#include "screens/cardview.h"

#include "midend/testmidend.h"
#include "screens/cardtable.h"

CardView::CardView(Deal::Card card, const QPixmap &picture, CardTable *table)
    : QObject(table)
    , m_card(card)
    , m_picture(picture)
{
    setObjectName(QLatin1String(Deal::cardNames[card]));
}

const CardTable *CardView::table() const
{
    // The constructor accepts only a CardTable as parent, so the cast holds.
    return static_cast<const CardTable *>(parent());
}

int CardView::slot() const
{
    return table()->midend()->slotOf(m_card);
}

QPoint CardView::pos() const
{
    return CardTable::slotCorner(slot());
}
