#include "screens/menuswitch.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// ICCCM's state of a window the window manager shows as an icon rather than on the screen.
constexpr uint32_t iconicState = 3;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name, std::size_t length)
{
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(length), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

template<std::size_t size>
xcb_atom_t internAtom(xcb_connection_t *connection, const char (&name)[size])
{
    return internAtom(connection, name, size - 1);
}

// Whether the server made the event before it handled the request of that sequence number,
// which wraps around; with none, whether it made it at all.
bool madeBefore(const xcb_generic_event_t *event, std::optional<unsigned int> sequence)
{
    return !sequence || int32_t(event->full_sequence - uint32_t(*sequence)) < 0;
}

// A focus change that moves the keyboard's focus: not one that only passes through the
// pointer's window, nor a grab's start or end. A window manager's key (a window switcher's, a
// tiling window manager's focus key) holds the keyboard while it moves the focus.
bool movesTheFocus(const xcb_focus_in_event_t *focus)
{
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT
        || focus->detail == XCB_NOTIFY_DETAIL_NONE)
        return false;
    return focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
}

}

// A connection of its own to the X server, beside Qt's, so that it selects the events it reads
// without taking any from the windows: the menu screen's focus and pointer crossings, and the
// test screen's mapping and window-manager state. On one connection they arrive in the order
// the server made them.
class MenuSwitch::Watch
{
public:
    Watch(QWidget *menu, QWidget *testScreen, QObject *owner);
    ~Watch();

    bool takeSwitch();

private:
    bool selectEvents();
    void readEvents();
    void queueEvents();
    void handle(const xcb_generic_event_t *event);
    void menuFocused();
    void testScreenStateChanged(const xcb_property_notify_event_t *property);
    bool changesLater(const xcb_property_notify_event_t *property, std::optional<unsigned int> before) const;
    bool testScreenShown() const { return m_testScreenMapped && !m_testScreenIconic && !m_testScreenHidden; }
    void testScreenMayHaveLeft();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_menu = 0;
    xcb_window_t m_testScreen = 0;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    xcb_atom_t m_hidden = XCB_ATOM_NONE;
    QSocketNotifier *m_notifier = nullptr;
    // Read from the connection, not yet handled: the test screen's state is read as each
    // change comes, and the changes after it tell whether what was read is still that one's.
    std::deque<Reply<xcb_generic_event_t>> m_events;

    // The last thing seen before the menu screen got the focus was the pointer entering it.
    bool m_pointerEntered = false;
    // What the window manager shows of the test screen: whether it is mapped, and whether its
    // state is minimized, as ICCCM's WM_STATE or EWMH's _NET_WM_STATE say.
    bool m_testScreenMapped = false;
    bool m_testScreenIconic = false;
    bool m_testScreenHidden = false;
    // The menu screen got the focus otherwise than by the pointer entering it, while the test
    // screen was on the screen, and nothing has told yet whether the window manager handed it
    // on as it minimized the test screen: some give the focus first and minimize after.
    bool m_focusUntold = false;
    // Since the test screen was last active, the menu screen got the focus otherwise than by
    // the pointer entering it, while the test screen stayed on the screen.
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
    m_stacking = internAtom(m_connection, "_NET_CLIENT_LIST_STACKING");
    m_wmState = internAtom(m_connection, "WM_STATE");
    m_netWmState = internAtom(m_connection, "_NET_WM_STATE");
    m_hidden = internAtom(m_connection, "_NET_WM_STATE_HIDDEN");

    if (!selectEvents()) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, owner);
    QObject::connect(m_notifier, &QSocketNotifier::activated, owner, [this] { readEvents(); });
}

bool MenuSwitch::Watch::selectEvents()
{
    // Qt made the windows on its own connection: once it has had an answer from the server,
    // they exist there for this one.
    if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *qt = x11->connection();
        Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    }
    const uint32_t onMenu = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    // Made before it is shown, the test screen is not mapped yet, and has no state.
    const uint32_t onTestScreen = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window manager's stacking order changes as it raises a window.
    const uint32_t onRoot = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_void_cookie_t selections[] = {
        xcb_change_window_attributes_checked(m_connection, m_menu, XCB_CW_EVENT_MASK, &onMenu),
        xcb_change_window_attributes_checked(m_connection, m_testScreen, XCB_CW_EVENT_MASK, &onTestScreen),
        xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &onRoot),
    };
    return std::all_of(std::begin(selections), std::end(selections), [this](xcb_void_cookie_t selection) {
        return !Reply<xcb_generic_error_t>(xcb_request_check(m_connection, selection));
    });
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
    // The test screen is back, and was never minimized after the menu screen got the focus.
    const bool switched = m_switched || m_focusUntold;
    m_switched = false;
    m_focusUntold = false;
    return switched;
}

