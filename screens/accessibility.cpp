#include "screens/accessibility.h"

#include "screens/card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <algorithm>

namespace {

// The children of a window's surface from top to bottom, and left to right within a row.
class ReadingOrder : public QAccessibleWidget
{
public:
    explicit ReadingOrder(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    {
    }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = children();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(children().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QWidgetList children() const
    {
        QWidgetList list = widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        list.removeIf([](const QWidget *child) { return child->isWindow(); });
        std::stable_sort(list.begin(), list.end(), [](const QWidget *a, const QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return list;
    }
};

// A card reads as a button named by its slot; pressing it chooses it, as a click does, and
// the test screen takes the choice only while the cards lie uncovered.
class CardAccessible : public QAccessibleWidget
{
public:
    explicit CardAccessible(Card *card)
        : QAccessibleWidget(card, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<Card *>(widget())->click();
    }
};

QAccessibleInterface *gameInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("Card"))
        return new CardAccessible(static_cast<Card *>(object));
    if (className == QLatin1String("Backdrop"))
        return new ReadingOrder(static_cast<QWidget *>(object));
    return nullptr;
}

}

namespace Accessibility {

void install()
{
    QAccessible::installFactory(gameInterface);
}

}
