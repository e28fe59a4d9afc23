#include "testsupport/drivers.h"

#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/findcontrol.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

void tick(TestScreen *screen)
{
    auto *timer = findControl<QTimer>(screen, "Timer1");
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

TestScreen *openTestScreen(MenuScreen *menu)
{
    QTest::mouseClick(findControl<QPushButton>(menu, "Command1"), Qt::LeftButton);
    TestScreen *screen = menu->testScreen();
    if (screen && !QTest::qWaitForWindowActive(screen))
        qWarning("the test screen did not become active");
    return screen;
}
