#pragma once

#include "screens/card.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "test/deal.h"
#include "test/slotdraws.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <functional>
#include <vector>

// Deals the given orders one after the other, then repeats the last; calls a hook at every
// draw so that a test can post events for the deal's yields to handle.
class ScriptedDraws final : public SlotDraws
{
public:
    explicit ScriptedDraws(std::vector<Deal::Slots> orders = {{1, 2, 3}})
        : m_orders(std::move(orders))
    {
    }

    void reseed() override
    {
        const Deal::Slots order = m_orders.at(std::min(m_dealt, m_orders.size() - 1));
        ++m_dealt;
        // The last card is drawn twice: once at first, once in the loop that must run.
        m_pending = {order[0], order[1], order[2], order[2]};
        m_next = 0;
    }

    float next() override
    {
        if (onDraw)
            onDraw();
        const int slot = m_pending.at(m_next++);
        return (static_cast<float>(slot) - 0.5f) / 3.0f;
    }

    std::size_t dealt() const { return m_dealt; }

    std::function<void()> onDraw;

private:
    std::vector<Deal::Slots> m_orders;
    std::vector<int> m_pending;
    std::size_t m_dealt = 0;
    std::size_t m_next = 0;
};

// Delivers one tick of the re-deal timer at once, as its own timer event would.
inline void tick(TestScreen *screen)
{
    auto *timer = screen->findChild<QTimer *>(QStringLiteral("Timer1"));
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// Presses the menu screen's training button, as a click does, and waits for the test screen
// to become the active window.
inline TestScreen *openTestScreen(MenuScreen *menu)
{
    QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    TestScreen *screen = menu->testScreen();
    if (screen && !QTest::qWaitForWindowActive(screen))
        qWarning("the test screen did not become active");
    return screen;
}
