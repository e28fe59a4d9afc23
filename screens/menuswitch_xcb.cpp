#include "screens/menuswitch.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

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
// test screen's mapping. On one connection they arrive in the order the server made them.
class MenuSwitch::Watch
{
public:
    Watch(QWidget *menu, QWidget *testScreen, QObject *owner);
    ~Watch();

    bool takeSwitch();

private:
    void readEvents();
    void handle(const xcb_generic_event_t *event);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_menu = 0;
    xcb_window_t m_testScreen = 0;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    QSocketNotifier *m_notifier = nullptr;

    // The last thing seen before the menu screen got the focus was the pointer entering it.
    bool m_pointerEntered = false;
    bool m_testScreenMapped = false;
    // Since the test screen was last active, the menu screen got the focus otherwise than by
    // the pointer entering it, while the test screen was on the screen.
    bool m_switched = false;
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
    if (atom)
        m_stacking = atom->atom;

    const uint32_t onMenu = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_change_window_attributes(m_connection, m_menu, XCB_CW_EVENT_MASK, &onMenu);
    // A window manager unmaps the window it minimizes, then hands the focus on.
    const uint32_t onTestScreen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_testScreen, XCB_CW_EVENT_MASK, &onTestScreen);
    // The window manager's stacking order changes as it raises a window.
    const uint32_t onRoot = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &onRoot);
    // Made before it is shown, the test screen is not mapped yet.
    xcb_flush(m_connection);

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
    return std::exchange(m_switched, false);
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
        // moves no focus. A window manager's key (a window switcher's, a tiling window
        // manager's focus key) holds the keyboard while it moves the focus.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT
            || focus->detail == XCB_NOTIFY_DETAIL_NONE)
            break;
        if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
            break;
        // Where the focus follows the mouse, the pointer enters the window, then the window
        // manager gives it the focus; whatever it does after, such as raising it, was the
        // pointer's doing. With the test screen minimized, the window manager hands the
        // focus on by itself.
        if (!m_pointerEntered && m_testScreenMapped)
            m_switched = true;
        m_pointerEntered = false;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        // A window raised under the pointer has the pointer enter it: that entering was the
        // raise's, not the pointer's.
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->window == m_root && property->atom == m_stacking)
            m_pointerEntered = false;
        break;
    }
    case XCB_MAP_NOTIFY:
        m_testScreenMapped = true;
        break;
    case XCB_UNMAP_NOTIFY:
        m_testScreenMapped = false;
        break;
    default:
        break;
    }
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
