#pragma once

#include <QObject>

#include <memory>

class QWidget;

// Tells how the menu screen came to be the program's active window while the test screen was
// open: by the player's own switch (a window switcher, a taskbar or window list, a tiling
// window manager's focus key), or only by the window system (the pointer crossing it where the
// focus follows the mouse, or the activation handed on from the test screen as it was
// minimized). It reads what the window system reports, where it reports enough: on X11,
// whether the menu screen got the focus right after the pointer entered it, and whether the
// test screen was minimized then or right after; on Windows, whether the test screen was
// minimized as it handed on the activation. Where it does not (Wayland), no switch is ever
// seen, so that the pointer passing by never throws a test away; a click or a key on the menu
// screen still counts there.
class MenuSwitch : public QObject
{
    Q_OBJECT

public:
    // Watches the two windows, which outlive it.
    MenuSwitch(QWidget *menu, QWidget *testScreen, QObject *parent);
    ~MenuSwitch() override;

    // Whether the player switched to the menu screen since the test screen was last active;
    // asked as the test screen becomes active again, and forgotten once asked.
    bool takeSwitch();

private:
    class Watch;
    std::unique_ptr<Watch> m_watch;
};