void MenuSwitch::Watch::queueEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        m_events.emplace_back(event);
}

void MenuSwitch::Watch::readEvents()
{
    queueEvents();
    while (!m_events.empty()) {
        const Reply<xcb_generic_event_t> event = std::move(m_events.front());
        m_events.pop_front();
        handle(event.get());
    }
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
    case XCB_FOCUS_IN:
        if (movesTheFocus(reinterpret_cast<const xcb_focus_in_event_t *>(event)))
            menuFocused();
        break;
    case XCB_FOCUS_OUT:
        // The focus moved on from the menu screen before the test screen left the screen: it
        // came there by the player's doing.
        if (movesTheFocus(reinterpret_cast<const xcb_focus_out_event_t *>(event)))
            m_switched = m_switched || std::exchange(m_focusUntold, false);
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // A window raised under the pointer has the pointer enter it: that entering was the
        // raise's, not the pointer's.
        if (property->window == m_root && property->atom == m_stacking)
            m_pointerEntered = false;
        else if (property->window == m_testScreen && (property->atom == m_wmState || property->atom == m_netWmState))
            testScreenStateChanged(property);
        break;
    }
    case XCB_MAP_NOTIFY:
        m_testScreenMapped = true;
        break;
    case XCB_UNMAP_NOTIFY:
        m_testScreenMapped = false;
        testScreenMayHaveLeft();
        break;
    default:
        break;
    }
}

void MenuSwitch::Watch::menuFocused()
{
    // Where the focus follows the mouse, the pointer enters the window, then the window
    // manager gives it the focus; whatever it does after, such as raising it, was the
    // pointer's doing. With the test screen minimized, the window manager hands the focus on
    // by itself; whether it is minimizing it now, the test screen's state tells next.
    if (!m_pointerEntered && testScreenShown())
        m_focusUntold = true;
    m_pointerEntered = false;
}

void MenuSwitch::Watch::testScreenStateChanged(const xcb_property_notify_event_t *property)
{
    // The value read now is this change's only if no later change came before the server
    // answered; a change whose value went unseen is taken as the window manager's minimize,
    // the one change it makes to a window it shows, and the later one's value is read anew.
    Reply<xcb_get_property_reply_t> value;
    bool unseen = changesLater(property, std::nullopt);
    if (!unseen) {
        const xcb_get_property_cookie_t read =
            xcb_get_property(m_connection, 0, m_testScreen, property->atom, XCB_ATOM_ANY, 0, 64);
        value.reset(xcb_get_property_reply(m_connection, read, nullptr));
        queueEvents();
        unseen = changesLater(property, read.sequence);
    }
    const auto *words = value && value->format == 32 ? static_cast<const uint32_t *>(xcb_get_property_value(value.get())) : nullptr;
    const int count = words ? xcb_get_property_value_length(value.get()) / 4 : 0;
    if (property->atom == m_wmState) {
        m_testScreenIconic = unseen || (count > 0 && words[0] == iconicState);
    } else if (!unseen) {
        // The window manager writes this list on other changes too, such as the focus, so an
        // unseen value tells nothing.
        m_testScreenHidden = std::find(words, words + count, m_hidden) != words + count;
    }
    testScreenMayHaveLeft();
}

bool MenuSwitch::Watch::changesLater(const xcb_property_notify_event_t *property, std::optional<unsigned int> before) const
{
    return std::any_of(m_events.begin(), m_events.end(), [&](const Reply<xcb_generic_event_t> &event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY || !madeBefore(event.get(), before))
            return false;
        const auto *later = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        return later->window == property->window && later->atom == property->atom;
    });
}

void MenuSwitch::Watch::testScreenMayHaveLeft()
{
    // The focus the menu screen got just before was the window manager's hand-on.
    if (!testScreenShown())
        m_focusUntold = false;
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
