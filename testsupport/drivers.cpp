#include "testsupport/drivers.h"

#include "screens/card.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/findcontrol.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace {

QWidget *tableOf(const Card *card)
{
    return qobject_cast<QWidget *>(card->parent());
}

}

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

void clickCard(const Card *card)
{
    QTest::mouseClick(tableOf(card), Qt::LeftButton, {}, card->geometry().center());
}

void postClickOnCard(const Card *card)
{
    QWidget *table = tableOf(card);
    const QPointF centre = QRectF(card->geometry()).center();
    const QPointF global = table->mapToGlobal(centre);
    QCoreApplication::postEvent(table, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(table, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
}
