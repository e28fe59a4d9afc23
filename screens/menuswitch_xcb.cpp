#include "screens/menuswitch.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}

// A connection of its own to the X server, beside Qt's, so that it selects the events it reads
// without taking any from the windows: the menu screen's focus and pointer crossings, and the
// window manager's stacking order. On one connection they arrive in the order the server made
// them.
class MenuSwitch::Watch
{
public:
    Watch(QWidget *menu, QWidget *testScreen, QObject *owner);
    ~Watch();

    bool takeSwitch();

private:
    void readEvents();
    void handle(const xcb_generic_event_t *event);
    // Whether the stacking order puts the menu screen above the test screen.
    bool menuAbove();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_menu = 0;
    xcb_window_t m_testScreen = 0;
    xcb_atom_t m_stacking = 0;
    QSocketNotifier *m_notifier = nullptr;

    bool m_menuAbove = false;
    // The last thing seen before the menu screen got the focus was the pointer entering it.
    bool m_pointerEntered = false;
    // Since the test screen was last active: the menu screen got the focus otherwise than by
    // the pointer entering it, a window manager's key held the keyboard as it did, and the
    // window manager raised it above the test screen.
    bool m_focusedNotByPointer = false;
    bool m_focusedByKey = false;
    bool m_raised = false;
};

MenuSwitch::Watch::Watch(QWidget *menu, QWidget *testScreen, QObject *owner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_menu = xcb_window_t(menu->winId());
    m_testScreen = xcb_window_t(testScreen->winId());

    static constexpr char name[] = "_NET_CLIENT_LIST_STACKING";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr));
    m_stacking = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);

    const uint32_t onMenu = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_change_window_attributes(m_connection, m_menu, XCB_CW_EVENT_MASK, &onMenu);
    const uint32_t onRoot = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &onRoot);
    m_menuAbove = menuAbove();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, owner);
    QObject::connect(m_notifier, &QSocketNotifier::activated, owner, [this] { readEvents(); });
}

MenuSwitch::Watch::~Watch()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool MenuSwitch::Watch::takeSwitch()
{
    if (!m_connection)
        return false;
    // A round trip, so that every event the server made before the test screen became active
    // has arrived.
    Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    readEvents();
    const bool switched = m_focusedNotByPointer && (m_focusedByKey || m_raised);
    m_focusedNotByPointer = false;
    m_focusedByKey = false;
    m_raised = false;
    m_pointerEntered = false;
    return switched;
}

void MenuSwitch::Watch::readEvents()
{
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
        handle(event.get());
    // A server gone leaves the socket readable for ever.
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

void MenuSwitch::Watch::handle(const xcb_generic_event_t *event)
{
    switch (event->response_type & 0x7f) {
    case XCB_ENTER_NOTIFY: {
        const auto *enter = reinterpret_cast<const xcb_enter_notify_event_t *>(event);
        if (enter->mode == XCB_NOTIFY_MODE_NORMAL)
            m_pointerEntered = true;
        break;
    }
    case XCB_LEAVE_NOTIFY:
        m_pointerEntered = false;
        break;
    case XCB_FOCUS_IN: {
        const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        // The focus only passing through the pointer's window, or a grab's start and end,
        // moves no focus.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT
            || focus->detail == XCB_NOTIFY_DETAIL_NONE)
            break;
        if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
            break;
        // Where the focus follows the mouse, the pointer enters the window, then the window
        // manager gives it the focus; whatever it does after, such as raising it, was the
        // pointer's doing.
        if (!m_pointerEntered) {
            m_focusedNotByPointer = true;
            m_focusedByKey = m_focusedByKey || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
        }
        m_pointerEntered = false;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->window != m_root || property->atom != m_stacking)
            break;
        // A window raised under the pointer has the pointer enter it: that entering was the
        // raise's, not the pointer's.
        m_pointerEntered = false;
        const bool above = menuAbove();
        m_raised = m_raised || (above && !m_menuAbove);
        m_menuAbove = above;
        break;
    }
    default:
        break;
    }
}

bool MenuSwitch::Watch::menuAbove()
{
    if (m_stacking == XCB_ATOM_NONE)
        return false;
    // Bottom first; a window manager lists only the windows it manages, and no more than a
    // few hundred of them.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_stacking, XCB_ATOM_WINDOW, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    int menu = -1;
    int testScreen = -1;
    for (int i = 0; i < count; ++i) {
        if (windows[i] == m_menu)
            menu = i;
        if (windows[i] == m_testScreen)
            testScreen = i;
    }
    return menu >= 0 && testScreen >= 0 && menu > testScreen;
}

MenuSwitch::MenuSwitch(QWidget *menu, QWidget *testScreen, QObject *parent)
    : QObject(parent)
    , m_watch(std::make_unique<Watch>(menu, testScreen, this))
{
}

MenuSwitch::~MenuSwitch() = default;

bool MenuSwitch::takeSwitch()
{
    return m_watch->takeSwitch();
}
