/*
 * Derives window, parent and state from the widget afresh at each call.
 */
#include "screens/leafaccessible.h"

#include <QWindow>

LeafAccessible::LeafAccessible(QWidget *place)
    : m_place(place)
{
}

QWindow *LeafAccessible::window() const
{
    // Child widgets usually have no native window handle, so the top-level widget is asked.
    return m_place ? m_place->window()->windowHandle() : nullptr;
}

QAccessibleInterface *LeafAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_place);
}

QAccessible::State LeafAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !m_place || !m_place->isVisible();
    return state;
}
