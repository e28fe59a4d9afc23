#include "screens/accessibility.h"

#include "rules/deal.h"
#include "screens/cardview.h"
#include "screens/cardtable.h"

#include "screens/leafaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// Stands for whichever card lies in one slot of the test screen: its name, place and press
// belong to the slot, so nothing a screen reader can read moves with the Queen.
class SlotAccessible : public LeafAccessible, public QAccessibleActionInterface
{
    Q_DECLARE_TR_FUNCTIONS(SlotAccessible)

public:
    SlotAccessible(CardTable *table, int slot)
        : LeafAccessible(table)
        , m_slot(slot)
    {
    }

    QString text(QAccessible::Text text) const override
    {
        return text == QAccessible::Name ? tr("Card %1").arg(m_slot) : QString();
    }

    QRect rect() const override
    {
        const CardTable *table = this->table();
        const CardView *card = table ? table->cardInSlot(m_slot) : nullptr;
        if (!card)
            return {};
        return {table->mapToGlobal(card->pos()), card->size()};
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Pressing it chooses the card there, as its key does; the test screen takes the choice
    // only while the cards lie uncovered, face down and dealt.
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !table())
            return;
        if (CardView *card = table()->cardInSlot(m_slot))
            card->click();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        return actionName == pressAction() ? QStringList{QString::number(m_slot)} : QStringList{};
    }

private:
    CardTable *table() const { return static_cast<CardTable *>(place()); }

    int m_slot;
};

// The row of slots: it holds one object for each slot, made once for the life of the table,
// so that each slot keeps one object and one id whatever the deals do.
class TableAccessible : public QAccessibleWidget
{
    Q_DECLARE_TR_FUNCTIONS(TableAccessible)

    // "Keys 1, 2 and 3", one key for each slot.
    static QString keyHint()
    {
        QStringList keys;
        for (int slot = 1; slot < Deal::slotCount; ++slot)
            keys << QString::number(slot);
        return tr("Keys %1 and %2 choose the card in that place.")
            .arg(keys.join(QLatin1String(", ")), QString::number(Deal::slotCount));
    }

public:
    explicit TableAccessible(CardTable *table)
        : QAccessibleWidget(table, QAccessible::Grouping)
    {
        for (int slot = 1; slot <= Deal::slotCount; ++slot)
            m_slots[static_cast<std::size_t>(slot - 1)] = QAccessible::registerAccessibleInterface(new SlotAccessible(table, slot));
    }

    ~TableAccessible() override
    {
        for (QAccessible::Id id : m_slots)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text text) const override
    {
        switch (text) {
        case QAccessible::Name:
            return tr("Cards");
        // Said as the row gets the focus, for a player who cannot see where to click.
        case QAccessible::Description:
            return keyHint();
        default:
            return {};
        }
    }

    // The three slots, whatever the cards in them show.
    QRect rect() const override
    {
        const auto *table = static_cast<const CardTable *>(widget());
        return {table->mapToGlobal(table->row().topLeft()), table->row().size()};
    }

    int childCount() const override { return Deal::slotCount; }

    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < Deal::slotCount ? QAccessible::accessibleInterface(m_slots[static_cast<std::size_t>(index)]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int index = 0; index < Deal::slotCount; ++index) {
            if (QAccessible::accessibleInterface(m_slots[static_cast<std::size_t>(index)]) == child)
                return index;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int index = Deal::slotCount - 1; index >= 0; --index) {
            QAccessibleInterface *slot = child(index);
            if (slot->rect().contains(x, y))
                return slot;
        }
        return nullptr;
    }

private:
    std::array<QAccessible::Id, Deal::slotCount> m_slots{};
};

// The children of a window's surface from top to bottom, and left to right within a row. A
// surface that is a window of its own, as the menu screen is, is read as a window.
class ReadingOrder : public QAccessibleWidget
{
public:
    explicit ReadingOrder(QWidget *widget)
        : QAccessibleWidget(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client)
    {
    }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> list = children();
        return index >= 0 && index < list.size() ? list.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> children() const
    {
        struct Placed
        {
            QPoint at;
            QAccessibleInterface *child;
        };
        std::vector<Placed> placed;
        const QWidgetList widgets = widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : widgets) {
            if (child->isWindow())
                continue;
            // Where it lies, shown or hidden; the row of cards by its slots, not by the table
            // that spans the surface.
            QPoint at = child->pos();
            if (const auto *table = qobject_cast<const CardTable *>(child))
                at = table->mapToParent(table->row().topLeft());
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(child))
                placed.push_back({at, face});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return std::pair(a.at.y(), a.at.x()) < std::pair(b.at.y(), b.at.x());
        });
        QList<QAccessibleInterface *> list;
        for (const Placed &item : placed)
            list << item.child;
        return list;
    }
};

QAccessibleInterface *gameInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("CardTable"))
        return new TableAccessible(static_cast<CardTable *>(object));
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
