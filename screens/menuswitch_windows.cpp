#include "screens/menuswitch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

#include <utility>

// Windows says, in every activation message, whether the window activated or deactivated is
// minimized: the activation it hands to the menu screen as the player minimizes the test
// screen comes with the test screen's deactivation as minimized; the player's own switch (the
// window switcher, the taskbar) leaves the test screen as it was.
class MenuSwitch::Watch : public QAbstractNativeEventFilter
{
public:
    Watch(QWidget *menu, QWidget *testScreen);
    ~Watch() override;

    bool takeSwitch() { return std::exchange(m_switched, false); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    HWND m_menu;
    HWND m_testScreen;
    // The test screen's last deactivation came as Windows minimized it.
    bool m_testScreenLeftMinimized = false;
    // Since the test screen was last active, the menu screen became active while the test
    // screen was on the screen.
    bool m_switched = false;
};

MenuSwitch::Watch::Watch(QWidget *menu, QWidget *testScreen)
    : m_menu(reinterpret_cast<HWND>(menu->winId()))
    , m_testScreen(reinterpret_cast<HWND>(testScreen->winId()))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

MenuSwitch::Watch::~Watch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool MenuSwitch::Watch::nativeEventFilter(const QByteArray &, void *message, qintptr *)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_ACTIVATE)
        return false;
    const bool activated = LOWORD(msg->wParam) != WA_INACTIVE;
    if (msg->hwnd == m_testScreen && !activated)
        m_testScreenLeftMinimized = HIWORD(msg->wParam) != 0 || IsIconic(m_testScreen);
    else if (msg->hwnd == m_menu && activated && IsWindowVisible(m_testScreen) && !IsIconic(m_testScreen)
             && !(reinterpret_cast<HWND>(msg->lParam) == m_testScreen && m_testScreenLeftMinimized))
        m_switched = true;
    // Qt handles the activation as ever.
    return false;
}

MenuSwitch::MenuSwitch(QWidget *menu, QWidget *testScreen, QObject *parent)
    : QObject(parent)
    , m_watch(std::make_unique<Watch>(menu, testScreen))
{
}

MenuSwitch::~MenuSwitch() = default;

bool MenuSwitch::takeSwitch()
{
    return m_watch->takeSwitch();
}
