#include "screens/accessibility.h"

#include "rules/deal.h"
#include "screens/card.h"
#include "screens/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// Stands for whichever card lies in one slot of the test screen: its name, place and press
// belong to the slot, so nothing a screen reader can read moves with the Queen.
class SlotAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
    Q_DECLARE_TR_FUNCTIONS(SlotAccessible)

public:
    SlotAccessible(QWidget *surface, int slot)
        : m_surface(surface)
        , m_slot(slot)
        , m_corner(Twips::point(Deal::slotCorner(slot)))
    {
    }

    bool isValid() const override { return !m_surface.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_surface ? m_surface->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_surface); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text text) const override
    {
        return text == QAccessible::Name ? tr("Card %1").arg(m_slot) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_surface)
            return {};
        const Card *card = cardHere();
        const QSize size = card ? card->size() : QSize();
        return {m_surface->mapToGlobal(m_corner), size};
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_surface || !m_surface->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Pressing it chooses the card there, as its key does; the test screen takes the choice
    // only while the cards lie uncovered and face down.
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction())
            return;
        if (Card *card = cardHere())
            card->click();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        return actionName == pressAction() ? QStringList{QString::number(m_slot)} : QStringList{};
    }

    QPoint corner() const { return m_corner; }

private:
    Card *cardHere() const
    {
        const QList<Card *> cards = m_surface->findChildren<Card *>(Qt::FindDirectChildrenOnly);
        const auto here = std::find_if(cards.begin(), cards.end(), [this](const Card *card) { return card->pos() == m_corner; });
        return here == cards.end() ? nullptr : *here;
    }

    QPointer<QWidget> m_surface;
    int m_slot;
    QPoint m_corner;
};

// A card widget tells a screen reader nothing and is in no window's list of children: its
// slot speaks for it. Were it to have a name, a place or a state of its own, a tool that
// follows it through the deals would follow the Queen.
class UnseenCard : public QAccessibleWidget
{
public:
    explicit UnseenCard(Card *card)
        : QAccessibleWidget(card, QAccessible::NoRole)
    {
    }

    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return {}; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

    QStringList actionNames() const override { return {}; }
};

// The children of a window's surface from top to bottom, and left to right within a row, with
// the slots of the test screen in place of its cards.
class ReadingOrder : public QAccessibleWidget
{
public:
    explicit ReadingOrder(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    {
    }

    ~ReadingOrder() override
    {
        for (QAccessible::Id id : m_slots) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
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
        bool holdsCards = false;
        const QWidgetList widgets = widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : widgets) {
            if (child->isWindow())
                continue;
            if (qobject_cast<Card *>(child)) {
                holdsCards = true;
                continue;
            }
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(child))
                placed.push_back({child->pos(), face});
        }
        if (holdsCards) {
            for (int slot = 1; slot <= Deal::slotCount; ++slot) {
                auto *face = slotInterface(slot);
                placed.push_back({face->corner(), face});
            }
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return std::pair(a.at.y(), a.at.x()) < std::pair(b.at.y(), b.at.x());
        });
        QList<QAccessibleInterface *> list;
        for (const Placed &item : placed)
            list << item.child;
        return list;
    }

    // Made once for the life of the surface, so each slot keeps one object and one id.
    SlotAccessible *slotInterface(int slot) const
    {
        QAccessible::Id &id = m_slots[static_cast<std::size_t>(slot - 1)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new SlotAccessible(widget(), slot));
        return static_cast<SlotAccessible *>(QAccessible::accessibleInterface(id));
    }

    mutable std::array<QAccessible::Id, Deal::slotCount> m_slots{};
};

QAccessibleInterface *gameInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("Card"))
        return new UnseenCard(static_cast<Card *>(object));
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
